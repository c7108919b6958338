// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Process-wide settings made once at start, before anything reads a password,
// in the window and without one alike:
//
// - A file-size limit (ulimit -f) makes a write that passes it fail with EFBIG,
//   which the program reports like a full disk, instead of raising SIGXFSZ,
//   whose default action kills the program and loses every unsaved edit.
// - No core dump: a crash would otherwise write the console password (held in
//   the settings and in the MD5 state of the login) into a file that
//   systemd-coredump or apport keeps. The core size limit becomes 0 (Linux,
//   macOS), and on Linux the process is also marked non-dumpable, which a
//   kernel core pattern that pipes to a helper honours where the limit is not.
//   Non-dumpable also keeps other processes of the same user from attaching to
//   this one with a debugger. Windows has neither signal nor limit.
//
// A step that the system refuses is logged and the start goes on.
void hardenProcess();
