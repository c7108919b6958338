// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the lines of the run's log category (vaskel.run) for as long as it
// lives. One at a time: the lines are kept in one list, which the test clears.
class RunLogRecorder
{
public:
    RunLogRecorder() { m_previous = qInstallMessageHandler(&RunLogRecorder::record); }
    ~RunLogRecorder() { qInstallMessageHandler(m_previous); }
    RunLogRecorder(const RunLogRecorder&) = delete;
    RunLogRecorder& operator=(const RunLogRecorder&) = delete;

    static QStringList& lines()
    {
        static QStringList recorded;
        return recorded;
    }

private:
    static void record(QtMsgType, const QMessageLogContext& context, const QString& text)
    {
        if (QLatin1String(context.category) == QLatin1String("vaskel.run"))
            lines() << text;
    }
    QtMessageHandler m_previous = nullptr;
};
