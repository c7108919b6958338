// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The message file as the real program without a window reads it: a file it
// cannot read whole is named in the log at start and at every reload, and
// only what was read goes out.

#include "HeadlessProgram.h"
#include "PracticeConsole.h"
#include "TempStartDir.h"
#include "TestMain.h"

#include <memory>

namespace {

const QString Password = QStringLiteral("Pw-26-messages");
const QString NoChoice = QStringLiteral("none"); // no interval label: 5000 ms
constexpr int FirstTickMs = 5000;
constexpr int Slack = 4000;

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
    QVERIFY(server.waitForSays(2, FirstTickMs + Slack));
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

VB_TEST_MAIN(TestHeadlessMessages)
#include "tst_headlessmessages.moc"
