# What `cmake --install` puts under the prefix, in the places a desktop looks for them:
# the program and the frame tool, the menu entry, the icons, the software centre's
# description and the manual pages. The icon tool is a build tool and stays in the build
# tree. Included from the top-level CMakeLists.txt once the programs and the icon rules
# exist; the Debian package (debian/) installs exactly this.
include(GNUInstallDirs)

# The desktop's name for the program: the menu entry, the icons and the description are
# all found by it.
set(APPLICATION_ID org.quorvantel.Quorvantel)
set(DATA_DIR ${CMAKE_SOURCE_DIR}/data)

install(TARGETS quorvantel quorvantel-frame RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${DATA_DIR}/${APPLICATION_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DATA_DIR}/${APPLICATION_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/docs/man/quorvantel.1 ${CMAKE_SOURCE_DIR}/docs/man/quorvantel-frame.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The icons, drawn at build time from the window icon's picture at the sizes the
# desktop's icon theme keeps.
set(INSTALLED_ICON_SIZES 16 32 48 64 128 256)
set(INSTALLED_ICONS)
foreach(size IN LISTS INSTALLED_ICON_SIZES)
  set(icon ${QUORVANTEL_ICON_DIR}/hicolor/${size}x${size}/${APPLICATION_ID}.png)
  quorvantel_icon_png(${size} ${icon})
  list(APPEND INSTALLED_ICONS ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(quorvantel-installed-icons ALL DEPENDS ${INSTALLED_ICONS})
