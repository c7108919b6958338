// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SettingsDialogFixture.h"

#include "Unit1.h"
#include "Unit2.h"
#include "gui/ProgramState.h"
#include "settings/PasswordLoader.h"
#include "settings/Paths.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

// Prepares and dismantles the globals a settings dialog test runs against, and turns login
// settings, dialog fields and the settings file into string lists that tests can compare.
QStringList fieldsOf(const TLoginSettings& settings)
{
    return {settings.HostIP, settings.RconPort, settings.RconPassword};
}

QStringList fieldsOf(const TForm2& dialog)
{
    return {dialog.Edit1->text(), dialog.Edit2->text(), dialog.Edit3->text()};
}

QStringList defaultLoginFields()
{
    return {QStringLiteral("127.0.0.1"), QStringLiteral("6711"), QString()};
}

void retype(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    // Typing an empty text sends no keys, so without this key the old value would stay.
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

QStringList settingsFileLines()
{
    QFile file(SettingsPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    // A final line break yields a last empty entry: "a\r\nb\r\n" gives "a", "b" and "". An empty
    // file gives one empty string, a missing one an empty list.
    for (const QByteArray& line : file.readAll().split('\n'))
        lines << QString::fromLocal8Bit(line.trimmed());
    return lines;
}

void SettingsDialogFixture::setUpSettingsDialog()
{
    m_boxes.clear();
    resetStoreUnreadableNotice();
    m_recordBoxes = std::make_unique<ScopedMessageBoxInterceptor>(
        [this](const QString& text) { m_boxes << text; });
    m_store = FakeSecretStore();
    m_useStore = std::make_unique<ScopedPasswordStore>(m_store);
    m_dir = std::make_unique<TempStartDir>();
    QVERIFY(m_dir->isValid());
    LoginSettings = TLoginSettings{};
    // Construction reads the login settings, so the start directory and the store must be in place
    // by now.
    m_mainWindow = std::make_unique<TForm1>();
    Form1 = m_mainWindow.get();
}

void SettingsDialogFixture::tearDownSettingsDialog()
{
    Form1 = nullptr;
    // Destroyed before the directory, whose reset puts the previous StartDir() back.
    m_mainWindow.reset();
    m_recordBoxes.reset();
    m_dir.reset();
    m_useStore.reset();
}
