// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Process-wide settings made once at start, before anything reads a password:
// a write past the file-size limit fails with EFBIG (reported like a full disk)
// instead of raising SIGXFSZ, which would kill the program with its unsaved
// edits; and no core dump (limit 0, and non-dumpable on Linux, which also keeps
// debuggers of the same user out), since a core would hold the console
// password. A step the system refuses is logged and the start goes on.
void hardenProcess();
