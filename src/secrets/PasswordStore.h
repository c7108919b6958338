// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <memory>

class SecretStore;

// The secret store the login settings keep console passwords in: the desktop's
// own, service "Vaskel-Bellcast", unless a test has put another one in place (seams/TestSeams.h).
SecretStore& passwordStore();
// Puts another way of asking the desktop's store in place of asking it in this
// process, for the rest of the program (the window's helper process:
// secrets/WindowPasswordStore.h). A test's store still comes first.
void setDesktopPasswordStore(std::unique_ptr<SecretStore> store);

// The entry that holds the console password of one server:
// "rcon-password/<host>:<port>", the host lower-cased and both without the
// blanks around them, so that "BF2.example.net " and "bf2.example.net" share one
// entry and two servers never do. A host with a colon (IPv6) is put in brackets.
//
// Versions before this one kept a single entry, "rcon-password", for whatever
// server the settings named. It is never read: a settings directory copied from
// elsewhere would hand that password to the server its file names. It is not
// deleted either; it stays in the keyring until the user removes it.
QString passwordEntryKey(const QString& host, const QString& port);
inline constexpr const char* UnkeyedPasswordEntry = "rcon-password";
