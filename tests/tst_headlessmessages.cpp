// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The message file as the real program without a window reads it: a file it
// cannot read whole is named in the log at start and at every reload, and
// only what was read goes out.

#include "HeadlessProgram.h"
#include "PracticeConsole.h"
#include "TempStartDir.h"
#include "TestMain.h"
#include "settings/MessageFile.h"

#include <memory>

namespace {

const QString Password = QStringLiteral("Pw-26-messages");
const QString NoChoice = QStringLiteral("none"); // no interval label: 5000 ms

} // namespace

class TestHeadlessMessages final : public QObject
{
    Q_OBJECT
private slots:
#ifndef Q_OS_UNIX
    void initTestCase()
    {
        QSKIP("stopping and reloading by signal are POSIX only");
    }
#endif
    void aFileCutAtANulIsNamedAndItsPartSent();
    void emptyLinesAreNeverSent();
    void fourMebibytesOfLineEndsLoadAndStop();

private:
    static std::unique_ptr<HeadlessProgram> program()
    {
        return std::make_unique<HeadlessProgram>(QStringLiteral(VB_PROGRAM));
    }
};

void TestHeadlessMessages::aFileCutAtANulIsNamedAndItsPartSent()
{
    PracticeConsole server;
    QVERIFY(server.start({}, Password));
    TempStartDir dir;
    writeBytes(dir.filePath(QStringLiteral("VaskelBellcast.ini")),
               settingsFileBytes(QString::number(server.port()), Password, NoChoice, true));
    const QString messages = dir.filePath(QStringLiteral("VaskelBellcast_Messages.txt"));
    const QByteArray file("line one\r\nline\0 two\r\nline three\r\n", 33);
    writeBytes(messages, file);

    const auto headless = program();
    QVERIFY(headless->start(dir.path(), {QStringLiteral("--line-pause-ms=20")}));
    QVERIFY(server.waitForSays(2, FirstTickMs + TickSlackMs));
    const auto notices = [&] {
        return headless->logLines().filter(QStringLiteral("was not read whole"));
    };
    QCOMPARE(notices().size(), 1);
    QVERIFY2(notices().first().contains(messages), qPrintable(notices().first()));
    QVERIFY2(notices().first().contains(QStringLiteral("after its first 14 bytes")),
             qPrintable(notices().first()));

    // A reload reads it again and says so again, once.
    headless->hangUp();
    QTRY_COMPARE_WITH_TIMEOUT(notices().size(), 2, 5000);
    headless->terminate();
    QVERIFY(headless->waitForFinished(2000));
    QCOMPARE(headless->exitCode(), 0);
    QCOMPARE(server.says().mid(0, 2), (QStringList{"line one", "line"}));
    QCOMPARE(readBytes(messages), file);
}

void TestHeadlessMessages::emptyLinesAreNeverSent()
{
    PracticeConsole server;
    QVERIFY(server.start({}, Password));
    TempStartDir dir;
    writeBytes(dir.filePath(QStringLiteral("VaskelBellcast.ini")),
               settingsFileBytes(QString::number(server.port()), Password, NoChoice, true));
    writeBytes(dir.filePath(QStringLiteral("VaskelBellcast_Messages.txt")),
               "one\r\n\r\n   \r\n\xE2\x80\x8B\r\ntwo\r\n\r\n");

    const auto headless = program();
    QVERIFY(headless->start(dir.path(), {QStringLiteral("--line-pause-ms=20")}));
    QVERIFY(server.waitForSays(2, FirstTickMs + TickSlackMs));
    QTRY_VERIFY_WITH_TIMEOUT(
        !headless->logLines().filter(QStringLiteral("4 empty lines of 6 not sent")).isEmpty(),
        5000);
    headless->terminate();
    QVERIFY(headless->waitForFinished(2000));
    QCOMPARE(headless->exitCode(), 0);
    // Never a line that shows players nothing but "Server: ".
    QCOMPARE(server.says(), (QStringList{"one", "two"}));
}

void TestHeadlessMessages::fourMebibytesOfLineEndsLoadAndStop()
{
    // Four million empty lines and one to send, under the size limit: read and
    // laid out as any list, and a stop in the middle of a reload of them ends
    // the program.
    PracticeConsole server;
    QVERIFY(server.start({}, Password));
    TempStartDir dir;
    writeBytes(dir.filePath(QStringLiteral("VaskelBellcast.ini")),
               settingsFileBytes(QString::number(server.port()), Password,
                                 QStringLiteral("15 minutes"), false));
    const QByteArray last = "the only line\n";
    writeBytes(dir.filePath(QStringLiteral("VaskelBellcast_Messages.txt")),
               QByteArray(MaxMessagesFileSize - last.size(), '\n') + last);

    const auto headless = program();
    QVERIFY(headless->start(dir.path()));
    const auto logged = [&](const QString& text) {
        return headless->logLines().filter(text).size();
    };
    QTRY_COMPARE_WITH_TIMEOUT(logged(QStringLiteral("Logged in to")), 1, 60000);
    QCOMPARE(logged(QStringLiteral("Broadcasting 4194291 lines")), 1);

    headless->hangUp();
    headless->terminate();
    QVERIFY(headless->waitForFinished(10000));
    QVERIFY(headless->finishedNormally());
    QCOMPARE(headless->exitCode(), 0);
    QCOMPARE(server.says(), QStringList());
}

VB_TEST_MAIN(TestHeadlessMessages)
#include "tst_headlessmessages.moc"
