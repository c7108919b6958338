// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>

// The pause between the lines of a multi-mode pass (PauseBetweenLines). Tests shorten it
// (and put it back), so that passes over many lines do not take minutes.
std::chrono::milliseconds multiLinePause();
void setMultiLinePause(std::chrono::milliseconds pause);
