// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The error text an action ends with: the text of the VbError it throws, or
// an empty string when it ends normally. Lets a test compare what the user
// would be told in one line, beside the cases that must not fail at all.

#include "text/VbError.h"

#include <QString>
#include <functional>

inline QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const VbError& error) {
        return error.text();
    }
    return {};
}
