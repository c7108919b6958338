#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds the Windows edition from these sources on Debian 12:
#   1. installs what is missing (MinGW-w64 posix, Wine, Debian's host Qt tools, NSIS);
#   2. builds Qt for Windows once from Debian's own qt6-base source package, with the
#      small patches in tools/windows/qt-patches, into a cache outside the repository
#      (~/.cache/vaskel-bellcast/qt-<version>-mingw64-<key>, the key hashing the Qt
#      version, the patches and the options), reused when present;
#   3. builds the program, its tests and the practice console for Windows
#      (build-win/, warnings as errors) and packs the zip and the installer into dist/.
#
# Usage: tools/build-windows.sh [--qt-only] [--no-package] [--print-qt-dir]
#   --qt-only       stop after step 2 (the long one: about 50 minutes on two cores)
#   --no-package    build and stop before packing
#   --print-qt-dir  print the folder of the cached Qt for Windows and stop
# Environment: VB_WIN_BUILD_DIR (default build-win), VB_QT_JOBS (default 2).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
qt_only=0
package=1
for arg in "$@"; do
  case "$arg" in
  --qt-only) qt_only=1 ;;
  --no-package) package=0 ;;
  --print-qt-dir) print_only=1 ;;
  *)
    echo "usage: $0 [--qt-only] [--no-package] [--print-qt-dir]" >&2
    exit 2
    ;;
  esac
done

cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/vaskel-bellcast"
jobs="${VB_QT_JOBS:-2}"

# The Qt configuration. Only the modules the program uses; Qt's own copies of
# the third-party libraries so nothing comes from the build machine; no OpenGL,
# SQL, D-Bus, XML or print support. tabletevent is off because Debian's repacked
# source drops the wintab headers; androiddeployqt is off because Debian's cross
# patch would try to build it for Windows.
qt_options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DINPUT_opengl=no
  -DFEATURE_opengl=OFF
  -DFEATURE_direct2d=OFF
  -DFEATURE_vulkan=OFF
  -DFEATURE_sql=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_xml=OFF
  -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_tabletevent=OFF
  -DFEATURE_androiddeployqt=OFF
  -DFEATURE_openssl=OFF
  -DFEATURE_icu=OFF
  -DFEATURE_glib=OFF
  -DFEATURE_zstd=OFF
  -DFEATURE_system_zlib=OFF
  -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_png=OFF
  -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_freetype=OFF
  -DFEATURE_system_doubleconversion=OFF
)

install_missing() {
  local want=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64
    qt6-base-dev qt6-base-dev-tools nsis dpkg-dev cmake ninja-build zip xvfb jwm)
  local missing=() p
  for p in "${want[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# A deb-src entry for every Debian deb entry of this release that the machine
# already uses, so the source comes from the same place as the binaries.
ensure_deb_src() {
  if apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package: qt6-base'; then
    return 0
  fi
  local codename out sudo=""
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  out=/etc/apt/sources.list.d/vaskel-bellcast-deb-src.sources
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  {
    # deb822 files: copy each "Types: deb" stanza of this release as deb-src.
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -e "$f" ] && [ "$f" != "$out" ] || continue
      awk -v rel="$codename" '
        BEGIN { RS = ""; ORS = "\n\n" }
        {
          types = 0; suite = 0; enabled = 1
          n = split($0, line, "\n")
          for (i = 1; i <= n; i++) {
            if (line[i] ~ /^Types:/ && (" " line[i] " ") ~ / deb /) types = 1
            if (line[i] ~ /^Suites:/ && line[i] ~ rel) suite = 1
            if (line[i] ~ /^Enabled: *no/) enabled = 0
          }
          if (!types || !suite || !enabled) next
          out = ""
          for (i = 1; i <= n; i++) {
            if (line[i] ~ /^Types:/) line[i] = "Types: deb-src"
            out = out line[i] (i < n ? "\n" : "")
          }
          print out
        }' "$f"
    done
    # One-line lists.
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -e "$f" ] || continue
      { grep -E "^deb[[:space:]].*[[:space:]]${codename}([-[:space:]]|$)" "$f" || true; } |
        sed -E 's/^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]+)[[:space:]]+([^[:space:]]+)[[:space:]]+(.*)$/Types: deb-src\nURIs: \2\nSuites: \3\nComponents: \4\n/'
    done
  } | $sudo tee "$out.tmp" >/dev/null
  $sudo mv "$out.tmp" "$out"
  $sudo apt-get update -qq
}

qt_version() {
  dpkg-query -W -f='${Version}' qt6-base-dev-tools | sed -E 's/^[0-9]+://; s/[+~-].*//'
}

qt_key() {
  {
    echo "qt $(dpkg-query -W -f='${Version}' qt6-base-dev-tools)"
    printf '%s\n' "${qt_options[@]}"
    cat "$repo/cmake/MingwCompilers.cmake"
    for p in "$repo"/tools/windows/qt-patches/*.patch; do
      echo "patch $(basename "$p")"
      cat "$p"
    done
  } | sha256sum | cut -c1-12
}

qt_dir() {
  echo "$cache_root/qt-$(qt_version)-mingw64-$(qt_key)"
}

build_qt() {
  local final work src build stage
  final=$(qt_dir)
  if [ -f "$final/lib/cmake/Qt6/Qt6Config.cmake" ]; then
    echo "Qt for Windows: $final (cached)"
    return 0
  fi
  work="$cache_root/work/$(basename "$final")"
  build="$work/build"
  # The work folder's name carries the same key as the cache, so a build that
  # was cut off (a session's end, a reboot) goes on where it stopped instead of
  # starting the hour again. Only a finished configure counts.
  if [ -f "$build/build.ninja" ]; then
    echo "Qt for Windows: going on with the build in $work"
  else
    ensure_deb_src
    rm -rf "$work"
    mkdir -p "$work"
    echo "Qt for Windows: building into $final (about 50 minutes on two cores)"
    (cd "$work" && apt-get source -qq qt6-base >/dev/null)
    src=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'qt6-base-*' | head -n1)
    for p in "$repo"/tools/windows/qt-patches/*.patch; do
      echo "  patch $(basename "$p")"
      patch -d "$src" -p1 --forward --quiet <"$p"
    done
    cmake -S "$src" -B "$build" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/MingwCompilers.cmake" \
      -DCMAKE_INSTALL_PREFIX="$final" \
      "${qt_options[@]}"
  fi
  stage="$final.partial"
  rm -rf "$stage"
  cmake --build "$build" --parallel "$jobs"
  cmake --install "$build" --prefix "$stage"
  # Only a complete install gets the cache's name, so an interrupted build
  # never looks like a cache.
  mv "$stage" "$final"
  rm -rf "$work"
  echo "Qt for Windows: ready in $final"
}

if [ "${print_only:-0}" = 1 ]; then
  qt_dir
  exit 0
fi

install_missing
build_qt
[ "$qt_only" = 1 ] && exit 0

qt=$(qt_dir)
build="${VB_WIN_BUILD_DIR:-$repo/build-win}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$repo" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/MingwW64.cmake" \
  -DVB_QT_WINDOWS_DIR="$qt" \
  -DCMAKE_BUILD_TYPE=Release -DVB_WERROR=ON -DVB_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$jobs"
[ "$package" = 1 ] || exit 0

# The zip and the installer, each with its SHA-256 sum, in dist/.
(cd "$build" && cpack -C Release -B "$build/package" >/dev/null)
dist="$repo/dist"
mkdir -p "$dist"
for f in "$build"/package/VaskelBellcast-*-win64.zip "$build"/package/VaskelBellcast-*-win64.exe; do
  name=$(basename "$f")
  cp "$f" "$dist/$name"
  (cd "$dist" && sha256sum "$name" >"$name.sha256")
  echo "$dist/$name"
done
