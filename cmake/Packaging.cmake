# Installation beyond the program folder, and the Debian package made from
# the same install rules (cpack in the build folder).
#
#   <prefix>/lib/caloriva/           the program folder, laid out as build/bin
#   <prefix>/bin/caloriva, pyrosim   links to the programs, for the PATH
#   <prefix>/share/applications/     the desktop menu entry
#   <prefix>/share/icons/hicolor/    its icon

install(FILES ${CMAKE_SOURCE_DIR}/packaging/caloriva.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/caloriva.svg DESTINATION share/icons/hicolor/scalable/apps)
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
set(CPACK_PACKAGE_CONTACT "Caloriva maintainers <caloriva@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Service program for infrared pyrometers on an RS-232 line")
set(CPACK_PACKAGE_DESCRIPTION "Caloriva finds a pyrometer on a serial port or USB adapter, shows and records its measurement stream, sets the instrument up and edits its calibration table. With the settings plug-in Mirandel, the command library Vendrix and the instrument simulator pyrosim.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://localhost/caloriva")
set(caloriva_depends
  "libc6" "libstdc++6"
  "libqt6core6 (>= ${Qt6_VERSION})" "libqt6gui6 (>= ${Qt6_VERSION})" "libqt6widgets6 (>= ${Qt6_VERSION})"
  "libqt6serialport6 (>= ${Qt6_VERSION})" "libqt6printsupport6 (>= ${Qt6_VERSION})"
  "libqcustomplot2.1-qt6" "libmosquitto1")
if(CALORIVA_SANITIZE)
  list(APPEND caloriva_depends "libasan8" "libubsan1")
endif()
list(JOIN caloriva_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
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
