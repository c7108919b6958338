// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QSocketNotifier;

// The signals a service manager sends: SIGTERM and SIGINT ask for the program's
// one stop (system/StopRequest.h); SIGHUP, through a socket pair the event loop
// watches (a signal handler may do almost nothing), emits reloadRequested().
// On Windows the console's control events ask for the same stop.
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
