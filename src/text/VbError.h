// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <stdexcept>

// The program's failures are exceptions carrying a user-readable text.
// They are caught in two places: the guarded part of a broadcast tick, and the
// default error report (Application), which shows the text and carries on.
class VbError : public std::runtime_error
{
public:
    explicit VbError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const noexcept { return m_text; }

private:
    QString m_text;
};
