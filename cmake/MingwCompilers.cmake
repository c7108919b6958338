# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The MinGW-w64 cross compilers for 64-bit Windows and where CMake may look for
# target libraries. Shared by the Qt build in tools/build-windows.sh (whose
# cache key hashes this file) and by the program's own toolchain file, so
# changing anything here rebuilds the cached Qt; keep test settings out of it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix thread model: std::thread and std::mutex work, which Qt and the
# program both use.
set(VB_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VB_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VB_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VB_MINGW_TRIPLET}-windres)

# Target headers and libraries only from the MinGW sysroot (and the cached Qt,
# which callers add to CMAKE_PREFIX_PATH); programs such as moc come from the
# build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${VB_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
