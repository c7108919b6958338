// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MainWindowFixture.h"

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "gui/MultiLinePause.h"
#include "gui/PasswordLoader.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

// Builds a main window in surroundings made for one test and takes them down again.
// setUpMainWindow() prepares the start directory, the state and the seams, createWindows() makes
// the form on that state, and show() does so if needed and waits for the first activation.
// ModalCloser works by itself, polling for modal windows with a timer.
bool showUntilFirstActivation(TForm1& form)
{
    // The spy must exist before show(): the signal may come during the wait for exposure, and
    // wait() notices only later ones.
    QSignalSpy activated(&form, &TForm1::firstActivationDone);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return false;
    // The first activation's work is queued behind the show.
    return !activated.isEmpty() || activated.wait(5000);
}

QByteArray settingsFileText(const QByteArray& interval, const QByteArray& multi,
                            const QByteArray& host, const QByteArray& port)
{
    return "[Login]\r\nHost-IP=" + host + "\r\nRCON-Port=" + port +
           "\r\n[Bellcast]\r\nInterval=" + interval + "\r\nMulti=" + multi + "\r\n";
}

void MainWindowFixture::setUpMainWindow(MainWindowOptions options)
{
    m_options = options;
    m_dir = std::make_unique<TempStartDir>();
    QVERIFY(m_dir->isValid());
    m_state = ProgramState{};
    if (options.recordMessageBoxes)
        m_boxes = std::make_unique<MessageBoxRecorder>();
    m_browser = std::make_unique<BrowserRecorder>();
    m_pause.emplace(multiLinePause());
    m_notice.emplace();
    if (options.storeInMemory) {
        m_store = FakeSecretStore();
        m_useStore.emplace(m_store);
    }
}

void MainWindowFixture::tearDownMainWindow()
{
    // The form goes first, so the seams are still in place while it is destroyed. Resetting an
    // empty holder does nothing, so the destructor may repeat this after cleanup().
    m_form.reset();
    m_useStore.reset();
    m_pause.reset();
    m_notice.reset();
    m_browser.reset();
    m_boxes.reset();
    m_dir.reset();
}

TForm1& MainWindowFixture::createWindows()
{
    m_form = std::make_unique<TForm1>(m_state);
    if (m_options.dialogs)
        m_form->setDialogs(new TForm2(m_form.get()), new TForm3(m_form.get()));
    return *m_form;
}

bool MainWindowFixture::show()
{
    if (!m_form)
        createWindows();
    return showUntilFirstActivation(*m_form);
}

TForm2& MainWindowFixture::settingsDialog() const
{
    Q_ASSERT(m_form && m_form->Form2);
    return *m_form->Form2;
}

ModalCloser::ModalCloser(Observer observer) : m_observer(std::move(observer))
{
    QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // Title and observer come before close(), while the window is still open. Nested windows
        // go innermost first, one per tick.
        titles.append(modal->windowTitle());
        if (m_observer)
            m_observer(modal);
        modal->close();
    });
    m_poll.start(10);
}
