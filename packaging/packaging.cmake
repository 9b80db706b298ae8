# Installing and packaging Velmora. One version for everything: project(VERSION) in the top
# CMakeLists.txt, which the .deb, the AppStream metainfo, the installer, the ZIP and the
# executable's version information all take from here.
#
#   Linux:   cmake --install build/linux --prefix ~/.local     (or /usr/local, as root)
#            cd build/linux && cpack -G DEB                      velmora_<version>_<arch>.deb
#   Windows: cd build/windows && cpack                           ZIP and NSIS installer

set(VELMORA_APP_ID "org.velmora.Velmora")
set(VELMORA_HOMEPAGE "https://velmora.org" CACHE STRING "The project's home page, in the metainfo")

set(CPACK_PACKAGE_NAME "velmora")
set(CPACK_PACKAGE_VENDOR "Velmora developers")
set(CPACK_PACKAGE_CONTACT "Velmora developers <maintainers@velmora.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Count-up timer with start and pause")
set(CPACK_PACKAGE_DESCRIPTION
    "Velmora is a small count-up timer. One window shows the time elapsed as hours, minutes and "
    "seconds, with a start button and a pause button; the start button continues from where the "
    "count stopped.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${VELMORA_HOMEPAGE}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Velmora")
# The packages carry the executable stripped: optimised code, no symbols, no debug sections.
set(CPACK_STRIP_FILES TRUE)
# Each generator strips its own copy, and a PE file's header records when it was written: with
# SOURCE_DATE_EPOCH the tools write the release date instead, so the ZIP and the installer carry
# the very same velmora.exe, and a rebuild of the release the same bytes again.
string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" _ "${VELMORA_RELEASE_DATE}")
set(_y ${CMAKE_MATCH_1})
set(_m ${CMAKE_MATCH_2})
set(_d ${CMAKE_MATCH_3})
math(EXPR _m "${_m} + 0") # no leading zero
math(EXPR _d "${_d} + 0")
if(_m LESS_EQUAL 2) # days since 1970-01-01 of a civil date, the year counted from March
  math(EXPR _y "${_y} - 1")
  math(EXPR _mp "${_m} + 9")
else()
  math(EXPR _mp "${_m} - 3")
endif()
math(EXPR _era "${_y} / 400")
math(EXPR _yoe "${_y} - ${_era} * 400")
math(EXPR _doy "(153 * ${_mp} + 2) / 5 + ${_d} - 1")
math(EXPR _doe "${_yoe} * 365 + ${_yoe} / 4 - ${_yoe} / 100 + ${_doy}")
math(EXPR VELMORA_RELEASE_EPOCH "(${_era} * 146097 + ${_doe} - 719468) * 86400")
file(WRITE ${PROJECT_BINARY_DIR}/cpack_project_config.cmake
     "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n"
     "  set(ENV{SOURCE_DATE_EPOCH} ${VELMORA_RELEASE_EPOCH})\n"
     "endif()\n")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack_project_config.cmake)
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
set(CPACK_SOURCE_GENERATOR "")

if(VELMORA_BACKEND STREQUAL "qt")
  include(GNUInstallDirs)
  install(TARGETS velmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES packaging/linux/${VELMORA_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  configure_file(packaging/linux/${VELMORA_APP_ID}.metainfo.xml.in
                 ${PROJECT_BINARY_DIR}/${VELMORA_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${VELMORA_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size 16 24 32 48 64 128 256)
    install(FILES assets/hicolor/${size}x${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${VELMORA_APP_ID}.png)
  endforeach()
  install(FILES assets/velmora.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${VELMORA_APP_ID}.svg)
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
  install(FILES CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

  set(CPACK_GENERATOR "DEB")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
  # The libraries from dpkg-shlibdeps (Qt's X11 platform plugin comes with libqt6gui6); besides
  # them, what the program needs without linking it: a font that has the captions' characters
  # and the full-width colon of the readout (without one they draw as empty boxes). Qt's Wayland
  # plugin lets it run natively in a Wayland session; without it, it runs through XWayland.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk | fonts-wqy-microhei")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
elseif(VELMORA_BACKEND STREQUAL "win32")
  # One file and the licence: velmora.exe needs no DLL beside it.
  install(TARGETS velmora RUNTIME DESTINATION .)
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)

  set(CPACK_GENERATOR "ZIP;NSIS")
  set(CPACK_PACKAGE_FILE_NAME "velmora-${PROJECT_VERSION}-win64")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  # The installer is our own script (packaging/windows/NSIS.template.in): per user, without
  # elevation, into %LOCALAPPDATA%\Programs\Velmora, with a Start menu entry and an uninstaller.
  set(CPACK_MODULE_PATH "${PROJECT_SOURCE_DIR}/packaging/windows")
  set(CPACK_NSIS_DISPLAY_NAME "Velmora")
  set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/assets/velmora-shell.ico")
  set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/assets/velmora-shell.ico")
endif()

set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
include(CPack)
