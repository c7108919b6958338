# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Install rules and the Debian package (cpack -G DEB).
#
# The program keeps its settings and message list in the directory it was
# started from, so the desktop entry starts it through a launcher that enters
# the user's own data directory first; the binary itself keeps the
# working-directory behaviour when started from a terminal.
#
# A release package, from a build without the tests:
#   cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DVB_BUILD_TESTS=OFF -DVB_BENCH=OFF
#   cmake --build build-release -j2
#   cpack --config build-release/CPackConfig.cmake -B build-release/package
include(GNUInstallDirs)

# One name for the desktop entry, the icon and the AppStream component, so the
# desktop can tie the three together.
set(VB_APP_ID org.vaskelbellcast.VaskelBellcast)

# On Windows the program, its DLLs and the read-me sit side by side at the top
# of the zip and of the install folder, as Windows programs are laid out.
if(WIN32)
  set(vb_runtime_dir .)
else()
  set(vb_runtime_dir ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS VaskelBellcast practice-console
  RUNTIME DESTINATION ${vb_runtime_dir}
  BUNDLE DESTINATION .)

if(UNIX AND NOT APPLE)
  set(vb_packaging_dir ${PROJECT_SOURCE_DIR}/packaging)

  # The launcher finds the program next to itself, so both go into bin.
  install(PROGRAMS ${vb_packaging_dir}/vaskel-bellcast
    DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${vb_packaging_dir}/${VB_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${vb_packaging_dir}/${VB_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  # Where Debian looks for the licence of an installed package.
  install(FILES ${vb_packaging_dir}/copyright
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vaskel-bellcast)

  # Running without a window under systemd: one instance per server, as a
  # system service (systemctl enable --now vaskel-bellcast@myserver) or as a
  # desktop user's own (systemctl --user ...). Both carry the same name, each in
  # its manager's directory; systemd looks in lib/, not in the multiarch libdir.
  install(FILES ${vb_packaging_dir}/vaskel-bellcast@.service
    DESTINATION lib/systemd/system)
  install(FILES ${vb_packaging_dir}/vaskel-bellcast-user@.service
    DESTINATION lib/systemd/user
    RENAME vaskel-bellcast@.service)
  # The README and the guides for the desktop and the service, where the README's
  # links find them; the units name the server guide as their documentation.
  install(FILES ${PROJECT_SOURCE_DIR}/README.md
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vaskel-bellcast)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/user-guide.md ${PROJECT_SOURCE_DIR}/docs/server-guide.md
    ${PROJECT_SOURCE_DIR}/docs/main-window.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vaskel-bellcast/docs)

  # The program icon at the theme's standard sizes, whichever of them the
  # artwork provides. Globbing with CONFIGURE_DEPENDS re-runs the configure
  # step when artwork is added, so new sizes are installed without a clean build.
  file(GLOB vb_program_icons CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/art/icon-*.png)
  foreach(size IN ITEMS 16 32 48 64 128 256)
    set(icon ${PROJECT_SOURCE_DIR}/resources/art/icon-${size}.png)
    if(icon IN_LIST vb_program_icons)
      install(FILES ${icon}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME ${VB_APP_ID}.png)
    endif()
  endforeach()
endif()

# Package metadata shared by every generator.
set(CPACK_PACKAGE_NAME vaskel-bellcast)
set(CPACK_PACKAGE_VENDOR "Vaskel-Bellcast developers")
set(CPACK_PACKAGE_CONTACT "Vaskel-Bellcast developers <maintainers@vaskel-bellcast.example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Broadcast chat messages on a Battlefield 2 server")
# Lines of at most 80 characters, as the Debian control file wants them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Vaskel-Bellcast logs into the remote console of a Battlefield 2 game server"
  "and, on the interval you pick, makes the server broadcast chat lines from a"
  "list you edit in the main window: one line per interval in rotation, or every"
  "line three seconds apart. The console password is kept in the desktop's"
  "secret store."
  ""
  "The package also contains practice-console, a stand-in remote console for"
  "trying the program without a game server.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/COPYING)
set(CPACK_PACKAGE_HOMEPAGE_URL "https://vaskel-bellcast.example.org/")
# Release binaries without their debug sections keep the package small.
set(CPACK_STRIP_FILES ON)

if(UNIX AND NOT APPLE)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_PACKAGE_SECTION net)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # The maintainer scripts debhelper's systemd helpers would write: systemd
  # reloaded after install, upgrade and removal; running instances restarted on
  # the new program after an upgrade and stopped before a removal.
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/debian/postinst
    ${PROJECT_SOURCE_DIR}/packaging/debian/prerm
    ${PROJECT_SOURCE_DIR}/packaging/debian/postrm)

  # dpkg-shlibdeps derives the library packages with their minimum versions
  # from the binaries. The libraries the program cannot run without are also
  # named by hand, so they are declared even where dpkg-shlibdeps is missing.
  # QtKeychain loads libsecret at run time, which no binary shows: without it
  # the password cannot be stored outside KDE.
  find_program(VB_DPKG_SHLIBDEPS dpkg-shlibdeps)
  find_program(VB_FILE_COMMAND file)
  if(VB_DPKG_SHLIBDEPS AND VB_FILE_COMMAND)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  endif()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6network6 (>= 6.4), \
libqt6keychain1, libsecret-1-0")
  # A secret store to keep the console password in, and the session bus it is
  # reached through. Which store is the desktop's choice.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "gnome-keyring | kwalletmanager, default-dbus-session-bus | dbus-session-bus")
elseif(WIN32)
  # The zip and the per-user installer (see the file).
  include(${CMAKE_CURRENT_LIST_DIR}/InstallWindows.cmake)
else()
  set(CPACK_GENERATOR ZIP)
endif()

include(CPack)
