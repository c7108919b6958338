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
install(FILES ${VB_QT_WINDOWS_DIR}/plugins/platforms/qwindows.dll DESTINATION platforms)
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
set(CPACK_PACKAGE_INSTALL_DIRECTORY Vaskel-Bellcast)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Vaskel-Bellcast)
set(CPACK_NSIS_PACKAGE_NAME Vaskel-Bellcast)
set(CPACK_NSIS_DISPLAY_NAME Vaskel-Bellcast)
set(CPACK_NSIS_INSTALLED_ICON_NAME VaskelBellcast.exe)
set(CPACK_NSIS_URL_INFO_ABOUT ${CPACK_PACKAGE_HOMEPAGE_URL})
# A per-user install: the user's own programs folder, no PATH change.
set(CPACK_NSIS_INSTALL_ROOT "$LOCALAPPDATA\\\\Programs")
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_CREATE_ICONS_EXTRA [=[
  CreateDirectory "$APPDATA\Vaskel-Bellcast"
  SetOutPath "$APPDATA\Vaskel-Bellcast"
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\Vaskel-Bellcast.lnk" "$INSTDIR\VaskelBellcast.exe"
  SetOutPath "$INSTDIR"
]=])
# The user's settings and messages in %APPDATA%\Vaskel-Bellcast stay.
set(CPACK_NSIS_DELETE_ICONS_EXTRA [=[
  Delete "$SMPROGRAMS\$MUI_TEMP\Vaskel-Bellcast.lnk"
]=])

# CMake's NSIS script asks for administrator rights and installs for all
# users when it gets them. Ours is the same script made per-user: it runs with
# the user's own rights, and the Start menu and the uninstall entry are the
# user's (SetShellVarContext current: $SMPROGRAMS and SHCTX mean the user's).
find_file(vb_nsis_template NSIS.template.in
  PATHS ${CMAKE_ROOT}/Modules/Internal/CPack NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT vb_nsis_template)
  message(FATAL_ERROR "CMake's NSIS.template.in was not found under ${CMAKE_ROOT}")
endif()
file(READ ${vb_nsis_template} vb_nsis)
foreach(needed "RequestExecutionLevel admin" "SetShellVarContext all")
  string(FIND "${vb_nsis}" "${needed}" vb_at)
  if(vb_at EQUAL -1)
    message(FATAL_ERROR "CMake's NSIS template changed: no '${needed}' in ${vb_nsis_template}")
  endif()
endforeach()
string(REPLACE "RequestExecutionLevel admin" "RequestExecutionLevel user" vb_nsis "${vb_nsis}")
string(REPLACE "SetShellVarContext all" "SetShellVarContext current" vb_nsis "${vb_nsis}")
file(WRITE ${CMAKE_BINARY_DIR}/nsis-template/NSIS.template.in "${vb_nsis}")
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_BINARY_DIR}/nsis-template)
