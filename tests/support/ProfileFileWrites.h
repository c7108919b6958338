// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "settings/ProfileFile.h"
#include "text/ProfileText.h"

#include <QString>

// The profile file's boolean write and key removal, as one edit of the file
// each (ProfileFile::Edit), for tests that set a file up or check those rules.

// Writes "1" or "0".
inline void writeBool(ProfileFile& file, const QString& section, const QString& key, bool value)
{
    file.WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Removes every occurrence of the key from the section. No file is created.
inline void deleteKey(ProfileFile& file, const QString& section, const QString& key)
{
    file.edit([&](ProfileText& text) { text.removeKey(section, key); });
}
