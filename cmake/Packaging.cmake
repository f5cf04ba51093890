# Installation under GNUInstallDirs and the Debian package (`make package`).
# Everything here lands below the prefix: the program in bin, its data in share.

set(PAGEWICK_MAINTAINER "Pagewick Developers <pagewick@users.noreply.github.com>"
  CACHE STRING "Maintainer line of the Debian package")
set(PAGEWICK_DATADIR ${CMAKE_INSTALL_DATADIR}/pagewick)
set(PAGEWICK_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/pagewick)

install(TARGETS pagewick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The preview's engine, loaded by the program from the same place relative to itself.
# A shared object, so not executable (Debian policy).
if(TARGET pagewick-preview)
  install(TARGETS pagewick-preview LIBRARY DESTINATION ${PAGEWICK_PLUGINDIR}
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
install(FILES resources/help/help.html DESTINATION ${PAGEWICK_DATADIR})
install(FILES resources/desktop/pagewick.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(resources/desktop/io.github.pagewick.Pagewick.metainfo.xml.in
  ${CMAKE_CURRENT_BINARY_DIR}/packaging/io.github.pagewick.Pagewick.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/io.github.pagewick.Pagewick.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The window icon and the desktop's icon are one file.
install(FILES resources/icons/pagewick.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Debian wants the manual page and the changelog compressed with gzip -9n (no time stamp, so
# the package is reproducible).
find_program(GZIP_PROGRAM gzip REQUIRED)
configure_file(packaging/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/packaging/source/changelog @ONLY)
set(PAGEWICK_COMPRESSED)
foreach(input ${CMAKE_CURRENT_SOURCE_DIR}/resources/man/pagewick.1
              ${CMAKE_CURRENT_BINARY_DIR}/packaging/source/changelog)
  get_filename_component(name ${input} NAME)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/packaging/${name})
  add_custom_command(OUTPUT ${output}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${input} ${output}
    COMMAND ${GZIP_PROGRAM} -9nf ${output}
    DEPENDS ${input}
    VERBATIM)
  list(APPEND PAGEWICK_COMPRESSED ${output}.gz)
endforeach()
add_custom_target(pagewick-compressed-docs ALL DEPENDS ${PAGEWICK_COMPRESSED})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/pagewick.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/copyright ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz
  DESTINATION ${PAGEWICK_DOCDIR})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pagewick)
set(CPACK_PACKAGE_VENDOR "Pagewick Developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${PAGEWICK_MAINTAINER})
set(CPACK_PACKAGE_HOMEPAGE_URL ${PROJECT_HOMEPAGE_URL})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/COPYING)
set(CPACK_STRIP_FILES ON)
# Whatever the umask of the machine that builds it, the package holds 755 folders.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PAGEWICK_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
# The libraries come from dpkg-shlibdeps; what the program loads at run time or needs to be
# readable is listed here: the xcb platform plugin, the SVG icon engine, a Chinese font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, libqt6svg6, fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
# The synopsis line, then the long description: CPack puts them together.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "source editor for hand-written HTML, ASP and CSS pages")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[Pagewick is an editor for people who write web pages by hand: HTML pages,
ASP pages and CSS style sheets. A large source editor with syntax
colouring holds each document, the documents in tabs; a tabbed snippet
toolbar, keyword reference lists, menus of ready-made fragments and small
dialogs put markup at the caret. Documents are GBK text files by default, and a file opened and saved
without edits is written back byte for byte. The interface is Chinese.

Pagewick 是一个给手写网页的人用的源代码编辑器，适合编写 HTML 网页、
ASP 网页和 CSS 样式表。工具栏、菜单、关键字参考栏和各种小对话框把现成的
代码片段插入到光标处。文档默认以 GBK 编码保存，界面为中文。]=])

include(CPack)
