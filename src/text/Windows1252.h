// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The Western Windows code page (1252), which Qt has no codec for without ICU:
// Latin-1 but for 0x80-0x9F, where it holds 27 characters (the euro sign,
// typographic quotes, dashes...). The five bytes it leaves undefined there
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the same
// code point, as Windows reads them, so every byte reads and writes back as itself.
namespace Windows1252 {

QString decode(const QByteArray& bytes);

// The text's bytes; nothing when a character of it has no byte in the code page.
std::optional<QByteArray> encode(const QString& text);

} // namespace Windows1252
