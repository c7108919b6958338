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

// Asks the Secret Service (Linux) whether QtKeychain's default collection is
// locked and calls done() once from the event loop, never after context is
// gone: Unlocked where there is no such collection, Unknown (never Unlocked) for
// a question refused or unanswered. The first call connects to the session bus,
// blocking for that round trip: ask only after the store has answered.
void askWhetherKeyringLocked(QObject* context, std::function<void(KeyringLockState)> done);
