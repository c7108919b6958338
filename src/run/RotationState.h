// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Where the rotation through the message lines stands.
struct TRotationState
{
    qint32 LineIndex = 0; // next display line to send; 0 at start-up and at every Start
    qint32 LineCount = 0; // number of display lines read at the current tick
    QString CurrentLine;  // the text the last tick sent or held, its placeholders filled in
    // SkipEmptyServer: the last tick found nobody on and sent nothing.
    bool HoldingForPlayers = false;
    // Single mode, a message with placeholders: its filled text cut into display
    // lines when its first went out, and the next of them to send. Empty while
    // the rotation stands at no such message.
    QStringList MessageParts;
    qint32 NextPart = 0;
};
