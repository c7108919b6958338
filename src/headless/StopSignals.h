// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QSocketNotifier;

// The signals a service manager sends. SIGTERM and SIGINT are handed to the
// program's one stop request (system/StopRequest.h), which every blocking step and
// the event loop watch. SIGHUP asks to read the files again: a signal handler may
// do almost nothing, so it only writes into a socket pair whose other end the
// event loop watches, and reloadRequested() follows there. On systems without
// these signals (Windows) the console's control events (Ctrl+C, Ctrl+Break,
// closing the console window, log-off, shutdown) ask for the same stop; there
// is nothing that asks to reload.
class StopSignals : public QObject
{
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

signals:
    void reloadRequested();

private:
    void readSignals(); // the event loop's end of the signal handler's socket pair
    void reloadUnlessStopping();

    QSocketNotifier* m_notifier = nullptr;
};
