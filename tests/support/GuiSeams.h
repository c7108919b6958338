// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "CoreSeams.h"
#include "MessageBoxRecorder.h"
#include "Unit1.h"
#include "gui/Browser.h"
#include "gui/MessageBox.h"
#include "gui/MultiLinePause.h"
#include "gui/TestSeams.h"

#include <QList>
#include <QUrl>
#include <chrono>
#include <optional>

// Guards for the windows' test seams (gui/TestSeams.h), one for each; see
// CoreSeams.h for the rest. Message boxes are recorded by MessageBoxRecorder.

// Records the addresses the program asks the browser to open, and opens none.
// With browserInstalled false, the desktop acts as one without a browser.
class BrowserRecorder
{
public:
    BrowserRecorder()
        : m_previous(Browser::setInterceptor([this](const QUrl& address) {
              opened << address;
              return browserInstalled;
          }))
    {}
    ~BrowserRecorder() { Browser::setInterceptor(std::move(m_previous)); }
    BrowserRecorder(const BrowserRecorder&) = delete;
    BrowserRecorder& operator=(const BrowserRecorder&) = delete;

    QList<QUrl> opened;
    bool browserInstalled = true;

private:
    Browser::Interceptor m_previous;
};

// Hands the program's message boxes to the interceptor instead of showing
// them, for as long as it lives; the one set before comes back after. For a test
// that must see more than the texts (MessageBoxRecorder keeps just those).
class ScopedMessageBoxInterceptor
{
public:
    explicit ScopedMessageBoxInterceptor(MessageBox::Interceptor interceptor)
        : m_previous(MessageBox::setInterceptor(std::move(interceptor)))
    {}
    ~ScopedMessageBoxInterceptor() { MessageBox::setInterceptor(std::move(m_previous)); }
    ScopedMessageBoxInterceptor(const ScopedMessageBoxInterceptor&) = delete;
    ScopedMessageBoxInterceptor& operator=(const ScopedMessageBoxInterceptor&) = delete;

private:
    MessageBox::Interceptor m_previous;
};

// Tells the main window whether the desktop has a notification area; the
// offscreen platform has none.
class ScopedTrayAvailability
{
public:
    explicit ScopedTrayAvailability(std::optional<bool> available)
    {
        TrayAvailability::setOverride(available);
    }
    ~ScopedTrayAvailability() { TrayAvailability::setOverride(std::nullopt); }
    ScopedTrayAvailability(const ScopedTrayAvailability&) = delete;
    ScopedTrayAvailability& operator=(const ScopedTrayAvailability&) = delete;
};

// Shortens the pause (PauseBetweenLines) between the lines of a multi-mode pass.
class ScopedMultiLinePause
{
public:
    explicit ScopedMultiLinePause(std::chrono::milliseconds pause) : m_previous(multiLinePause())
    {
        setMultiLinePause(pause);
    }
    ~ScopedMultiLinePause() { setMultiLinePause(m_previous); }
    ScopedMultiLinePause(const ScopedMultiLinePause&) = delete;
    ScopedMultiLinePause& operator=(const ScopedMultiLinePause&) = delete;

private:
    std::chrono::milliseconds m_previous;
};

// Shortens how long a tick waits for the secret store's answer.
class ScopedPasswordWaitLimit
{
public:
    explicit ScopedPasswordWaitLimit(std::chrono::milliseconds limit)
        : m_previous(passwordWaitLimit())
    {
        setPasswordWaitLimit(limit);
    }
    ~ScopedPasswordWaitLimit() { setPasswordWaitLimit(m_previous); }
    ScopedPasswordWaitLimit(const ScopedPasswordWaitLimit&) = delete;
    ScopedPasswordWaitLimit& operator=(const ScopedPasswordWaitLimit&) = delete;

private:
    std::chrono::milliseconds m_previous;
};

// Answers Save's question about a file that changed on disk since it was read,
// for as long as it lives, and records the questions: true writes over the file.
class SaveConflictAnswers
{
public:
    explicit SaveConflictAnswers(bool writeOver)
        : m_previous(SaveConflict::setAnswer([this, writeOver](const QString& text) {
              questions << text;
              return writeOver;
          }))
    {}
    ~SaveConflictAnswers() { SaveConflict::setAnswer(std::move(m_previous)); }
    SaveConflictAnswers(const SaveConflictAnswers&) = delete;
    SaveConflictAnswers& operator=(const SaveConflictAnswers&) = delete;

    QStringList questions;

private:
    SaveConflict::Answer m_previous;
};
