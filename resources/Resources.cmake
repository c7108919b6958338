# Artwork shipped inside the program as Qt resources, under ":/art/".
# Every PNG below resources/art is picked up; @2x files serve high-DPI screens.
file(GLOB vb_artwork CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/art/*.png)
if(vb_artwork)
  qt_add_resources(bellcast "artwork"
    PREFIX "/art"
    BASE ${PROJECT_SOURCE_DIR}/resources/art
    FILES ${vb_artwork})
endif()

# The pictures are drawn by our own generator and committed, so a normal build
# needs no drawing step. After changing the generator, run
#   cmake --build build --target artwork
# and commit the pictures it rewrites in resources/art.
add_executable(make-artwork EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/tools/make-artwork.cpp)
target_link_libraries(make-artwork PRIVATE vb_policy Qt6::Gui)
add_custom_target(artwork
  COMMAND make-artwork ${PROJECT_SOURCE_DIR}/resources/art
  COMMENT "Drawing the artwork into resources/art"
  VERBATIM)
