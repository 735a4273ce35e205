# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package (cpack -G DEB): the window program, targomat-cli, the menu entry, the icons,
# the AppStream record and the manual pages, with its dependencies found by dpkg-shlibdeps.

include(GNUInstallDirs)

set(TARGOMAT_APPSTREAM_ID "pl.targomat.Targomat")
# Where the screenshots of resources/screenshots are published for software centres (AppStream
# takes only web addresses); the package carries the same files in /usr/share/targomat.
set(TARGOMAT_SCREENSHOT_URL "https://targomat.example.org/screenshots" CACHE STRING
    "Web folder holding the AppStream screenshots (resources/screenshots)")

# A manual page from resources/man, compressed as Debian wants it (gzip -9n: no name, no time).
function(targomat_install_manual_page name)
    if(NOT UNIX)
        return()
    endif()
    set(source ${CMAKE_SOURCE_DIR}/resources/man/${name}.1)
    set(compressed ${CMAKE_BINARY_DIR}/man/${name}.1.gz)
    add_custom_command(OUTPUT ${compressed}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
                       COMMAND gzip -9n -c ${source} > ${compressed}
                       DEPENDS ${source} VERBATIM)
    add_custom_target(${name}_manual_page ALL DEPENDS ${compressed})
    install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

if(NOT UNIX OR APPLE)
    return()
endif()

# The AppStream record names the version; so does the change log.
configure_file(${CMAKE_SOURCE_DIR}/resources/${TARGOMAT_APPSTREAM_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${TARGOMAT_APPSTREAM_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/resources/debian/changelog.in
               ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)

# Debian's package documents: the copyright file as it stands, the change log compressed.
set(changelog ${CMAKE_BINARY_DIR}/debian/changelog.gz)
add_custom_command(OUTPUT ${changelog}
                   COMMAND gzip -9n -c ${CMAKE_BINARY_DIR}/debian/changelog > ${changelog}
                   DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog VERBATIM)
add_custom_target(targomat_debian_changelog ALL DEPENDS ${changelog})
install(FILES ${CMAKE_SOURCE_DIR}/resources/debian/copyright ${changelog}
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/targomat)
install(FILES ${CMAKE_SOURCE_DIR}/resources/screenshots/main-window.png
              ${CMAKE_SOURCE_DIR}/resources/screenshots/allegro-window.png
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/targomat/screenshots)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME targomat)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Targomat")
set(CPACK_PACKAGE_CONTACT "Targomat <targomat@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "designer of auction item descriptions in HTML")
# CPack indents these lines and turns the empty one into Debian's " ." line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Targomat lets a seller on the Polish auction site Allegro design the HTML of
an item description: headers, a formatted description, contact data, the
account number, shipping costs, terms, colours, pictures and one of four
layouts become one HTML fragment on the clipboard, ready to be pasted into
the auction's description.

From the same form it makes the Allegro sections description (the list of
text and picture sections that Allegro takes today, within its limits), a
compliance check that tells what Allegro and eBay refuse, remove or hide in
the page, and a page for eBay without scripts, plug-ins, forms and http://
addresses.

The package holds the window program (in Polish) and the command-line tool
targomat-cli, which makes the page, the sections description, the check and
the page for eBay from a saved snapshot.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The plugins Qt loads at run time come with the libraries dpkg-shlibdeps finds: the X11
# platform plugin with libqt6gui6, the SVG icon engine with libqt6svg6.
# Qt's own dialogs (file dialogs) in Polish.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
include(CPack)
