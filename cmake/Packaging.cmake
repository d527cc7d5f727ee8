# Installation beyond the program folder, and the Debian package made from
# the same install rules (cpack in the build folder).
#
#   <prefix>/lib/caloriva/           the program folder, laid out as build/bin
#   <prefix>/bin/caloriva, pyrosim   links to the programs, for the PATH
#   <prefix>/share/applications/     the desktop menu entry
#   <prefix>/share/icons/hicolor/    its icon
#   <prefix>/share/man/man1/         the programs' manual pages
#   <prefix>/share/doc/caloriva/     copyright and changelog

set(CALORIVA_PACKAGE_MAINTAINER "Caloriva maintainers <maintainers@caloriva.example>"
  CACHE STRING "Maintainer of the Debian package: name <address>")

# Manual pages, section 1: packaging/man/<program>.1 for each program named
# here.
set(CALORIVA_MANUAL_PAGES caloriva pyrosim)

# Installs `file` compressed as Debian wants it (gzip -9n: no name, no time
# stamp) as <prefix>/<destination>/<name>.
function(caloriva_install_gzipped file destination name)
  install(CODE "
    set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}\")
    message(STATUS \"Installing: \${dir}/${name}\")
    file(MAKE_DIRECTORY \"\${dir}\")
    execute_process(COMMAND gzip -9n -c \"${file}\" OUTPUT_FILE \"\${dir}/${name}\" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"gzip ${file}: \${failed}\")
    endif()
  ")
endfunction()

install(FILES ${CMAKE_SOURCE_DIR}/packaging/caloriva.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/caloriva.svg DESTINATION share/icons/hicolor/scalable/apps)
foreach(page ${CALORIVA_MANUAL_PAGES})
  caloriva_install_gzipped(${CMAKE_SOURCE_DIR}/packaging/man/${page}.1 share/man/man1 ${page}.1.gz)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/caloriva)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
caloriva_install_gzipped(${CMAKE_BINARY_DIR}/packaging/changelog share/doc/caloriva changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides DESTINATION share/lintian/overrides
  RENAME caloriva)
# A relative link, so that the installed tree can be moved or unpacked
# anywhere; the program finds its folder through the link's target.
foreach(program caloriva pyrosim)
  install(CODE "
    set(bin_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    message(STATUS \"Installing: \${bin_dir}/${program}\")
    file(MAKE_DIRECTORY \"\${bin_dir}\")
    file(CREATE_LINK \"../${CALORIVA_INSTALL_DIR}/${program}\" \"\${bin_dir}/${program}\" SYMBOLIC)
  ")
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME caloriva)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Caloriva")
set(CPACK_PACKAGE_CONTACT "${CALORIVA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "service program for infrared pyrometers on an RS-232 line")
set(CPACK_PACKAGE_DESCRIPTION [[
Caloriva finds a pyrometer on a serial port or USB adapter, shows and
records its measurement stream, sets the instrument up and edits its
calibration table. With the settings plug-in Mirandel, the command
library Vendrix and the instrument simulator pyrosim.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://localhost/caloriva")
# The programs and libraries go in stripped, and the package depends on what
# they link, at the versions dpkg-shlibdeps finds; the program's own
# libraries in dlls/ are its private ones.
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${CALORIVA_DLL_DIR}")
# Help pages open in the desktop's browser; Qt's own dialogs speak Russian.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-translations-l10n")

set(CALORIVA_PACKAGE_PROGRAM_DIR "${CPACK_PACKAGING_INSTALL_PREFIX}/${CALORIVA_INSTALL_DIR}")
foreach(script postinst prerm)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/${script}.in ${CMAKE_BINARY_DIR}/packaging/${script} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${CMAKE_BINARY_DIR}/packaging/postinst ${CMAKE_BINARY_DIR}/packaging/prerm ${CMAKE_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
