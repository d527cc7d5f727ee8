# Helpers shared by the folders of the build.

# caloriva_test(NAME SOURCES... LIBS libs...)
# A GoogleTest executable registered with CTest; every test runs headless
# in its own temporary folders.
function(caloriva_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} caloriva_testsupport GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests"
    BUILD_WITH_INSTALL_RPATH OFF BUILD_RPATH "${CALORIVA_DLL_DIR};${CALORIVA_BIN_DIR}")
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;CALORIVA_BIN_DIR=${CALORIVA_BIN_DIR};CALORIVA_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST)
endfunction()

# caloriva_bench(NAME SOURCES... LIBS libs...)
function(caloriva_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench"
    BUILD_WITH_INSTALL_RPATH OFF BUILD_RPATH "${CALORIVA_DLL_DIR};${CALORIVA_BIN_DIR}")
endfunction()

# caloriva_picture_tool(NAME SOURCES... LIBS libs...)
# A tool that draws windows of the program into PNG files for docs/ and the
# help pages (scripts/window-pictures.sh runs them). Not a benchmark, so it
# goes to tools/, outside the folder the benchmark runner looks in.
function(caloriva_picture_tool name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS} caloriva_windowpicture)
  target_compile_definitions(${name} PRIVATE CALORIVA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools"
    BUILD_WITH_INSTALL_RPATH OFF BUILD_RPATH "${CALORIVA_DLL_DIR};${CALORIVA_BIN_DIR}")
endfunction()
