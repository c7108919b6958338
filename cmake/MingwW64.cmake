# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Toolchain for the Windows build (tools/build-windows.sh): the MinGW-w64
# compilers, the Qt built for Windows from Debian's source (VB_QT_WINDOWS_DIR,
# the cache the script fills), Debian's own moc/rcc/uic, and Wine to run the
# test programs under ctest.
include(${CMAKE_CURRENT_LIST_DIR}/MingwCompilers.cmake)

set(VB_QT_WINDOWS_DIR "$ENV{VB_QT_WINDOWS_DIR}" CACHE PATH
    "Qt built for Windows (tools/build-windows.sh --print-qt-dir)")
if(NOT VB_QT_WINDOWS_DIR)
  message(FATAL_ERROR "Set VB_QT_WINDOWS_DIR to the Qt that tools/build-windows.sh built")
endif()
# Passed on to try_compile projects, which read the toolchain again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VB_QT_WINDOWS_DIR)

list(APPEND CMAKE_FIND_ROOT_PATH ${VB_QT_WINDOWS_DIR})
list(APPEND CMAKE_PREFIX_PATH ${VB_QT_WINDOWS_DIR})
# moc, rcc and uic of the same Qt version run on the build machine.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# ctest runs every test program through Wine; the wrapper gives it a prefix,
# Qt's DLLs and the options Wine would otherwise lose (see the script).
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/../tools/windows/wine-run-test.sh)
