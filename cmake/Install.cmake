# What `cmake --install` puts where, and the Debian package made from it.
include(GNUInstallDirs)

set(SLIDEWELL_MAN_DIR "${PROJECT_BINARY_DIR}/man")
add_custom_command(
  OUTPUT "${SLIDEWELL_MAN_DIR}/slidewell.1" "${SLIDEWELL_MAN_DIR}/Quillant.1"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${SLIDEWELL_MAN_DIR}"
  COMMAND slidewell_man "${SLIDEWELL_MAN_DIR}" "${PROJECT_VERSION}"
  DEPENDS slidewell_man
  COMMENT "Writing the manual pages"
  VERBATIM)
add_custom_target(slidewell_man_pages ALL DEPENDS "${SLIDEWELL_MAN_DIR}/slidewell.1" "${SLIDEWELL_MAN_DIR}/Quillant.1")

# The engine's bridge libraries live in LibreOffice's own program folder.
set_target_properties(slidewell Quillant PROPERTIES INSTALL_RPATH "${LO_PROGRAM_DIR}")
install(TARGETS slidewell Quillant RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The installed Quillant looks for its help file here, beside ../bin.
install(FILES "${PROJECT_BINARY_DIR}/app/help/Quillant.chm" DESTINATION ${CMAKE_INSTALL_DATADIR}/slidewell)
# The same pages for the browser, where a desktop has no viewer of compiled help.
install(DIRECTORY "${PROJECT_BINARY_DIR}/share/slidewell/help" DESTINATION ${CMAKE_INSTALL_DATADIR}/slidewell)
install(FILES "${PROJECT_SOURCE_DIR}/tools/package/quillant.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${PROJECT_BINARY_DIR}/resources/skin/art/icon128.png"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps RENAME quillant.png)
install(FILES "${SLIDEWELL_MAN_DIR}/slidewell.1" "${SLIDEWELL_MAN_DIR}/Quillant.1"
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME slidewell)
set(CPACK_PACKAGE_VENDOR "Slidewell")
set(CPACK_PACKAGE_CONTACT "Slidewell developers <slidewell@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Convert PowerPoint presentations into self-playing Flash movies")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# What the programs load or start at run time: the engine, the Qt and image
# libraries, and the fonts that keep slides' line breaks as drawn in Office.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libreoffice-impress, libqt6widgets6, libqt6gui6, libqt6core6, libjpeg62-turbo, libcairo2, libpoppler-glib8, libpoppler126, zlib1g, libstdc++6, fonts-dejavu-core, fonts-liberation2, fonts-crosextra-carlito, fonts-crosextra-caladea, fonts-noto-cjk")
include(CPack)
