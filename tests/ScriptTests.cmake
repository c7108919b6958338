# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Script tests of the Linux build. The end-to-end test of the real program on
# a virtual X display is registered only where the desktop tools it drives are
# installed (tools/install-deps.sh has them).
set(vb_e2e_tools Xvfb jwm xdotool xdpyinfo xwininfo xprop dbus-run-session gnome-keyring-daemon)
set(vb_e2e_ready TRUE)
foreach(tool IN LISTS vb_e2e_tools)
  find_program(vb_tool_${tool} ${tool})
  if(NOT vb_tool_${tool})
    set(vb_e2e_ready FALSE)
  endif()
endforeach()

if(vb_e2e_ready)
  add_test(NAME e2e_main_window
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/main-window.sh
      --app $<TARGET_FILE:VaskelBellcast>
      --console $<TARGET_FILE:practice-console>)
  # Well over the minute a normal run takes; the script's own waits are bounded.
  set_tests_properties(e2e_main_window PROPERTIES TIMEOUT 180 LABELS e2e)
else()
  message(STATUS "End-to-end test skipped: needs ${vb_e2e_tools}")
endif()

# The documents: every link, path, script, option and test they name is there
# (tools/check-docs.sh), so they cannot drift from the code unnoticed.
find_program(vb_tool_python3 python3)
if(vb_tool_python3)
  add_test(NAME docs COMMAND bash ${PROJECT_SOURCE_DIR}/tools/check-docs.sh ${PROJECT_SOURCE_DIR})
  set_tests_properties(docs PROPERTIES TIMEOUT 60)
else()
  message(STATUS "Documents test skipped: needs python3")
endif()
