// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Save never writes over what it did not read: when the message file or the
// window's keys of the settings file changed on disk since the window read
// them (another window's Save, a text editor writing in place or replacing
// the file), Save asks, keeps the file unless told otherwise, and asks again
// at the next Save until the window's own text is written. The settings
// dialog's Save does the same for its keys; neither Save takes the other's
// keys for a change. A real box is driven once: its buttons and Escape.

#include "DialogTestHelpers.h"
#include "MainWindowFixture.h"
#include "TestMain.h"
#include "Unit1.h"
#include "Unit2.h"
#include "gui/SaveConflict.h"
#include "settings/MessageFile.h"
#include "settings/Paths.h"
#include "settings/SettingsFile.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace {

const QByteArray ReadMessages = "one\r\ntwo\r\n";
const QByteArray TheirMessages = "theirs\r\n";

enum class Writer
{
    AnotherWindow,   // a second main window's Save on the same folder
    EditorInPlace,   // a program that writes into the file
    EditorReplacing, // a program that writes a new file and renames it over the old one
};

// A program of its own writes the file, as a text editor does.
bool editorWrites(const QString& path, const QByteArray& bytes, bool replacing)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    Q_UNUSED(bytes);
    Q_UNUSED(replacing);
    return false;
#else
    const QString script =
        replacing ? QStringLiteral("printf %s \"$2\" > \"$1.new\" && mv \"$1.new\" \"$1\"")
                  : QStringLiteral("printf %s \"$2\" > \"$1\"");
    QProcess editor;
    editor.start(QStringLiteral("sh"), {QStringLiteral("-c"), script, QStringLiteral("sh"), path,
                                        QString::fromLatin1(bytes)});
    return editor.waitForFinished(20000) && editor.exitStatus() == QProcess::NormalExit &&
           editor.exitCode() == 0;
#endif
}

} // namespace

class TestSaveConflict final : public QObject, private MainWindowFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { tearDownMainWindow(); }

    void aChangedMessageFileIsKeptUnlessChosen_data();
    void aChangedMessageFileIsKeptUnlessChosen();
    void changedRunSettingsAreKeptUnlessChosen();
    void whatLosesNothingIsNoConflict_data();
    void whatLosesNothingIsNoConflict();
    void theDialogsKeysAreCheckedTheSameWay();
    void theRealBoxKeepsTheFileOnEscape();

private:
    // The window's text, different from what it read.
    void editList() { m_form->Memo1->setPlainText(QStringLiteral("mine")); }
    bool writeAsSecond(Writer writer, const QString& path, const QByteArray& bytes);
};

void TestSaveConflict::init()
{
    setUpMainWindow();
    writeBytes(SettingsPath(), settingsFileText("5 minutes", "0"));
    writeBytes(MessagesPath(), ReadMessages);
    QVERIFY(show());
    QCOMPARE(m_boxes->texts, QStringList());
}

bool TestSaveConflict::writeAsSecond(Writer writer, const QString& path, const QByteArray& bytes)
{
    switch (writer) {
    case Writer::AnotherWindow: {
        // Opened after this one, on the same folder: it reads the file as it is now.
        ProgramState state;
        TForm1 other(state);
        if (!showUntilFirstActivation(other))
            return false;
        if (path == MessagesPath())
            other.Memo1->setPlainText(
                QString::fromLatin1(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        else
            other.ComboBox1->setCurrentIndex(0);
        other.Button1Click();
        return true;
    }
    case Writer::EditorInPlace:
        return editorWrites(path, bytes, false);
    case Writer::EditorReplacing:
        return editorWrites(path, bytes, true);
    }
    return false;
}

void TestSaveConflict::aChangedMessageFileIsKeptUnlessChosen_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::newRow("another window") << Writer::AnotherWindow;
    QTest::newRow("an editor writing in place") << Writer::EditorInPlace;
    QTest::newRow("an editor replacing the file") << Writer::EditorReplacing;
}

void TestSaveConflict::aChangedMessageFileIsKeptUnlessChosen()
{
    QFETCH(Writer, writer);
#ifdef Q_OS_WIN
    if (writer != Writer::AnotherWindow)
        QSKIP("the editor is played by sh");
#endif
    editList();
    QVERIFY(writeAsSecond(writer, MessagesPath(), TheirMessages));
    QCOMPARE(readBytes(MessagesPath()), TheirMessages);

    // Kept: the file as the other wrote it; the settings, unchanged, saved.
    m_form->ComboBox1->setCurrentIndex(3);
    {
        SaveConflictAnswers keep(false);
        m_form->Button1Click();
        QCOMPARE(keep.questions, QStringList{SaveConflict::questionText(
                                     QDir::toNativeSeparators(MessagesPath()),
                                     QStringLiteral("this window's message list"))});
    }
    QCOMPARE(readBytes(MessagesPath()), TheirMessages);
    QCOMPARE(loadRunSettings().Interval, QStringLiteral("10 minutes"));

    // Still not read: asked again; written over once the user says so.
    {
        SaveConflictAnswers write(true);
        m_form->Button1Click();
        QCOMPARE(write.questions.size(), 1);
    }
    QCOMPARE(readBytes(MessagesPath()), QByteArray("mine"));

    // What the window wrote is what it read now: no question.
    {
        SaveConflictAnswers none(false);
        m_form->Memo1->setPlainText(QStringLiteral("mine again"));
        m_form->Button1Click();
        QCOMPARE(none.questions, QStringList());
    }
    QCOMPARE(readBytes(MessagesPath()), QByteArray("mine again"));
    QCOMPARE(m_boxes->texts, QStringList());
}

void TestSaveConflict::changedRunSettingsAreKeptUnlessChosen()
{
    editList();
    m_form->ComboBox1->setCurrentIndex(3);
    QVERIFY(writeAsSecond(Writer::AnotherWindow, SettingsPath(), {}));
    QCOMPARE(loadRunSettings().Interval, QStringLiteral("1 minute"));
    {
        SaveConflictAnswers keep(false);
        m_form->Button1Click();
        QCOMPARE(keep.questions, QStringList{SaveConflict::questionText(
                                     QDir::toNativeSeparators(SettingsPath()),
                                     QStringLiteral("this window's interval and mode"))});
    }
    // The other's interval stays; the message list, unchanged on disk, is saved.
    QCOMPARE(loadRunSettings().Interval, QStringLiteral("1 minute"));
    QCOMPARE(readBytes(MessagesPath()), QByteArray("mine"));
    {
        SaveConflictAnswers write(true);
        m_form->Button1Click();
        QCOMPARE(write.questions.size(), 1);
    }
    QCOMPARE(loadRunSettings().Interval, QStringLiteral("10 minutes"));
}

enum class Harmless
{
    Touched,         // the same bytes written again
    MovedAway,       // the user moved it away so that Save writes a new one
    LoginKeyChanged, // the settings dialog's keys, which the main window's Save keeps
};

void TestSaveConflict::whatLosesNothingIsNoConflict_data()
{
    QTest::addColumn<Harmless>("change");
    QTest::newRow("the message file written again unchanged") << Harmless::Touched;
    QTest::newRow("the message file moved away") << Harmless::MovedAway;
    QTest::newRow("the server address changed") << Harmless::LoginKeyChanged;
}

void TestSaveConflict::whatLosesNothingIsNoConflict()
{
    QFETCH(Harmless, change);
    editList();
    switch (change) {
    case Harmless::Touched:
        writeBytes(MessagesPath(), ReadMessages);
        break;
    case Harmless::MovedAway:
        QVERIFY(QFile::rename(MessagesPath(), MessagesPath() + QStringLiteral(".old")));
        break;
    case Harmless::LoginKeyChanged:
        writeBytes(SettingsPath(), settingsFileText("5 minutes", "0", "192.0.2.7"));
        break;
    }
    SaveConflictAnswers none(false);
    m_form->Button1Click();
    QCOMPARE(none.questions, QStringList());
    QCOMPARE(readBytes(MessagesPath()), QByteArray("mine"));
    QCOMPARE(loadLoginSettings().HostIP, change == Harmless::LoginKeyChanged
                                             ? QStringLiteral("192.0.2.7")
                                             : QStringLiteral("10.1.2.3"));
}

void TestSaveConflict::theDialogsKeysAreCheckedTheSameWay()
{
    TForm2& dialog = settingsDialog();
    const auto saveInDialog = [&](const QString& host) {
        WhenModal act(&dialog, [&] {
            retype(dialog.Edit1, host);
            dialog.Button1Click();
        });
        m_form->Settings1Click();
        return act.acted();
    };

    // The main window's keys changed meanwhile: no question, and they stay.
    writeBytes(SettingsPath(), settingsFileText("1 minute", "1"));
    {
        SaveConflictAnswers none(false);
        QVERIFY(saveInDialog(QStringLiteral("192.0.2.1")));
        QCOMPARE(none.questions, QStringList());
    }
    QCOMPARE(loadLoginSettings().HostIP, QStringLiteral("192.0.2.1"));
    QCOMPARE(loadRunSettings().Interval, QStringLiteral("1 minute"));

    // Its own keys changed while it was open: asked; kept, the dialog stays
    // open with what was typed (closed here by the helper, as Cancel).
    SaveConflictAnswers keep(false);
    WhenModal act(&dialog, [&] {
        writeBytes(SettingsPath(), settingsFileText("1 minute", "1", "198.51.100.9"));
        retype(dialog.Edit1, QStringLiteral("192.0.2.2"));
        dialog.Button1Click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.Edit1->text(), QStringLiteral("192.0.2.2"));
        dialog.reject();
    });
    m_form->Settings1Click();
    QVERIFY(act.acted());
    QCOMPARE(keep.questions, QStringList{SaveConflict::questionText(
                                 QDir::toNativeSeparators(SettingsPath()),
                                 QStringLiteral("this dialog's server address and port"))});
    QCOMPARE(loadLoginSettings().HostIP, QStringLiteral("198.51.100.9"));
}

void TestSaveConflict::theRealBoxKeepsTheFileOnEscape()
{
    editList();
    writeBytes(MessagesPath(), TheirMessages);
    QStringList buttons;
    QString text;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        text = box->text();
        for (QAbstractButton* button : box->buttons())
            buttons << button->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    poll.start(10);
    m_form->Button1Click();
    QCOMPARE(text, SaveConflict::questionText(QDir::toNativeSeparators(MessagesPath()),
                                              QStringLiteral("this window's message list")));
    buttons.sort();
    QStringList expected{SaveConflict::keepButtonText(), SaveConflict::writeButtonText()};
    expected.sort();
    QCOMPARE(buttons, expected);
    QCOMPARE(readBytes(MessagesPath()), TheirMessages);
}

VB_TEST_MAIN(TestSaveConflict)
#include "tst_saveconflict.moc"
