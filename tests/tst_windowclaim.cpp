// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One window per folder: with the real program's window open on a folder, a
// second window there says so and does not open, this process's claim is
// refused the same way, a claim left by a window that was killed is taken
// over, and --headless beside the window runs and says so.

#include "GuiSeams.h"
#include "HeadlessProgram.h"
#include "MessageBoxRecorder.h"
#include "TempStartDir.h"
#include "TestMain.h"
#include "files/DirectoryClaim.h"
#include "gui/WindowClaim.h"

#include <QFile>
#include <QProcess>
#include <memory>

namespace {

// The real program's window, offscreen, in the folder.
class RealWindow
{
public:
    explicit RealWindow(const QString& directory)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(directory);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral(VB_PROGRAM), QStringList());
    }
    ~RealWindow()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    RealWindow(const RealWindow&) = delete;
    RealWindow& operator=(const RealWindow&) = delete;

    QProcess& process() { return m_process; }
    QString log()
    {
        m_log += m_process.readAll();
        return QString::fromLocal8Bit(m_log);
    }

private:
    QProcess m_process;
    QByteArray m_log;
};

} // namespace

class TestWindowClaim final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_dir.reset(); }

    void aSecondWindowOnTheFolderDoesNotOpen();
    void aKilledWindowsClaimIsTakenOver();
    void headlessBesideAWindowRunsAndSaysSo();
    void anotherFolderIsNoObstacle();

private:
    QString dir() const { return m_dir->path(); }
    // The claim is whole once its lock file names the window's process: the file
    // is made first and written after, and a window killed in between leaves a
    // lock that names nobody.
    bool waitForClaim(RealWindow& window)
    {
        if (!window.process().waitForStarted(10000))
            return false;
        const QByteArray pid = QByteArray::number(window.process().processId());
        return QTest::qWaitFor(
            [&] {
                QFile lock(DirectoryClaim::lockPath(dir()));
                return lock.open(QIODevice::ReadOnly) && lock.readLine().trimmed() == pid;
            },
            20000);
    }

    std::unique_ptr<TempStartDir> m_dir;
};

void TestWindowClaim::init()
{
    m_dir = std::make_unique<TempStartDir>();
    // A settings file, so no first-run dialog; port 1, where no console listens.
    writeBytes(m_dir->filePath(QStringLiteral("VaskelBellcast.ini")),
               settingsFileBytes(QStringLiteral("1"), QStringLiteral("pw"),
                                 QStringLiteral("15 minutes"), false));
    writeBytes(m_dir->filePath(QStringLiteral("VaskelBellcast_Messages.txt")), "hello\r\n");
}

void TestWindowClaim::aSecondWindowOnTheFolderDoesNotOpen()
{
    RealWindow first(dir());
    QVERIFY(waitForClaim(first));

    // This process, as the entry of a second window: one box naming the folder.
    {
        MessageBoxRecorder boxes;
        DirectoryClaim claim(dir());
        QVERIFY(!claimWindowDirectory(claim, dir()));
        QCOMPARE(boxes.texts, QStringList{directoryInUseText(dir())});
    }

    // A second real window says so in its log before its box (which it waits on).
    RealWindow second(dir());
    QVERIFY(second.process().waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(second.log().contains(QStringLiteral("Another window is open on")),
                             20000);
    QCOMPARE(first.process().state(), QProcess::Running);
}

void TestWindowClaim::aKilledWindowsClaimIsTakenOver()
{
    {
        RealWindow crashed(dir());
        QVERIFY(waitForClaim(crashed));
        crashed.process().kill();
        QVERIFY(crashed.process().waitForFinished(10000));
    }
    // Its lock is still there, left by a process that no longer runs. The
    // system lets go of a killed process's open files as it tears the process
    // down, which under Wine can come a moment after the process is reported
    // ended: until then the file cannot be taken over.
    QVERIFY(QFile::exists(DirectoryClaim::lockPath(dir())));
    QTRY_VERIFY_WITH_TIMEOUT(!DirectoryClaim::heldByAnother(dir()), 10000);
    MessageBoxRecorder boxes;
    DirectoryClaim claim(dir());
    QVERIFY(claimWindowDirectory(claim, dir()));
    QCOMPARE(boxes.texts, QStringList());
}

void TestWindowClaim::headlessBesideAWindowRunsAndSaysSo()
{
    RealWindow window(dir());
    QVERIFY(waitForClaim(window));
    HeadlessProgram headless{QStringLiteral(VB_PROGRAM)};
    QVERIFY(headless.start(dir()));
    // It reads the files and tries to log in (no console: 69), as beside no window.
    QVERIFY(headless.waitForFinished(30000));
    QCOMPARE(headless.exitCode(), 69);
    QCOMPARE(
        headless.logLines().filter(QStringLiteral("A window of Vaskel-Bellcast is open on")).size(),
        1);
    QCOMPARE(window.process().state(), QProcess::Running);
}

void TestWindowClaim::anotherFolderIsNoObstacle()
{
    RealWindow window(dir());
    QVERIFY(waitForClaim(window));
    TempStartDir other;
    QVERIFY(!DirectoryClaim::heldByAnother(other.path()));
    DirectoryClaim claim(other.path());
    QCOMPARE(claim.take(), DirectoryClaim::Result::Taken);
}

VB_TEST_MAIN(TestWindowClaim)
#include "tst_windowclaim.moc"
