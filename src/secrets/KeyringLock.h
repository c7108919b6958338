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
enum class KeyringLockState
{
    Unlocked, // or no Secret Service with a default collection: nothing is hidden
    Locked,
    Unknown // the question failed: the keyring may be locked, so an entry may be hidden
};

// Asks the Secret Service (Linux) whether its default collection, where
// QtKeychain keeps its entries, is locked, and calls done() once from the
// event loop, never after context is gone. Where there is no Secret Service
// (Windows, macOS, a desktop with another store) or it has no default
// collection, the answer is Unlocked; a question that is refused or not
// answered is Unknown, never Unlocked.
// The first call connects Qt's D-Bus module to the session bus, which blocks
// for that round trip; it is asked only after the store has answered, so the
// bus is known to be there.
void askWhetherKeyringLocked(QObject* context, std::function<void(KeyringLockState)> done);
