// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Closing the main window with edits that were not saved asks whether to save
// them; with nothing changed since the last load or Save it closes at once.

#include "GuiSeams.h"
#include "MainWindowFixture.h"
#include "PracticeConsole.h"
#include "TestMain.h"
#include "Unit1.h"
#include "gui/UnsavedEdits.h"
#include "settings/MessageFile.h"
#include "settings/Paths.h"
#include "settings/SettingsFile.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

// Answers the next question with one of its buttons once it is the modal
// window, as the user does, and keeps what it asked.
class AnswerQuestion
{
public:
    explicit AnswerQuestion(QMessageBox::StandardButton answer) : m_answer(answer)
    {
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            m_poll.stop();
            asked.append(box->text());
            if (QAbstractButton* button = box->button(m_answer))
                button->click();
            else
                box->reject();
        });
        m_poll.start(10);
    }

    QStringList asked;

private:
    QMessageBox::StandardButton m_answer;
    QTimer m_poll;
};

const QByteArray LoadedMessages = "first line\r\nsecond line";

} // namespace

class TestUnsavedClose final : public QObject, private MainWindowFixture
{
    Q_OBJECT
private slots:
    void init()
    {
        setUpMainWindow({.dialogs = false});
        writeBytes(SettingsPath(), settingsFileText("1 minute", "0"));
        writeBytes(MessagesPath(), LoadedMessages);
    }
    void cleanup() { tearDownMainWindow(); }

    void unchangedClosesWithoutAsking_data();
    void unchangedClosesWithoutAsking();
    void changedAsks_data();
    void changedAsks();
    void failedSaveKeepsTheWindowOpen();
    void closeDuringAPassAsksAfterItsLastLine();
};

void TestUnsavedClose::unchangedClosesWithoutAsking_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("nothing edited") << "nothing";
    QTest::newRow("edited and saved") << "save";
    QTest::newRow("edited back as loaded") << "back";
}

void TestUnsavedClose::unchangedClosesWithoutAsking()
{
    QFETCH(QString, before);
    QVERIFY(show());
    TForm1& form = *m_form;
    if (before != QLatin1String("nothing")) {
        form.Memo1->moveCursor(QTextCursor::End);
        QTest::keyClicks(form.Memo1, QStringLiteral("!"));
        form.CheckBox1->click();
    }
    if (before == QLatin1String("save"))
        form.Button1Click();
    if (before == QLatin1String("back")) {
        QTest::keyClick(form.Memo1, Qt::Key_Backspace);
        form.CheckBox1->click();
    }

    const AnswerQuestion answer(QMessageBox::Cancel);
    QVERIFY(form.close());
    QVERIFY(answer.asked.isEmpty());
    QVERIFY(m_boxes->texts.isEmpty());
}

void TestUnsavedClose::changedAsks_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("answer");

    for (const char* edit : {"list", "interval", "mode"}) {
        QTest::addRow("%s, Save", edit) << edit << int(QMessageBox::Save);
        QTest::addRow("%s, Discard", edit) << edit << int(QMessageBox::Discard);
        QTest::addRow("%s, Cancel", edit) << edit << int(QMessageBox::Cancel);
    }
}

void TestUnsavedClose::changedAsks()
{
    QFETCH(QString, edit);
    QFETCH(int, answer);
    QVERIFY(show());
    TForm1& form = *m_form;
    if (edit == QLatin1String("list")) {
        form.Memo1->moveCursor(QTextCursor::End);
        QTest::keyClick(form.Memo1, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(form.Memo1, QStringLiteral("typed line"));
    } else if (edit == QLatin1String("interval")) {
        form.ComboBox1->setCurrentIndex(3);
    } else {
        form.CheckBox1->click();
    }
    const QString edited = form.Memo1->toPlainText();

    const AnswerQuestion answering{QMessageBox::StandardButton(answer)};
    const bool closed = form.close();

    QCOMPARE(answering.asked, QStringList{unsavedEditsText()});
    QCOMPARE(closed, answer != QMessageBox::Cancel);
    QCOMPARE(form.isVisible(), answer == QMessageBox::Cancel);
    // The window keeps what was typed whatever the answer.
    QCOMPARE(form.Memo1->toPlainText(), edited);
    QVERIFY(m_boxes->texts.isEmpty());

    const RunSettings saved = loadRunSettings();
    if (answer == QMessageBox::Save) {
        // As the Save button saves.
        QCOMPARE(loadMessages().value_or(QString()), edited);
        QCOMPARE(saved.Interval, form.ComboBox1->currentText());
        QCOMPARE(saved.Multi, form.CheckBox1->isChecked());
    } else {
        QCOMPARE(readBytes(MessagesPath()), LoadedMessages);
        QCOMPARE(saved.Interval, QStringLiteral("1 minute"));
        QCOMPARE(saved.Multi, false);
    }

    if (answer == QMessageBox::Cancel) {
        // Still unsaved: the next close asks again.
        const AnswerQuestion again(QMessageBox::Discard);
        QVERIFY(form.close());
        QCOMPARE(again.asked.size(), 1);
    }
}

void TestUnsavedClose::failedSaveKeepsTheWindowOpen()
{
    // A directory where the message file should be: it cannot be read at start
    // (reported then) nor written by Save.
    QVERIFY(QFile::remove(MessagesPath()));
    QVERIFY(QDir(StartDir()).mkdir(QStringLiteral("VaskelBellcast_Messages.txt")));
    QVERIFY(show());
    QCOMPARE(m_boxes->texts.size(), 1);
    TForm1& form = *m_form;
    QTest::keyClicks(form.Memo1, QStringLiteral("not lost"));

    const AnswerQuestion answering(QMessageBox::Save);
    QVERIFY(!form.close());

    QCOMPARE(answering.asked.size(), 1);
    QCOMPARE(m_boxes->texts.size(), 2); // the failed write's report
    QVERIFY(form.isVisible());
    QCOMPARE(form.Memo1->toPlainText(), QStringLiteral("not lost"));
}

void TestUnsavedClose::closeDuringAPassAsksAfterItsLastLine()
{
    // Short pauses, long enough for the close to come in the first of them.
    const ScopedMultiLinePause pause(std::chrono::milliseconds(100));
    PracticeConsole server;
    QVERIFY(server.start({}, QStringLiteral("pw")));
    QVERIFY(show());
    TForm1& form = *m_form;
    m_state.LoginSettings.HostIP = QStringLiteral("127.0.0.1");
    m_state.LoginSettings.RconPort = QString::number(server.port());
    m_state.LoginSettings.RconPassword = QStringLiteral("pw");
    form.CheckBox1->setChecked(true);
    form.Memo1->setPlainText(QStringLiteral("one\ntwo\nthree"));
    form.Button2Click(); // Start
    QVERIFY(form.isRunning());

    const AnswerQuestion answering(QMessageBox::Discard);
    // The close comes in the pause after the first line, as a click on the close box would.
    QTimer::singleShot(0, &form, [&form] { form.close(); });
    form.Timer1Timer();

    // Nothing was asked while the pass was sending (the question would have
    // been answered in its pauses), and the pass sent every line.
    QVERIFY(answering.asked.isEmpty());
    QVERIFY(form.isVisible());
    QTRY_COMPARE(server.says(), (QStringList{"one", "two", "three"}));
    QTRY_COMPARE(answering.asked, QStringList{unsavedEditsText()});
    QTRY_VERIFY(!form.isVisible());
}

VB_TEST_MAIN(TestUnsavedClose)
#include "tst_unsavedclose.moc"
