// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Saves whose flush to disk fails. On a network or FUSE home directory, or a
// failing disk, the bytes are taken into the cache and the error shows only at
// the flush; no such fault can be made here, so the cases run in a child
// process with a preloaded flush that fails with EIO (support/FailingFlush.cpp).
// A failed flush of the new file is a failed save: the old files stay as they
// were, nothing is left beside them, and the user reads one "Cannot write".

#include "MainWindowFixture.h"
#include "TestMain.h"
#include "Unit1.h"
#include "settings/Paths.h"
#include "settings/SettingsFile.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>

class TestFlushFaults final : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void withAFailingFlush_data();
    void withAFailingFlush();

    void saveWhenTheFileFlushFails();
    void saveWhenTheDirectoryFlushFails();
};

namespace {

const char* const ChildVariable = "VB_FAILING_FLUSH";
const QByteArray OldSettings = "[Login]\r\nHost-IP=10.0.0.1\r\nRCON-Port=4711\r\n"
                               "[Bellcast]\r\nInterval=1 minute\r\nMulti=1\r\n";
const QByteArray OldMessages = "old first\r\nold second";

QString inChild()
{
    return qEnvironmentVariable(ChildVariable);
}

// The window with both files saved before, then changed, then Save pressed.
void pressSaveOnChangedWindow(MainWindowFixture& window)
{
    writeBytes(SettingsPath(), OldSettings);
    writeBytes(MessagesPath(), OldMessages);
    QVERIFY(window.show());
    TForm1* form = window.form();
    form->ComboBox1->setCurrentIndex(4);
    form->Memo1->setPlainText(QStringLiteral("new first\nnew second"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
}

} // namespace

void TestFlushFaults::init()
{
    const bool parentCase = QTest::currentTestFunction() == QLatin1String("withAFailingFlush");
    if (parentCase == !inChild().isEmpty())
        QSKIP(parentCase ? "the child process runs the cases" : "runs in a child process");
}

void TestFlushFaults::withAFailingFlush_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("testCase");

    QTest::newRow("file") << "file"
                          << "saveWhenTheFileFlushFails";
    QTest::newRow("directory") << "directory"
                               << "saveWhenTheDirectoryFlushFails";
}

void TestFlushFaults::withAFailingFlush()
{
    QFETCH(QString, failing);
    QFETCH(QString, testCase);
#ifndef VB_FAILING_FLUSH_SHIM
    QSKIP("the failing flush is preloaded on Linux only");
#else
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VB_FAILING_FLUSH_SHIM));
    environment.insert(QString::fromLatin1(ChildVariable), failing);
    // A sanitizer build wants its run-time first; the shim only replaces two calls.
    const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       asan + (asan.isEmpty() ? "" : ":") + "verify_asan_link_order=0");
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {testCase});
    QVERIFY(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("PASS   : TestFlushFaults::%1()").arg(testCase)),
             qPrintable(output));
#endif
}

void TestFlushFaults::saveWhenTheFileFlushFails()
{
    MainWindowFixture window(MainWindowOptions{.dialogs = false});
    const QStringList entriesBefore = {QStringLiteral("VaskelBellcast.ini"),
                                       QStringLiteral("VaskelBellcast_Messages.txt")};
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Cannot write .*VaskelBellcast.ini")));
    pressSaveOnChangedWindow(window);
    if (QTest::currentTestFailed())
        return;

    // The settings file comes first and fails; the message file is not tried.
    QCOMPARE(window.boxes().texts,
             QStringList{QStringLiteral("Cannot write %1: %2")
                             .arg(SettingsPath(), QString::fromLocal8Bit(std::strerror(EIO)))});
    QCOMPARE(readBytes(SettingsPath()), OldSettings);
    QCOMPARE(readBytes(MessagesPath()), OldMessages);
    QCOMPARE(directoryEntries(StartDir()), entriesBefore);
    // The window stays usable: Save can be pressed again.
    QVERIFY(window.form()->Button1->isEnabled());
}

void TestFlushFaults::saveWhenTheDirectoryFlushFails()
{
    // The new files are flushed and in place when the folder's flush fails: the
    // save has happened, and only the log can say the folder may lag behind.
    MainWindowFixture window(MainWindowOptions{.dialogs = false});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                           "^Saved .*VaskelBellcast.ini but could not flush")));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral(
                             "^Saved .*VaskelBellcast_Messages.txt but could not flush")));
    pressSaveOnChangedWindow(window);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(window.boxes().texts.isEmpty());
    QCOMPARE(loadRunSettings().Interval, QStringLiteral("15 minutes"));
    QCOMPARE(readBytes(MessagesPath()), QByteArray("new first\r\nnew second"));
}

VB_TEST_MAIN(TestFlushFaults)
#include "tst_flushfaults.moc"
