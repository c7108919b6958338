// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The application title: the main window's caption and the caption of the program's
// message boxes.
inline QString programTitle()
{
    return QStringLiteral("Vaskel-Bellcast - Version 0.2 for Battlefield 2");
}
