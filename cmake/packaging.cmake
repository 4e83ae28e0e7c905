# Debian packages: nestiq (the program, its desktop entry, icon and AppStream
# data), nestiq-cli (the command line, no Qt), nestiq-box (the simulator, for
# firmware developers and demos) and nestiq-common (the firewall profiles both
# programs need).
include(GNUInstallDirs)
set(NESTIQ_LINUX_RES ${PROJECT_SOURCE_DIR}/res/linux)

# Manual pages and changelogs go compressed, reproducibly (no name, no time).
function(nestiq_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9nc ${source} > ${output}
    DEPENDS ${source} VERBATIM)
endfunction()
set(NESTIQ_PACKAGE_FILES)
foreach(page nestiq nestiq-cli nestiq-box)
  nestiq_gzip(${PROJECT_SOURCE_DIR}/man/${page}.1 ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  list(APPEND NESTIQ_PACKAGE_FILES ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
endforeach()
nestiq_gzip(${NESTIQ_LINUX_RES}/changelog ${CMAKE_BINARY_DIR}/man/changelog.gz)
list(APPEND NESTIQ_PACKAGE_FILES ${CMAKE_BINARY_DIR}/man/changelog.gz)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)
add_custom_target(nestiq_package_files ALL DEPENDS ${NESTIQ_PACKAGE_FILES})

# Every package: its copyright and changelog in its own doc folder.
foreach(component nestiq cli box common)
  set(package nestiq)
  if(NOT component STREQUAL "nestiq")
    set(package nestiq-${component})
  endif()
  install(FILES ${NESTIQ_LINUX_RES}/copyright ${CMAKE_BINARY_DIR}/man/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

install(TARGETS nestiq RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT nestiq)
install(FILES ${NESTIQ_LINUX_RES}/nestiq.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT nestiq)
install(FILES ${NESTIQ_LINUX_RES}/nestiq.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT nestiq)
install(FILES ${PROJECT_SOURCE_DIR}/res/art/nestiq.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps COMPONENT nestiq)
# At any size, for software centres (which list an application from 64 px).
install(FILES ${PROJECT_SOURCE_DIR}/res/art/nestiq.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT nestiq)
install(FILES ${CMAKE_BINARY_DIR}/man/nestiq.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT nestiq)

install(TARGETS nestiq-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)
install(FILES ${CMAKE_BINARY_DIR}/man/nestiq-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT cli)
install(FILES ${PROJECT_SOURCE_DIR}/cli/nestiq-cli.bash RENAME nestiq-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT cli)

install(TARGETS nestiq-box RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT box)
install(FILES ${PROJECT_SOURCE_DIR}/tools/box/README.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/nestiq-box COMPONENT box)
install(FILES ${CMAKE_BINARY_DIR}/man/nestiq-box.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT box)

# Absolute: ufw reads its profiles from /etc only, firewalld its packaged
# services from /usr/lib.
install(FILES ${NESTIQ_LINUX_RES}/nestiq.ufw RENAME nestiq
        DESTINATION /etc/ufw/applications.d COMPONENT common)
install(FILES ${NESTIQ_LINUX_RES}/nestiq.firewalld.xml RENAME nestiq.xml
        DESTINATION /usr/lib/firewalld/services COMPONENT common)
file(WRITE ${CMAKE_BINARY_DIR}/debian-common/conffiles "/etc/ufw/applications.d/nestiq\n")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nestiq)
set(CPACK_PACKAGE_VENDOR "Nestiq")
set(CPACK_PACKAGE_CONTACT "Nestiq developers <dev@nestiq.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# No package-wide summary: CPack would put it before each package's own first line.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL nestiq cli box common)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(NESTIQ_COMMON_DEPENDS "nestiq-common (= ${PROJECT_VERSION})")

set(CPACK_DEBIAN_NESTIQ_PACKAGE_NAME nestiq)
set(CPACK_DEBIAN_NESTIQ_PACKAGE_DEPENDS ${NESTIQ_COMMON_DEPENDS})
set(CPACK_DEBIAN_NESTIQ_PACKAGE_RECOMMENDS "fonts-wine, xdg-utils, qt6-translations-l10n")
set(CPACK_DEBIAN_NESTIQ_DESCRIPTION "Dialog that hands a network box its licence and IP settings
Nestiq gives a box on the local network its licence number, IP address,
mask, gateway and DNS server, and reports the box's verdict. French user
interface.")

set(CPACK_DEBIAN_CLI_PACKAGE_NAME nestiq-cli)
set(CPACK_DEBIAN_CLI_PACKAGE_DEPENDS ${NESTIQ_COMMON_DEPENDS})
set(CPACK_DEBIAN_CLI_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_CLI_DESCRIPTION "Command line that hands a network box its licence and IP settings
nestiq-cli runs the exchange of the Nestiq dialog from a terminal or a
script, without a window system: one box, a batch of boxes from a CSV
file, and a view of the network cards the broadcast leaves by. Its exit
status and JSON output tell scripts the box's verdict.")

set(CPACK_DEBIAN_BOX_PACKAGE_NAME nestiq-box)
set(CPACK_DEBIAN_BOX_DESCRIPTION "Box simulator for Nestiq
nestiq-box answers Nestiq's configuration broadcast as a box would, with
any reply, delay or failure, and shows the exact request it received.")

set(CPACK_DEBIAN_COMMON_PACKAGE_NAME nestiq-common)
set(CPACK_DEBIAN_COMMON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_COMMON_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_COMMON_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian-common/conffiles)
set(CPACK_DEBIAN_COMMON_DESCRIPTION "Firewall profiles for Nestiq
A ufw application profile and a firewalld service, both named nestiq,
that let a box's answer in on TCP port 9999 for nestiq and nestiq-cli.
The broadcast goes out on UDP port 9999, which both let out by default.")
set(CPACK_PACKAGE_FILE_NAME nestiq)
include(CPack)
