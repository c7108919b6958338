// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "run/RunPlan.h"

#include <QString>

// The plan of a run without a window, from the settings file (read once), the
// message file laid out as the window's box lays it out, and the password from
// its service sources. Throws BadSettingsError with the reason when one of them
// cannot work: no settings file, an unreadable file, a bad port, no message to
// send, no password; StopRequested when a stop comes while the list is laid out.
RunPlan readRunPlan(const QString& passwordFile);
