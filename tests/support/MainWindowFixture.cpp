// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MainWindowFixture.h"

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "gui/ProgramState.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

bool showUntilFirstActivation(TForm1& form)
{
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

void MainWindowFixture::setUpMainWindow()
{
    m_dir = std::make_unique<TempStartDir>();
    QVERIFY(m_dir->isValid());
    LoginSettings = TLoginSettings();
    RotationState = TRotationState();
    m_boxes = std::make_unique<MessageBoxRecorder>();
    m_browser = std::make_unique<BrowserRecorder>();
}

void MainWindowFixture::tearDownMainWindow()
{
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
    m_form.reset();
    m_browser.reset();
    m_boxes.reset();
    m_dir.reset();
}

void MainWindowFixture::createWindows()
{
    m_form = std::make_unique<TForm1>();
    Form1 = m_form.get();
    Form2 = new TForm2(m_form.get());
    Form3 = new TForm3(m_form.get());
}

void MainWindowFixture::showAndActivate()
{
    QVERIFY(showUntilFirstActivation(*m_form));
}

ModalCloser::ModalCloser(Observer observer) : m_observer(std::move(observer))
{
    QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        titles.append(modal->windowTitle());
        if (m_observer)
            m_observer(modal);
        modal->close();
    });
    m_poll.start(10);
}
