# The Debian package: `cpack -G DEB` in the build folder (see package.sh).
# What it installs is what `cmake --install` installs, under /usr.

# AppStream metainfo, the man page of kakiro-fill and the copyright file.
configure_file("${CMAKE_CURRENT_LIST_DIR}/jp.kakiro.Kakiro.metainfo.xml"
  "${CMAKE_BINARY_DIR}/packaging/jp.kakiro.Kakiro.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/packaging/jp.kakiro.Kakiro.metainfo.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${CMAKE_CURRENT_LIST_DIR}/kakiro-fill.1" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

# Our notice, then those of the code compiled into the programs, as the
# build machine's Debian packages state them.
file(READ "${CMAKE_CURRENT_LIST_DIR}/copyright.in" KAKIRO_COPYRIGHT)
foreach(part libmupdf-dev nlohmann-json3-dev)
  set(notice "/usr/share/doc/${part}/copyright")
  if(NOT EXISTS "${notice}")
    message(FATAL_ERROR "${notice} is missing: scripts/setup.sh installs ${part}")
  endif()
  file(READ "${notice}" text)
  string(APPEND KAKIRO_COPYRIGHT "\n---- ${part}: ${notice}\n\n${text}")
endforeach()
file(WRITE "${CMAKE_BINARY_DIR}/packaging/copyright" "${KAKIRO_COPYRIGHT}")
install(FILES "${CMAKE_BINARY_DIR}/packaging/copyright" DESTINATION "${CMAKE_INSTALL_DOCDIR}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kakiro)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Kakiro developers <kakiro@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fill recurring PDF forms from templates (Japanese interface)")
# The long description under the summary line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Kakiro fills recurring PDF forms: a template of fixed texts, dates in
Western or Japanese era years, texts typed at run time, file names, texts
picked up from the same PDF and registered seal images is designed once
over a sample PDF, then any number of PDFs of that form are filled in one
batch. A page editor reorders, rotates, deletes and extracts pages of
several PDFs; kakiro-fill fills without a window.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so not found by dpkg-shlibdeps: the Japanese font the
# window and the rendered pages need, and Qt's own Japanese texts.
# libcups2 is loaded when printing, fontconfig and HarfBuzz's subsetter
# when a font is first embedded, so dpkg-shlibdeps sees none of them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, qt6-translations-l10n, libcups2, libfontconfig1, libharfbuzz-subset0")
# The font a template that embeds its font writes with; without it the
# text is written as before, with a warning.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-morisawa-bizud-gothic | fonts-ipaexfont-gothic")
set(CPACK_STRIP_FILES ON)
include(CPack)
