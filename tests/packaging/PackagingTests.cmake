# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Debian package, built with cpack from this build tree and inspected
# without installing it. Packaging does not depend on how the code was
# instrumented, so the sanitizer build leaves it to the normal one.
find_program(VB_DPKG_DEB dpkg-deb)
if(UNIX AND NOT APPLE AND NOT VB_SANITIZE AND CMAKE_CPACK_COMMAND AND VB_DPKG_DEB)
  add_test(NAME packaging_deb
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check-deb-package.sh
      ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION})
  set_tests_properties(packaging_deb PROPERTIES TIMEOUT 300 LABELS packaging)
endif()

# The systemd units, checked by systemd's own checker where it is installed.
if(UNIX AND NOT APPLE)
  add_test(NAME packaging_systemd_units
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/verify-units.sh
      $<TARGET_FILE:VaskelBellcast> ${PROJECT_SOURCE_DIR}/packaging)
  set_tests_properties(packaging_systemd_units PROPERTIES
    TIMEOUT 60 SKIP_RETURN_CODE 77 LABELS packaging)
endif()
