# SPDX-License-Identifier: GPL-3.0-or-later
# Desktop integration and the Debian package. Everything installed besides
# the binary: a desktop entry, the icon and the AppStream metainfo, under the
# usual freedesktop.org folders of the prefix.
include(GNUInstallDirs)

set(QUILLORA_DATA_DIR ${CMAKE_CURRENT_SOURCE_DIR}/data)

# The desktop entry is named after the application id, the name portals and
# the desktop match a running program against.
install(FILES ${QUILLORA_DATA_DIR}/${QUILLORA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QUILLORA_DATA_DIR}/quillora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The licence, where Debian looks for a package's (its copyright file, in
# the machine-readable form).
install(FILES ${QUILLORA_DATA_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillora)
# The homepage in the metainfo is the product page, whose host is a build
# setting.
configure_file(${QUILLORA_DATA_DIR}/${QUILLORA_APP_ID}.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/${QUILLORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${QUILLORA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# `cpack` (or the `package` target) builds quillora_<version>_<arch>.deb in
# the build folder. Its dependencies are worked out by dpkg-shlibdeps from the
# shared libraries the binary links. The desktop database and the icon cache
# are refreshed by the dpkg triggers of the packages that own them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillora)
set(CPACK_PACKAGE_VENDOR "Quillora")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Floating teleprompter for reading scripts to the camera")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillora is a desktop script prompter: paste a script into one floating,\n"
    "semi-transparent panel that stays above every other window, and the text\n"
    "scrolls up at a steady, adjustable speed while you read it to a camera.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_HOMEPAGE_URL "https://${QUILLORA_FICHA_HOST}/quillora/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quillora developers <dev@quillora.app>")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Read at run time, not linked: Qt's Spanish texts for its dialogs, and a
# font with every symbol the interface shows (DejaVu has no pause sign).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-dejavu-core, fonts-symbola")
include(CPack)
