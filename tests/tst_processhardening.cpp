// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the real program sets for its whole process at start, in the window and
// with --headless alike, read from the outside in /proc: SIGXFSZ ignored (a
// file-size limit is then a write error it reports, not a kill), a core size
// limit of 0 and the process non-dumpable (no crash dump can keep the console
// password). It is started with SIGXFSZ at its default action, as a shell
// started by a person would start it (a test runner may pass an ignore on).

#include "HeadlessProgram.h"
#include "PracticeConsole.h"
#include "TempStartDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_LINUX
#include <csignal>
#include <grp.h>
#include <unistd.h>
#endif

class TestProcessHardening final : public QObject
{
    Q_OBJECT
private slots:
    void startedProgramIsHardened_data();
    void startedProgramIsHardened();
};

namespace {

// The value of a "Name:" line of /proc/<pid>/status.
QString statusField(qint64 pid, const QString& name)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    const QString prefix = name + u':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix.toLatin1()))
            return QString::fromLatin1(line.mid(prefix.size())).trimmed();
    return {};
}

bool ignoresSignal(qint64 pid, int signalNumber)
{
    bool ok = false;
    const qulonglong ignored = statusField(pid, QStringLiteral("SigIgn")).toULongLong(&ok, 16);
    return ok && (ignored & (1ULL << (signalNumber - 1)));
}

// The soft and hard "Max core file size" of /proc/<pid>/limits.
QString coreLimits(qint64 pid)
{
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : limits.readAll().split('\n'))
        if (line.startsWith("Max core file size")) {
            const QStringList fields =
                QString::fromLatin1(line.mid(18)).split(u' ', Qt::SkipEmptyParts);
            return fields.mid(0, 2).join(u' ');
        }
    return {};
}

// A process that is not dumpable has the files of its /proc directory owned by
// root instead of by its own user.
bool markedNonDumpable(qint64 pid)
{
    const QString realUid = statusField(pid, QStringLiteral("Uid")).section(u'\t', 0, 0);
    const QFileInfo status(QStringLiteral("/proc/%1/status").arg(pid));
    return !realUid.isEmpty() && realUid != u"0" && status.ownerId() == 0;
}

} // namespace

void TestProcessHardening::startedProgramIsHardened_data()
{
    QTest::addColumn<bool>("headless");
    QTest::newRow("window") << false;
    QTest::newRow("--headless") << true;
}

void TestProcessHardening::startedProgramIsHardened()
{
    QFETCH(bool, headless);
#ifndef Q_OS_LINUX
    QSKIP("read from /proc, which Linux has");
#else
    // Run as a user other than root, or root's /proc directory would be root's
    // whether the process is dumpable or not: as root, the program runs as nobody.
    const bool asRoot = ::geteuid() == 0;
    constexpr uid_t Nobody = 65534;

    // nobody may not reach the build (a clone in root's home, mode 700): it runs
    // a copy in a folder of its own. The program needs no file beside it.
    QString programPath = QStringLiteral(VB_PROGRAM);
    QTemporaryDir programCopy;
    if (asRoot) {
        QVERIFY(programCopy.isValid());
        const auto everyoneRuns = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                  QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(programCopy.path(), everyoneRuns));
        programPath = programCopy.filePath(QStringLiteral("VaskelBellcast"));
        QVERIFY(QFile::copy(QStringLiteral(VB_PROGRAM), programPath));
        QVERIFY(QFile::setPermissions(programPath, everyoneRuns));
    }

    TempStartDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::ExeOther));
    // A practice console the program can log into, a legacy password key and
    // a message file: --headless logs in once at start and then waits a
    // quarter of an hour for its first tick, so once the console has seen the
    // login the program is alive by construction. (Without them it would end
    // at once, racing the checks below.) The window waits for the user.
    PracticeConsole server;
    QVERIFY(server.start({}, QStringLiteral("pw")));
    const auto otherCanRead = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther;
    writeBytes(dir.filePath(QStringLiteral("VaskelBellcast.ini")),
               settingsFileBytes(QString::number(server.port()), QStringLiteral("pw"),
                                 QStringLiteral("15 minutes"), false));
    QVERIFY(
        QFile::setPermissions(dir.filePath(QStringLiteral("VaskelBellcast.ini")), otherCanRead));
    writeBytes(dir.filePath(QStringLiteral("VaskelBellcast_Messages.txt")), "Welcome\r\n");
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("VaskelBellcast_Messages.txt")),
                                  otherCanRead));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                             "CREDENTIALS_DIRECTORY", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(dir.path());
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setChildProcessModifier([asRoot] {
        std::signal(SIGXFSZ, SIG_DFL);
        if (asRoot) {
            ::setgroups(0, nullptr);
            if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
                ::_exit(126);
        }
    });
    program.start(programPath,
                  headless ? QStringList{QStringLiteral("--headless")} : QStringList());
    QVERIFY(program.waitForStarted(10000));
    const qint64 pid = program.processId();

    // Set at the very start, long before the window shows or the service
    // logs in; looked at only once the program is known to be waiting.
    if (headless)
        QVERIFY2(server.waitForEvent(QStringLiteral("login ok"), 20000),
                 program.readAll().constData());
    else
        QTRY_VERIFY_WITH_TIMEOUT(
            program.state() != QProcess::Running || ignoresSignal(pid, SIGXFSZ), 20000);
    QVERIFY2(program.state() == QProcess::Running, program.readAll().constData());
    QVERIFY(ignoresSignal(pid, SIGXFSZ));
    QCOMPARE(coreLimits(pid), QStringLiteral("0 0"));
    QVERIFY2(markedNonDumpable(pid), "the program's /proc files are still its own user's");
    QVERIFY(program.state() == QProcess::Running);

    program.terminate();
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished(10000);
    }
#endif
}

QTEST_GUILESS_MAIN(TestProcessHardening)
#include "tst_processhardening.moc"
