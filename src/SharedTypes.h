// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <array>

// Program-wide types shared by the windows, the settings files and the console.

// The application title: the main window's caption and the caption of the program's
// message boxes.
inline QString programTitle()
{
    return QStringLiteral("Vaskel-Bellcast - Version 0.2 for Battlefield 2");
}

// What a fresh installation starts with, and what a missing settings key reads as.
namespace Defaults {
inline QString hostIP()
{
    return QStringLiteral("127.0.0.1");
}
inline QString rconPort()
{
    return QStringLiteral("6711");
}
} // namespace Defaults

// The login settings in memory: what the next connection uses.
struct TLoginSettings
{
    QString HostIP = Defaults::hostIP();
    QString RconPort = Defaults::rconPort(); // text as typed; converted at each tick
    QString RconPassword;
};

// Where the rotation through the message lines stands.
struct TRotationState
{
    qint32 LineIndex = 0; // next line to send; 0 at start-up and at every Start
    qint32 LineCount = 0; // number of message lines read at the current tick
    QString CurrentLine;  // the line being sent
};

struct IntervalChoice
{
    const char16_t* label; // as shown in the interval choice and stored under "Interval"
    int milliseconds;
};

// The five intervals, in the order of the interval choice.
inline constexpr std::array<IntervalChoice, 5> IntervalChoices{{
    {u"1 minute", 60000},
    {u"3 minutes", 180000},
    {u"5 minutes", 300000},
    {u"10 minutes", 600000},
    {u"15 minutes", 900000},
}};

// The interval choice that a fresh installation starts with.
inline constexpr int DefaultIntervalRow = 4;

inline QString intervalLabel(const IntervalChoice& choice)
{
    return QString::fromUtf16(choice.label);
}

namespace Defaults {
// "15 minutes"
inline QString interval()
{
    return intervalLabel(IntervalChoices[DefaultIntervalRow]);
}
} // namespace Defaults
