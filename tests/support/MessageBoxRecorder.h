// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/TestSeams.h"

#include <QStringList>

// Records the texts of the program's message boxes instead of showing them, for
// as long as it lives.
class MessageBoxRecorder
{
public:
    MessageBoxRecorder()
        : m_previous(MessageBox::setInterceptor([this](const QString& text) { texts << text; }))
    {}
    ~MessageBoxRecorder() { MessageBox::setInterceptor(std::move(m_previous)); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    QStringList texts;

private:
    MessageBox::Interceptor m_previous;
};
