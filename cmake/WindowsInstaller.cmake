# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The NSIS installer's settings (included from InstallWindows.cmake): a
# per-user install without administrator rights, a Start-menu entry that starts
# the program in the user's own folder, and an uninstaller.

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
# CPack copies these into its own config file inside double quotes, so the NSIS
# commands quote with single quotes and double their backslashes twice.
set(CPACK_NSIS_CREATE_ICONS_EXTRA "
  CreateDirectory '$APPDATA\\\\Vaskel-Bellcast'
  SetOutPath '$APPDATA\\\\Vaskel-Bellcast'
  CreateShortCut '$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\Vaskel-Bellcast.lnk' '$INSTDIR\\\\VaskelBellcast.exe'
  SetOutPath '$INSTDIR'
")
# The user's settings and messages in %APPDATA%\Vaskel-Bellcast stay.
set(CPACK_NSIS_DELETE_ICONS_EXTRA "
  Delete '$SMPROGRAMS\\\\$MUI_TEMP\\\\Vaskel-Bellcast.lnk'
")

# CMake's NSIS script asks for administrator rights and installs for all
# users when it gets them. Ours is the same script made per-user: it runs with
# the user's own rights, and the Start menu and the uninstall entry are the
# user's (SetShellVarContext current: $SMPROGRAMS and SHCTX mean the user's).
# A user whose account is not an administrator's would get the script's
# "just me" folder, $DOCUMENTS\Vaskel-Bellcast; everyone gets the one above.
# The installer is a 64-bit program like the one it installs, so it needs no
# 32-bit support from the system (a 64-bit Wine without it cannot start a
# 32-bit installer at all).
find_file(vb_nsis_template NSIS.template.in
  PATHS ${CMAKE_ROOT}/Modules/Internal/CPack NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT vb_nsis_template)
  message(FATAL_ERROR "CMake's NSIS.template.in was not found under ${CMAKE_ROOT}")
endif()
file(READ ${vb_nsis_template} vb_nsis)
set(vb_nsis_first "  !define VERSION \"@CPACK_PACKAGE_VERSION@\"")
set(vb_nsis_documents "StrCpy $INSTDIR \"$DOCUMENTS\\@CPACK_PACKAGE_INSTALL_DIRECTORY@\"")
foreach(needed "RequestExecutionLevel admin" "SetShellVarContext all" "${vb_nsis_first}"
    "${vb_nsis_documents}")
  string(FIND "${vb_nsis}" "${needed}" vb_at)
  if(vb_at EQUAL -1)
    message(FATAL_ERROR "CMake's NSIS template changed: no '${needed}' in ${vb_nsis_template}")
  endif()
endforeach()
string(REPLACE "RequestExecutionLevel admin" "RequestExecutionLevel user" vb_nsis "${vb_nsis}")
string(REPLACE "SetShellVarContext all" "SetShellVarContext current" vb_nsis "${vb_nsis}")
string(REPLACE "${vb_nsis_documents}"
  "StrCpy $INSTDIR \"@CPACK_NSIS_INSTALL_ROOT@\\@CPACK_PACKAGE_INSTALL_DIRECTORY@\""
  vb_nsis "${vb_nsis}")
string(REPLACE "${vb_nsis_first}" "  Target amd64-unicode\n${vb_nsis_first}" vb_nsis "${vb_nsis}")
file(WRITE ${CMAKE_BINARY_DIR}/nsis-template/NSIS.template.in "${vb_nsis}")
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_BINARY_DIR}/nsis-template)
