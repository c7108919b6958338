// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <functional>

// Whether the desktop's keyring is locked. QtKeychain reports an entry of a
// locked keyring as missing (libsecret gives up without an error when its
// unlock prompt is dismissed or cannot open), which would make a stored
// password look like none at all.
//
// Asks the Secret Service (Linux) whether its default collection, where
// QtKeychain keeps its entries, is locked, and calls done(locked) once from the
// event loop, never after context is gone. Where there is no Secret Service
// (Windows, macOS, a desktop with another store) the answer is false.
// The first call connects Qt's D-Bus module to the session bus, which blocks
// for that round trip; it is asked only after the store has answered, so the
// bus is known to be there.
void askWhetherKeyringLocked(QObject* context, std::function<void(bool locked)> done);
