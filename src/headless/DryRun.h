// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// --headless --dry-run: the admin's check of a list. Reads the files and the
// password as the run does, logs in, fills in every display line once from
// the server's answers and prints on standard output what players would see
// ("Line 1: Server: ..."), or why a line would be held back; sends nothing.
// Returns the exit status: 0 when it could ask, else as a failed run's.
int runDryRun(const QString& passwordFile);
