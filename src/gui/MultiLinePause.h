// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>

// The pause between the lines of a multi-mode pass (PauseBetweenLines); tests
// shorten it (gui/TestSeams.h).
std::chrono::milliseconds multiLinePause();
