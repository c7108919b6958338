# One place for the language standard, warnings, Qt strictness and sanitizers.
# Every target of the project links vb_policy.
add_library(vb_policy INTERFACE)
target_compile_features(vb_policy INTERFACE cxx_std_20)
target_compile_options(vb_policy INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang,AppleClang>:-Wall -Wextra -Wpedantic>
  $<$<CXX_COMPILER_ID:MSVC>:/W4>)
target_compile_definitions(vb_policy INTERFACE
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_USE_QSTRINGBUILDER
  QT_DISABLE_DEPRECATED_UP_TO=0x060400)

if(VB_SANITIZE)
  set(vb_san_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(vb_policy INTERFACE ${vb_san_flags})
  target_link_options(vb_policy INTERFACE ${vb_san_flags})
endif()
