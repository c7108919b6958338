// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One window per folder: with the real program's window open on a folder, a
// second window there says so and does not open, this process's claim is
// refused the same way, also where it reaches the folder another way (a link,
// a bind mount, a session with another runtime directory or none), a claim
// left by a window that was killed or a lock file spoiled in any way is taken
// over, another user can neither hold nor read the claim, and --headless
// beside the window runs and says so.

#include "GuiSeams.h"
#include "HeadlessProgram.h"
#include "MessageBoxRecorder.h"
#include "TempStartDir.h"
#include "TestMain.h"
#include "files/DirectoryClaim.h"
#include "gui/WindowClaim.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

namespace {

// The uid and gid of the user whom the tests use as another local user.
constexpr int OtherUser = 65534; // nobody, nogroup

// Why another user cannot be played here; empty where it can.
QString whyNoOtherUser()
{
#ifdef Q_OS_UNIX
    if (::geteuid() != 0)
        return QStringLiteral("acting as another user needs root");
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        return QStringLiteral("setpriv (util-linux) is not installed");
    return {};
#else
    return QStringLiteral("another local user is played with POSIX ids");
#endif
}

// A command line run as the other user.
QStringList asOtherUser(const QStringList& command)
{
    return QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(OtherUser),
                       QStringLiteral("--regid=%1").arg(OtherUser),
                       QStringLiteral("--clear-groups"), QStringLiteral("--")} +
           command;
}

#ifdef Q_OS_UNIX
// Runs a command as the other user; true when it succeeds.
bool otherUserRuns(const QStringList& command)
{
    QProcess process;
    const QStringList line = asOtherUser(command);
    process.start(line.constFirst(), line.mid(1));
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}
#endif

// How the real window is started.
struct WindowStart
{
    bool asOtherUser = false;
    // The session's runtime directory: a directory of its own, or none at all.
    enum class Runtime
    {
        Inherited,
        OwnDirectory,
        None
    } runtime = Runtime::Inherited;
};

// The real program's window, offscreen, in the folder.
class RealWindow
{
public:
    explicit RealWindow(const QString& directory, const WindowStart& how = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        switch (how.runtime) {
        case WindowStart::Runtime::Inherited:
            break;
        case WindowStart::Runtime::OwnDirectory:
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
            break;
        case WindowStart::Runtime::None:
            environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            break;
        }
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(directory);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        if (how.asOtherUser) {
            const QStringList line = asOtherUser({QStringLiteral(VB_PROGRAM)});
            m_process.start(line.constFirst(), line.mid(1));
        } else {
            m_process.start(QStringLiteral(VB_PROGRAM), QStringList());
        }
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
    QTemporaryDir m_runtime;
    QProcess m_process;
    QByteArray m_log;
};

#ifdef Q_OS_LINUX
// The folder bound onto a second, empty directory: two paths, one folder. Root only.
class BindMount
{
public:
    explicit BindMount(const QString& folder)
    {
        if (::geteuid() != 0) {
            m_whyNot = QStringLiteral("a bind mount needs root");
            return;
        }
        if (::mount(QFile::encodeName(folder).constData(),
                    QFile::encodeName(m_target.path()).constData(), nullptr, MS_BIND,
                    nullptr) != 0) {
            m_whyNot = QStringLiteral("mount --bind failed: %1")
                           .arg(QString::fromLocal8Bit(strerror(errno)));
            return;
        }
        m_mounted = true;
    }
    ~BindMount()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_target.path()).constData(), MNT_DETACH);
    }
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;

    QString path() const { return m_mounted ? m_target.path() : QString(); }
    QString whyNot() const { return m_whyNot; }

private:
    QTemporaryDir m_target;
    QString m_whyNot;
    bool m_mounted = false;
};
#endif

#ifdef Q_OS_UNIX
// The mode bits of a file or directory.
int modeOf(const QString& path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}
#endif

} // namespace

class TestWindowClaim final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_dir.reset(); }

    void aSecondWindowOnTheFolderDoesNotOpen();
    void theSameFolderAnotherWayIsOneClaim_data();
    void theSameFolderAnotherWayIsOneClaim();
    void aKilledWindowsClaimIsTakenOver();
    void aSpoiledLockNeverKeepsAWindowFromOpening_data();
    void aSpoiledLockNeverKeepsAWindowFromOpening();
    void anotherUserCanNeitherHoldNorReadTheClaim();
    void claimsWhereOthersCanGoAreNotUsed_data();
    void claimsWhereOthersCanGoAreNotUsed();
    void headlessBesideAWindowRunsAndSaysSo();
    void headlessLooksWithoutMakingAClaimsFolder();
    void anotherFolderIsNoObstacle();

private:
    QString dir() const { return m_dir->path(); }
    // The claim is whole once its lock file names the window's process: the file
    // is made first and written after, and a window killed in between leaves a
    // lock that names nobody.
    bool waitForClaim(RealWindow& window) { return waitForClaimAt(window, dir()); }
    // The same where the window reaches the folder by path. A window started
    // through setpriv runs as the process setpriv became, under the same id.
    static bool waitForClaimAt(RealWindow& window, const QString& path)
    {
        if (!window.process().waitForStarted(10000))
            return false;
        const QByteArray pid = QByteArray::number(window.process().processId());
        return QTest::qWaitFor(
            [&] {
                QFile lock(DirectoryClaim::lockPath(path));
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

enum class Way
{
    Link,
    BindMount,
    OwnRuntimeDirectory,
    NoRuntimeDirectory
};

void TestWindowClaim::theSameFolderAnotherWayIsOneClaim_data()
{
    QTest::addColumn<Way>("way");
    QTest::newRow("a link to it") << Way::Link;
    QTest::newRow("a bind mount") << Way::BindMount;
    QTest::newRow("a session with a runtime directory of its own") << Way::OwnRuntimeDirectory;
    QTest::newRow("a session without a runtime directory") << Way::NoRuntimeDirectory;
}

void TestWindowClaim::theSameFolderAnotherWayIsOneClaim()
{
    QFETCH(Way, way);
    WindowStart how;
    if (way == Way::OwnRuntimeDirectory)
        how.runtime = WindowStart::Runtime::OwnDirectory;
    if (way == Way::NoRuntimeDirectory)
        how.runtime = WindowStart::Runtime::None;
    RealWindow first(dir(), how);
    QVERIFY(waitForClaim(first));

    // The path this process takes to the folder.
    QString other = dir();
    const QTemporaryDir links;
#ifdef Q_OS_LINUX
    const BindMount bound(dir());
#endif
    switch (way) {
    case Way::Link:
#ifdef Q_OS_WIN
        QSKIP("QFile::link makes a shortcut file on Windows, which no path goes through");
#endif
        other = links.filePath(QStringLiteral("link"));
        if (!QFile::link(dir(), other) || !QFileInfo(other).isSymLink())
            QSKIP("no symbolic links here");
        break;
    case Way::BindMount:
#ifdef Q_OS_LINUX
        if (bound.path().isEmpty())
            QSKIP(qPrintable(bound.whyNot()));
        other = bound.path();
        break;
#else
        QSKIP("bind mounts are Linux's");
#endif
    case Way::OwnRuntimeDirectory:
    case Way::NoRuntimeDirectory:
        break;
    }
    QCOMPARE(DirectoryClaim::lockPath(other), DirectoryClaim::lockPath(dir()));
    QVERIFY(DirectoryClaim::heldByAnother(other));
    MessageBoxRecorder boxes;
    DirectoryClaim claim(other);
    QVERIFY(!claimWindowDirectory(claim, other));
    QCOMPARE(boxes.texts, QStringList{directoryInUseText(other)});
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

enum class Spoiled
{
    Garbage,
    RunningProcessId,
    Directory,
    LinkElsewhere,
    OtherUsersFile,
    Unreadable,
    NamedPipe
};

void TestWindowClaim::aSpoiledLockNeverKeepsAWindowFromOpening_data()
{
    QTest::addColumn<Spoiled>("spoiled");
    QTest::newRow("garbage") << Spoiled::Garbage;
    QTest::newRow("a running process's id") << Spoiled::RunningProcessId;
    QTest::newRow("a directory") << Spoiled::Directory;
    QTest::newRow("a link elsewhere") << Spoiled::LinkElsewhere;
    QTest::newRow("another user's file") << Spoiled::OtherUsersFile;
    QTest::newRow("unreadable") << Spoiled::Unreadable;
    QTest::newRow("a named pipe") << Spoiled::NamedPipe;
}

void TestWindowClaim::aSpoiledLockNeverKeepsAWindowFromOpening()
{
    QFETCH(Spoiled, spoiled);
    const QString lock = DirectoryClaim::lockPath(dir());
    QVERIFY(!lock.isEmpty());
    // A folder made after another was removed may get its number on the disk,
    // and so its lock path, from which a killed window's lock file may be left.
    QFile::remove(lock);
    const QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("target"));
    switch (spoiled) {
    case Spoiled::Garbage:
        writeBytes(lock, QByteArray("\xff\x00garbage\n\n\n", 12));
        break;
    case Spoiled::RunningProcessId:
        writeBytes(lock, QByteArray::number(QCoreApplication::applicationPid()) + "\n" +
                             QSysInfo::machineHostName().toUtf8() + "\nVaskelBellcast\n");
        break;
    case Spoiled::Directory:
        QVERIFY(QDir().mkpath(lock));
        break;
    case Spoiled::LinkElsewhere:
        writeBytes(target, "kept");
        if (!QFile::link(target, lock))
            QSKIP("no symbolic links here");
        break;
    case Spoiled::OtherUsersFile:
#ifdef Q_OS_UNIX
        if (::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        writeBytes(lock, "1\n");
        QVERIFY(::chown(QFile::encodeName(lock).constData(), OtherUser, OtherUser) == 0);
        break;
#else
        QSKIP("file owners are POSIX ids here");
#endif
    case Spoiled::NamedPipe:
#ifdef Q_OS_UNIX
        QVERIFY(::mkfifo(QFile::encodeName(lock).constData(), 0600) == 0);
        break;
#else
        QSKIP("named pipes in a folder are POSIX's");
#endif
    case Spoiled::Unreadable:
        writeBytes(lock, "1\n");
#ifdef Q_OS_WIN
        // Windows has no unreadable mode here: read-only, which no lock can be written to.
        QVERIFY(QFile::setPermissions(lock, QFileDevice::ReadOwner));
#else
        QVERIFY(QFile::setPermissions(lock, QFileDevice::Permissions()));
#endif
        break;
    }

    {
        MessageBoxRecorder boxes;
        DirectoryClaim claim(dir());
        QVERIFY(claimWindowDirectory(claim, dir()));
        QCOMPARE(boxes.texts, QStringList());
        QVERIFY(DirectoryClaim::heldByAnother(dir()));
        // What is there now is this process's own lock, for nobody else.
        const QFileInfo info(lock);
        QVERIFY(info.isFile() && !info.isSymLink());
        QCOMPARE(readBytes(lock).trimmed(), QByteArray::number(QCoreApplication::applicationPid()));
#ifdef Q_OS_UNIX
        QCOMPARE(modeOf(lock), 0600);
        QCOMPARE(modeOf(QFileInfo(lock).path()), 0700);
        QCOMPARE(int(info.ownerId()), int(::geteuid()));
#endif
    }
    if (spoiled == Spoiled::LinkElsewhere)
        QCOMPARE(readBytes(target), QByteArray("kept"));
    // Given back: the next window takes it.
    QVERIFY(!QFile::exists(lock));
    DirectoryClaim next(dir());
    QCOMPARE(next.take(), DirectoryClaim::Result::Taken);
}

void TestWindowClaim::anotherUserCanNeitherHoldNorReadTheClaim()
{
    if (const QString why = whyNoOtherUser(); !why.isEmpty())
        QSKIP(qPrintable(why));
#ifdef Q_OS_UNIX
    // A folder the other user may use as well: that user's window there first,
    // its claim in its own directory (it has no home: in /tmp).
    const QString theirClaims = QStringLiteral("/tmp/vaskel-bellcast-%1").arg(OtherUser);
    QDir(theirClaims).removeRecursively();
    const auto cleanUp = qScopeGuard([&] { QDir(theirClaims).removeRecursively(); });
    QVERIFY(::chmod(QFile::encodeName(dir()).constData(), 0777) == 0);
    RealWindow theirs(dir(), WindowStart{.asOtherUser = true});
    QVERIFY(theirs.process().waitForStarted(10000));
    const QByteArray theirPid = QByteArray::number(theirs.process().processId());
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QStringList locks = QDir(theirClaims).entryList({QStringLiteral("*.lock")});
            return locks.size() == 1 &&
                   readBytes(QDir(theirClaims).filePath(locks.constFirst())).trimmed() == theirPid;
        }(),
        20000);
    QCOMPARE(modeOf(theirClaims), 0700);

    // It keeps nobody of this user from the folder.
    RealWindow mine(dir());
    QVERIFY(waitForClaim(mine));
    QCOMPARE(theirs.process().state(), QProcess::Running);

    // This user's claim is out of the other's reach: not to read, not to list,
    // not to add to or replace.
    const QString lock = DirectoryClaim::lockPath(dir());
    const QString claims = QFileInfo(lock).path();
    QCOMPARE(modeOf(claims), 0700);
    QCOMPARE(modeOf(lock), 0600);
    QVERIFY(!otherUserRuns({QStringLiteral("cat"), lock}));
    QVERIFY(!otherUserRuns({QStringLiteral("ls"), claims}));
    QVERIFY(!otherUserRuns({QStringLiteral("touch"), claims + QStringLiteral("/planted.lock")}));
    QVERIFY(!otherUserRuns({QStringLiteral("rm"), QStringLiteral("-f"), lock}));
    QVERIFY(QFile::exists(lock));
    QCOMPARE(mine.process().state(), QProcess::Running);
#endif
}

void TestWindowClaim::claimsWhereOthersCanGoAreNotUsed_data()
{
    QTest::addColumn<bool>("openToOthers");
    QTest::addColumn<QString>("reason");
    QTest::newRow("open to other users") << true << QStringLiteral("is open to other users");
    QTest::newRow("made by another user") << false << QStringLiteral("belongs to another user");
}

void TestWindowClaim::claimsWhereOthersCanGoAreNotUsed()
{
    if (const QString why = whyNoOtherUser(); !why.isEmpty())
        QSKIP(qPrintable(why));
#ifdef Q_OS_UNIX
    QFETCH(bool, openToOthers);
    QFETCH(QString, reason);
    // The other user has no home of its own, so its claims lie in /tmp, where
    // anyone may have made the directory first.
    const QString claims = QStringLiteral("/tmp/vaskel-bellcast-%1").arg(OtherUser);
    QDir(claims).removeRecursively();
    QVERIFY(QDir().mkdir(claims));
    const auto cleanUp = qScopeGuard([&] { QDir(claims).removeRecursively(); });
    if (openToOthers) {
        QVERIFY(::chown(QFile::encodeName(claims).constData(), OtherUser, OtherUser) == 0);
        QVERIFY(::chmod(QFile::encodeName(claims).constData(), 0777) == 0);
    } else {
        QVERIFY(::chmod(QFile::encodeName(claims).constData(), 0700) == 0);
    }
    QVERIFY(::chmod(QFile::encodeName(dir()).constData(), 0777) == 0);

    // The window opens all the same, saying why it could not tell.
    RealWindow window(dir(), WindowStart{.asOtherUser = true});
    QVERIFY(window.process().waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(
        window.log().contains(QStringLiteral("Cannot tell whether another window is open on")),
        20000);
    QVERIFY2(window.log().contains(reason), qPrintable(window.log()));
    QCOMPARE(window.process().state(), QProcess::Running);
    QCOMPARE(QDir(claims).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
#endif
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

void TestWindowClaim::headlessLooksWithoutMakingAClaimsFolder()
{
    if (const QString why = whyNoOtherUser(); !why.isEmpty())
        QSKIP(qPrintable(why));
#ifdef Q_OS_UNIX
    // A service's user that never had a window: no claims folder of its own.
    const QString claims = QStringLiteral("/tmp/vaskel-bellcast-%1").arg(OtherUser);
    QDir(claims).removeRecursively();
    QVERIFY(::chmod(QFile::encodeName(dir()).constData(), 0777) == 0);
    QProcess headless;
    headless.setWorkingDirectory(dir());
    headless.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList line =
        asOtherUser({QStringLiteral(VB_PROGRAM), QStringLiteral("--headless")});
    headless.start(line.constFirst(), line.mid(1));
    // No console on port 1: it ends with 69, having looked for a window.
    QVERIFY(headless.waitForFinished(30000));
    QCOMPARE(headless.exitCode(), 69);
    QVERIFY(!QFileInfo::exists(claims));
#endif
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
