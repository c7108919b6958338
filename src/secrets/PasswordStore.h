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
// "rcon-password/<host>:<port>", the host lower-cased and both trimmed, so one
// server has one entry and two servers never share one; an IPv6 host goes in
// brackets. The single entry "rcon-password" of older versions is never read (a
// copied settings folder would hand it to another server) nor deleted.
QString passwordEntryKey(const QString& host, const QString& port);
inline constexpr const char* UnkeyedPasswordEntry = "rcon-password";
