# Desktop integration. Everything installed besides the binary: a desktop
# entry, the icon and the AppStream metainfo, under the usual
# freedesktop.org folders of the prefix.
include(GNUInstallDirs)

set(QUILLORA_APP_ID "app.quillora.Quillora")
set(QUILLORA_DATA_DIR ${CMAKE_CURRENT_SOURCE_DIR}/data)

install(FILES ${QUILLORA_DATA_DIR}/quillora.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QUILLORA_DATA_DIR}/quillora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The homepage in the metainfo is the product page, whose host is a build
# setting.
configure_file(${QUILLORA_DATA_DIR}/${QUILLORA_APP_ID}.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/${QUILLORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${QUILLORA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
