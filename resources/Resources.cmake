# Artwork shipped inside the program as Qt resources, under ":/art/".
# Every PNG below resources/art is picked up; @2x files serve high-DPI screens.
file(GLOB vb_artwork CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/art/*.png)
if(vb_artwork)
  qt_add_resources(bellcast "artwork"
    PREFIX "/art"
    BASE ${PROJECT_SOURCE_DIR}/resources/art
    FILES ${vb_artwork})
endif()
