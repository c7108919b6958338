// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

// Ends the event loop cleanly on SIGTERM or SIGINT (Ctrl+C, or Ctrl+Break on
// Windows), so the practice console can be stopped like any server.
class QuitOnSignal : public QObject
{
    Q_OBJECT
public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;
};
