// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "FakeSecretStore.h"
#include "GuiSeams.h"
#include "TempStartDir.h"
#include "gui/ProgramState.h"

#include <QByteArray>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QWidget;
class TForm1;
class TForm2;

// Shows the main window and waits until the work of its first activation (the
// saved state loaded, the first-run dialog asked) has run. False when the window
// never came up or the work never ran.
bool showUntilFirstActivation(TForm1& form);

// A settings file as the program writes it: a login section and the run's
// interval and multi choice.
QByteArray settingsFileText(const QByteArray& interval, const QByteArray& multi,
                            const QByteArray& host = "10.1.2.3", const QByteArray& port = "4711");

struct MainWindowOptions
{
    // The settings and info dialogs, as the entry makes them. Without them the
    // menu opens nothing and a first start asks nothing: for tests of the run
    // in a start directory that has no settings file.
    bool dialogs = true;
    // A secret store of the test's own, in memory, in place of the desktop's,
    // which outlives a test and is shared by test programs running side by side.
    bool storeInMemory = false;
    // Message boxes recorded, not shown; off for tests of a real box's modal loop.
    bool recordMessageBoxes = true;
};

// The one fixture for tests of the main window: a fresh start directory, the
// program state the entry would make, the window created as the entry does,
// message boxes and the browser's addresses recorded, the store notice due
// again, the multi-mode pause put back afterwards. Either a local object (its
// constructor sets up), or a base of the test class that calls
// setUpMainWindow() in init() and tearDownMainWindow() in cleanup(); every seam
// is put back then, also after a failed assertion.
class MainWindowFixture
{
public:
    MainWindowFixture() = default;
    explicit MainWindowFixture(MainWindowOptions options) { setUpMainWindow(options); }
    ~MainWindowFixture() { tearDownMainWindow(); }
    MainWindowFixture(const MainWindowFixture&) = delete;
    MainWindowFixture& operator=(const MainWindowFixture&) = delete;

    void setUpMainWindow(MainWindowOptions options = {});
    void tearDownMainWindow();

    // The windows, created as the entry does (write the files before).
    TForm1& createWindows();
    // Creates the windows unless they are, shows the main window and waits for
    // its first activation.
    bool show();

    TForm1* form() const { return m_form.get(); }
    // The window's own settings dialog (with the dialogs option).
    TForm2& settingsDialog() const;
    ProgramState& state() { return m_state; }
    const TempStartDir& startDir() const { return *m_dir; }
    MessageBoxRecorder& boxes() { return *m_boxes; }
    FakeSecretStore& store() { return m_store; }

protected:
    std::unique_ptr<TempStartDir> m_dir;
    ProgramState m_state;
    std::unique_ptr<MessageBoxRecorder> m_boxes;
    std::unique_ptr<BrowserRecorder> m_browser;
    FakeSecretStore m_store;
    std::optional<ScopedPasswordStore> m_useStore;
    std::optional<ScopedMultiLinePause> m_pause;
    std::optional<StoreNoticeDue> m_notice;
    std::unique_ptr<TForm1> m_form;

private:
    MainWindowOptions m_options;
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
