// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/PieceDecoding.h"

#include <QStringDecoder>

// Decodes each piece with a fresh decoder, so calls share no state.
QString decodedPiece(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    // Without Stateless, a sequence cut off at the end would be held back silently.
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless |
                                         QStringDecoder::Flag::ConvertInitialBom);
    return decoder(bytes);
}
