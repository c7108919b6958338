// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <array>

// The intervals a run can have, by the labels the main window shows and the
// settings file stores under "Interval".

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
