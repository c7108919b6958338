// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QtGlobal>

// Where the rotation through the message lines stands.
struct TRotationState
{
    qint32 LineIndex = 0; // next line to send; 0 at start-up and at every Start
    qint32 LineCount = 0; // number of message lines read at the current tick
    QString CurrentLine;  // the line being sent, its placeholders filled in
    // SkipEmptyServer: the last tick found nobody on and sent nothing.
    bool HoldingForPlayers = false;
};
