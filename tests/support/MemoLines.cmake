# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The display lines of a real message box (a QPlainTextEdit): only tests, the
# fuzz target and the benchmark read them this way; the program reads its
# document (src/layout/MessageLayout.h). Included by tests/support and fuzz/.
if(NOT TARGET vb_memolines)
  add_library(vb_memolines STATIC
    ${CMAKE_CURRENT_LIST_DIR}/MemoLines.cpp ${CMAKE_CURRENT_LIST_DIR}/MemoLines.h)
  target_include_directories(vb_memolines PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(vb_memolines PUBLIC vb_gui)
endif()
