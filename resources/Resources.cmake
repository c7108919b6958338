# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Artwork shipped inside the windows as Qt resources, under ":/art/".
# Every PNG below resources/art is picked up; @2x files serve high-DPI screens.
# The pictures are drawn by tools/artwork/ (the "artwork" target) and committed.
file(GLOB vb_artwork CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/art/*.png)
qt_add_resources(vb_gui "artwork"
  PREFIX "/art"
  BASE ${PROJECT_SOURCE_DIR}/resources/art
  FILES ${vb_artwork})
