# What an installed pointclick brings besides the program and the demo game:
# the desktop entry with its icons, the AppStream metadata and the man page;
# and the Debian package of all of it (`make package`).

# The icon's generator: draws data/icons/hicolor/NxN/apps/pointclick.png.
# Run it from anywhere: pointclick_icons <data/icons folder>.
add_executable(pointclick_icons ${CMAKE_CURRENT_LIST_DIR}/icons/draw_icons.cpp)
target_link_libraries(pointclick_icons PRIVATE pointclick_authoring)
target_compile_options(pointclick_icons PRIVATE ${POINTCLICK_STRICT_WARNINGS})

install(FILES ${CMAKE_CURRENT_LIST_DIR}/pointclick.desktop DESTINATION share/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/io.github.pointclick.metainfo.xml DESTINATION share/metainfo)
foreach(size 16 32 48 64 128 256)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/hicolor/${size}x${size}/apps/pointclick.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/docs/pointclick.6 DESTINATION share/man/man6)

# Installing and packing take what is built (`make install` and `make
# package` build the program and the demo first), so that packing in a
# test never rebuilds the whole tree.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pointclick)
set(CPACK_PACKAGE_VENDOR "The pointclick developers")
set(CPACK_PACKAGE_CONTACT "The pointclick developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "engine for point-and-click adventure games, with a demo game")
set(CPACK_PACKAGE_DESCRIPTION "Plays point-and-click graphic adventure games in the 320 x 200, 256-colour
style from their game directories, in a window or headless. Comes with the demo game The Dark Lamp and
the authoring tools that build a game directory from readable sources and check one.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the program links (SDL2, libpng, zlib, the C++ runtime) as
# dpkg-shlibdeps finds them, so that `apt install ./pointclick_*.deb` pulls
# them in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
