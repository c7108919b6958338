#pragma once

#include <QByteArray>

// The practice console's output: one line per event on stdout, flushed at once
// so that a test reading the pipe sees each event as it happens.
class EventLog
{
public:
    EventLog();
    void event(const QByteArray& line);
};
