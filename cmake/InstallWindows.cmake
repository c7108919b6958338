# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Windows download (included from Install.cmake): a zip to unpack anywhere
# and an NSIS installer for the user alone, no administrator rights needed.
# Both hold the program, the Qt and MinGW runtime DLLs it loads, Qt's Windows
# platform and style plugins, the licence and a short read-me.
#
# The program keeps its settings and message list in the folder it starts in.
# The installer's Start-menu entry starts it in the user's own folder,
# %APPDATA%\Vaskel-Bellcast, which the installer makes; the zip's program uses
# whichever folder it is started in, as the Windows program it replaces did.

set(VB_QT_WINDOWS_DIR "" CACHE PATH "Qt built for Windows (tools/build-windows.sh)")

# Qt's DLLs and plugins, from the Qt the program was built against.
foreach(module Core Gui Widgets Network)
  install(FILES ${VB_QT_WINDOWS_DIR}/bin/Qt6${module}.dll DESTINATION .)
endforeach()
# --headless lays text out on the offscreen platform: no window, no display.
install(FILES ${VB_QT_WINDOWS_DIR}/plugins/platforms/qwindows.dll
  ${VB_QT_WINDOWS_DIR}/plugins/platforms/qoffscreen.dll DESTINATION platforms)
install(FILES ${VB_QT_WINDOWS_DIR}/plugins/styles/qwindowsvistastyle.dll DESTINATION styles)

# MinGW's C++ runtime, as the compiler names it.
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE vb_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${vb_dll}" OR NOT EXISTS "${vb_dll}")
    message(FATAL_ERROR "The MinGW runtime ${dll} was not found")
  endif()
  install(FILES ${vb_dll} DESTINATION .)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/COPYING DESTINATION . RENAME COPYING.txt)
# Windows' Notepad wants CR LF line ends.
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README-Windows.txt
  ${CMAKE_CURRENT_BINARY_DIR}/README-Windows.txt NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README-Windows.txt DESTINATION .)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_FILE_NAME VaskelBellcast-${PROJECT_VERSION}-win64)
include(${CMAKE_CURRENT_LIST_DIR}/WindowsInstaller.cmake)
