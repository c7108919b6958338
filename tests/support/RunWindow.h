// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "MessageBoxRecorder.h"
#include "TempStartDir.h"

#include <chrono>
#include <memory>

class PracticeConsole;
class TForm1;

// The main window as a test of the broadcast run needs it: in a temporary start
// directory (write its files before show()), shown so that the message box
// wraps, with message boxes recorded; the multi-mode pause a test shortens is
// put back afterwards.
class RunWindow
{
public:
    RunWindow();
    ~RunWindow();
    RunWindow(const RunWindow&) = delete;
    RunWindow& operator=(const RunWindow&) = delete;

    // Creates the window as Form1, shows it and lets its first activation run.
    bool show();

    TForm1* form() const { return m_form.get(); }
    MessageBoxRecorder& boxes() { return m_boxes; }
    const TempStartDir& startDir() const { return m_dir; }

private:
    TempStartDir m_dir;
    MessageBoxRecorder m_boxes;
    std::chrono::milliseconds m_previousPause;
    std::unique_ptr<TForm1> m_form;
};

// Waits for the practice console to have seen count say lines, spinning the
// event loop rather than sleeping between looks, so hundreds of ticks stay quick.
bool spinUntilSays(const PracticeConsole& server, int count, int timeoutMs);
