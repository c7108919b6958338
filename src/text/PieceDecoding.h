// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringConverter>

// QString::fromUtf8 and fromLocal8Bit take a U+FEFF at the start of what they
// decode for a byte-order mark and drop it. A piece of a text (a line of a
// file, a field of a message, a stored secret) has no mark of its own: a
// U+FEFF in front is its first character, and dropping it would change a key
// name or a password. These decode a piece with every character kept.
QString decodedPiece(QStringConverter::Encoding encoding, QByteArrayView bytes);

inline QString utf8Piece(QByteArrayView bytes)
{
    return decodedPiece(QStringConverter::Utf8, bytes);
}
