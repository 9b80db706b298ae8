# Installing and packaging Velmora. One version for everything: project(VERSION) in the top
# CMakeLists.txt, which the AppStream metainfo, the installer, the ZIP and the executable's version
# information take from here; the Debian package's version and date are debian/changelog's, which
# must say the same (checked below).
#
#   Linux:   cmake --install build/linux --prefix ~/.local     (or /usr/local, as root)
#            scripts/build-deb.sh [arm64]                        the .deb, from the source package
#   Windows: cd build/windows && cpack                           ZIP and NSIS installer

# debian/changelog's first entry names the version (before the Debian revision: 1.0.0-1 packages
# release 1.0.0) and the date of the release: a release that bumps one and not the other stops
# here.
if(EXISTS ${PROJECT_SOURCE_DIR}/debian/changelog)
  file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog _entry LIMIT_COUNT 1)
  file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog _trailer REGEX "^ -- " LIMIT_COUNT 1)
  string(REGEX MATCH "^velmora \\(([^)-]+)-[^)-]+\\)" _ "${_entry}")
  set(_deb_version "${CMAKE_MATCH_1}")
  if(NOT _deb_version STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "debian/changelog is at version '${_deb_version}', CMakeLists.txt at "
                        "${PROJECT_VERSION}: the first changelog entry must name the release")
  endif()
  set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  string(REGEX MATCH "  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) " _ "${_trailer}")
  set(_day "${CMAKE_MATCH_1}")
  set(_year "${CMAKE_MATCH_3}")
  list(FIND _months "${CMAKE_MATCH_2}" _month)
  math(EXPR _month "${_month} + 1")
  string(LENGTH "${_day}" _digits)
  if(_month LESS 10)
    set(_month "0${_month}")
  endif()
  if(_digits EQUAL 1)
    set(_day "0${_day}")
  endif()
  set(_deb_date "${_year}-${_month}-${_day}")
  if(NOT _deb_date STREQUAL VELMORA_RELEASE_DATE)
    message(FATAL_ERROR "debian/changelog's first entry is dated ${_deb_date}, CMakeLists.txt's "
                        "VELMORA_RELEASE_DATE is ${VELMORA_RELEASE_DATE}: they must be the same day")
  endif()
endif()

set(VELMORA_APP_ID "org.velmora.Velmora")
set(VELMORA_HOMEPAGE "https://velmora.org" CACHE STRING "The project's home page, in the metainfo")

set(CPACK_PACKAGE_NAME "velmora")
set(CPACK_PACKAGE_VENDOR "Velmora developers")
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
  install(FILES packaging/linux/velmora.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
  install(FILES CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # The .deb is the Debian source package's (debian/, scripts/build-deb.sh), not CPack's.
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
# CPack makes the Windows packages only: the Linux build has no `cpack` of its own.
if(VELMORA_BACKEND STREQUAL "win32")
  include(CPack)
endif()
