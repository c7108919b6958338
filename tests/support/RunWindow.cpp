// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RunWindow.h"

#include "MainWindowFixture.h"
#include "PracticeConsole.h"
#include "Unit1.h"
#include "gui/MultiLinePause.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

// Resets the login and rotation globals before a window exists, and on the way out puts back the
// multi-line pause it found.
RunWindow::RunWindow() : m_previousPause(multiLinePause())
{
    LoginSettings = TLoginSettings{};
    RotationState = TRotationState{};
}

RunWindow::~RunWindow()
{
    // The window is destroyed while its start directory still exists, since m_dir goes only after
    // this body.
    m_form.reset();
    Form1 = nullptr;
    setMultiLinePause(m_previousPause);
}

bool RunWindow::show()
{
    m_form = std::make_unique<TForm1>();
    Form1 = m_form.get();
    return showUntilFirstActivation(*m_form);
}

bool spinUntilSays(const PracticeConsole& server, int count, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (server.says().size() < count) {
        // Checked only after a failed look, so a count already reached succeeds even with
        // timeoutMs 0.
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}
