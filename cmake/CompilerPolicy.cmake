# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later

# One place for the language standard, warnings, Qt strictness, sanitizers and
# fuzzing instrumentation. Every target of the project links vb_policy.
add_library(vb_policy INTERFACE)
target_compile_features(vb_policy INTERFACE cxx_std_20)
target_compile_options(vb_policy INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang,AppleClang>:-Wall -Wextra -Wpedantic>
  # A C-style cast hides which conversion it makes; a hidden base overload or a
  # base without a virtual destructor is how a half-overridden class goes wrong.
  $<$<CXX_COMPILER_ID:GNU,Clang,AppleClang>:-Wold-style-cast -Woverloaded-virtual -Wnon-virtual-dtor>
  $<$<CXX_COMPILER_ID:MSVC>:/W4>)
if(VB_WERROR)
  target_compile_options(vb_policy INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang,AppleClang>:-Werror>
    $<$<CXX_COMPILER_ID:MSVC>:/WX>)
endif()
# Bytes and text never turn into each other unasked: every conversion names
# its encoding (QT_NO_CAST_TO_ASCII, QT_NO_CAST_FROM_BYTEARRAY).
target_compile_definitions(vb_policy INTERFACE
  QT_NO_CAST_TO_ASCII
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_USE_QSTRINGBUILDER
  QT_DISABLE_DEPRECATED_UP_TO=0x060400)

# The program's own code also converts no 8-bit text to QString by accident:
# every text says how it is encoded. Linked PRIVATE by the program's libraries
# and tools; tests and benchmarks keep plain literals for their expected texts.
add_library(vb_product_policy INTERFACE)
target_link_libraries(vb_product_policy INTERFACE vb_policy)
target_compile_definitions(vb_product_policy INTERFACE QT_NO_CAST_FROM_ASCII)

set(vb_instrument_flags)
if(VB_SANITIZE)
  list(APPEND vb_instrument_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined)
endif()
if(VB_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VB_FUZZ needs clang (CC=clang CXX=clang++); found ${CMAKE_CXX_COMPILER_ID}")
  endif()
  # Everything is instrumented for coverage and checked by the sanitizers, so a
  # fault deep inside the libraries is found and reported where it happens.
  target_compile_options(vb_policy INTERFACE -fsanitize=fuzzer-no-link)
  if(NOT VB_SANITIZE)
    list(APPEND vb_instrument_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined)
  endif()
endif()
if(vb_instrument_flags)
  list(APPEND vb_instrument_flags -fno-omit-frame-pointer)
  target_compile_options(vb_policy INTERFACE ${vb_instrument_flags})
  target_link_options(vb_policy INTERFACE ${vb_instrument_flags})
endif()
