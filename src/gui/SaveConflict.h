// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "settings/ReadSnapshot.h"

#include <QString>

class QWidget;

// Save's question when a file changed on disk since the window read it: keep
// the file as it is on disk (the default, also for Escape and the close box)
// or write the window's own over it.
namespace SaveConflict {

// True when Save may write the file: it did not change since read was taken,
// or the user chose to write over it. whose names what would be written, as
// "this window's message list". The log says what was chosen.
bool mayWrite(QWidget* parent, const ReadSnapshot& read, const QString& whose);

QString questionText(const QString& fileName, const QString& whose);
QString keepButtonText();
QString writeButtonText();

} // namespace SaveConflict
