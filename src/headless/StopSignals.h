// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QSocketNotifier;

// The signals a service manager sends, turned into Qt signals on the event
// loop: SIGTERM and SIGINT ask to stop, SIGHUP to read the files again. A
// signal handler may do almost nothing, so it only writes the signal into a
// socket pair whose other end the event loop watches. On Windows the console's
// control events (Ctrl+C, Ctrl+Break, closing the console window, log-off,
// shutdown) ask to stop in the same way; there is nothing that asks to reload.
class StopSignals : public QObject
{
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

    // True once SIGTERM or SIGINT (or a console control event) has arrived, even before the event
    // loop has seen it: a step that blocked meanwhile must not send another line.
    static bool stopArrived();

signals:
    void stopRequested();
    void reloadRequested();

private:
    void readSignals();

    QSocketNotifier* m_notifier = nullptr;
};
