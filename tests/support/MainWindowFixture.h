// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "GuiSeams.h"
#include "TempStartDir.h"

#include <QByteArray>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class QWidget;
class TForm1;

// Shows the main window and waits until the work of its first activation (the
// saved state loaded, the first-run dialog asked) has run. False when the window
// never came up or the work never ran.
bool showUntilFirstActivation(TForm1& form);

// A settings file as the program writes it: a login section and the run's
// interval and multi choice.
QByteArray settingsFileText(const QByteArray& interval, const QByteArray& multi,
                            const QByteArray& host = "10.1.2.3", const QByteArray& port = "4711");

// What a test of the main window needs: the three windows as the program's
// entry creates them, in a fresh start directory, with the message boxes and the
// browser's addresses recorded. Set it up in init() and tear it down in
// cleanup(); every seam is put back then, also after a failed assertion.
class MainWindowFixture
{
protected:
    void setUpMainWindow();
    void tearDownMainWindow();

    // The windows, created as the entry does (write the files before).
    void createWindows();
    // Shows the main window and lets its first activation run.
    void showAndActivate();

    std::unique_ptr<TempStartDir> m_dir;
    std::unique_ptr<MessageBoxRecorder> m_boxes;
    std::unique_ptr<BrowserRecorder> m_browser;
    std::unique_ptr<TForm1> m_form;
};

// Answers every modal window that opens while it lives by closing it (for the
// settings dialog that is Cancel), and remembers what it saw at that moment.
class ModalCloser
{
public:
    using Observer = std::function<void(QWidget* modal)>;

    explicit ModalCloser(Observer observer = {});

    QStringList titles;

private:
    Observer m_observer;
    QTimer m_poll;
};
