# What `make install` puts where, and the .deb that `make package` builds from the same rules.
# Only the program, the viewer library, its command-line client, the loading-screen helper and
# the desktop files are installed: the catalogue is the user's data and lives in the user's data folder, never here.

set(TAPEVAULT_HOMEPAGE https://tapevault.example.org/)

install(TARGETS tapevault varnel-client RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS varnel LIBRARY DESTINATION ${TAPEVAULT_INSTALL_VARNEL_DIR})
# The helper that reads loading screens is the program's own, not a command for users: it lies in
# the private folder too, where the program finds it from its own folder.
install(TARGETS tapevault-screen RUNTIME DESTINATION ${TAPEVAULT_INSTALL_VARNEL_DIR})

add_subdirectory(dist)

# The Debian package. dpkg-shlibdeps computes the dependencies from the installed binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tapevault)
set(CPACK_PACKAGE_VENDOR "Tapevault")
set(CPACK_PACKAGE_CONTACT "Tapevault developers <dev@tapevault.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue of ZX Spectrum software")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Tapevault keeps a catalogue of Sinclair ZX Spectrum games: titles, publishers,\n"
  "authors, years, control keys, joysticks, notes, Multiface pokes, pictures and the\n"
  "reviews of four magazines with their issue covers. It starts a game in an\n"
  "external emulator such as Fuse, narrows its game list as you type, searches the\n"
  "catalogue, adds whole folders of tapes and snapshots, shows each game's loading\n"
  "screen read from its own files, and imports and views SGD database files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TAPEVAULT_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs load libvarnel.so at run time and link no private library; should one ever link
# it, dpkg-shlibdeps finds it in the package's own library folder (relative to the package root).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS usr/${TAPEVAULT_INSTALL_VARNEL_DIR})
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fuse-emulator-gtk | fuse-emulator-sdl")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
