// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings file and the message file are read only when they are regular
// files of a bounded size. A FIFO, /dev/zero behind a symbolic link, a directory
// or an oversized file is reported by name and read as missing, and never
// waited for: the program's start must not hang on one.

#include "ErrorOf.h"
#include "MainWindowFixture.h"
#include "TempStartDir.h"
#include "TestMain.h"
#include "Unit1.h"
#include "settings/MessageFile.h"
#include "settings/Paths.h"
#include "settings/SettingsFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <atomic>
#include <chrono>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/sysmacros.h>
#endif

namespace {

enum class Kind
{
    Fifo,
    DevZero,
    Directory,
    Oversized
};

const QByteArray Settings = "[Bellcast]\r\nInterval=1 minute\r\nMulti=1\r\n";
constexpr qint64 MaxSettingsBytes = 1024 * 1024;

// Puts the thing of the given kind at the path; false where the system cannot.
bool place(Kind kind, const QString& path, qint64 oversize)
{
    switch (kind) {
    case Kind::Fifo:
#ifdef Q_OS_UNIX
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
#else
        return false;
#endif
    case Kind::DevZero:
        return QFileInfo::exists(QStringLiteral("/dev/zero")) &&
               QFile::link(QStringLiteral("/dev/zero"), path);
    case Kind::Directory:
        return QDir().mkdir(path);
    case Kind::Oversized:
        writeBytes(path, Settings + QByteArray(oversize + 1 - Settings.size(), ';'));
        return true;
    }
    return false;
}

// Were a FIFO opened for reading with a blocking open, the test would hang until
// its time limit; this opens it for writing after a grace period, so such a
// read ends (and the test fails) in seconds instead.
class FifoUnblocker
{
public:
    explicit FifoUnblocker(const QString& path)
        : m_path(QFile::encodeName(path)), m_thread([this] { run(); })
    {}
    ~FifoUnblocker()
    {
        m_stop = true;
        m_thread.join();
    }
    FifoUnblocker(const FifoUnblocker&) = delete;
    FifoUnblocker& operator=(const FifoUnblocker&) = delete;

private:
    void run()
    {
        using namespace std::chrono_literals;
        for (int waited = 0; waited < 60 && !m_stop; ++waited)
            std::this_thread::sleep_for(50ms);
#ifdef Q_OS_UNIX
        while (!m_stop) {
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            std::this_thread::sleep_for(20ms);
        }
#endif
    }

    QByteArray m_path;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestBoundedReads final : public QObject
{
    Q_OBJECT
private slots:
    void unusableSettingsFileReadsAsMissing_data();
    void unusableSettingsFileReadsAsMissing();
    void unusableMessageFileIsReported_data();
    void unusableMessageFileIsReported();
    void aSaveNeverReplacesADevice();
    void aSettingsFileAtTheLimitIsRead();
    void startWithAnUnusableFileDoesNotHang_data();
    void startWithAnUnusableFileDoesNotHang();

private:
    void kinds();
};

void TestBoundedReads::kinds()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("FIFO") << Kind::Fifo << "not a regular file";
    QTest::newRow("/dev/zero through a link") << Kind::DevZero << "not a regular file";
    QTest::newRow("directory") << Kind::Directory << "not a regular file";
    QTest::newRow("oversized") << Kind::Oversized << "larger than";
}

void TestBoundedReads::unusableSettingsFileReadsAsMissing_data()
{
    kinds();
}

void TestBoundedReads::unusableSettingsFileReadsAsMissing()
{
    QFETCH(Kind, kind);
    QFETCH(QString, reason);

    TempStartDir dir;
    if (!place(kind, SettingsPath(), MaxSettingsBytes))
        QSKIP("this system cannot make one");
    FifoUnblocker unblocker(SettingsPath());

    const RunSettings run = loadRunSettings();
    QCOMPARE(run.Interval, QStringLiteral("15 minutes"));
    QCOMPARE(run.Multi, false);
    const std::optional<QString> problem = settingsFileReadProblem();
    QVERIFY(problem.has_value());
    QVERIFY2(problem->startsWith(QStringLiteral("Cannot read %1: ").arg(SettingsPath())),
             qPrintable(*problem));
    QVERIFY2(problem->contains(reason), qPrintable(*problem));

    // A save does not put a new file in place of something it could not read.
    const QString error = errorOf([] { saveRunSettings({QStringLiteral("3 minutes"), true}); });
    QVERIFY2(error.startsWith(QStringLiteral("Cannot write %1: ").arg(SettingsPath())),
             qPrintable(error));
    const QFileInfo after(SettingsPath());
    QCOMPARE(after.isFile(), kind == Kind::Oversized);
    QCOMPARE(after.isSymLink(), kind == Kind::DevZero);
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("VaskelBellcast.ini")});
}

void TestBoundedReads::unusableMessageFileIsReported_data()
{
    kinds();
}

void TestBoundedReads::unusableMessageFileIsReported()
{
    QFETCH(Kind, kind);
    QFETCH(QString, reason);

    TempStartDir dir;
    if (!place(kind, MessagesPath(), MaxMessagesFileSize))
        QSKIP("this system cannot make one");
    FifoUnblocker unblocker(MessagesPath());

    const QString error = errorOf([] { loadMessages(); });
    QVERIFY2(error.startsWith(QStringLiteral("Cannot read %1: ").arg(MessagesPath())),
             qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));

    // Save never replaces what it could not read: a FIFO, a directory, an
    // oversized file are left alone. (Saving through the link to /dev/zero is
    // not tried: were it to go wrong, as root it would replace the device itself.)
    if (kind == Kind::Oversized) {
        const QByteArray before = readBytes(MessagesPath());
        const QString saveError = errorOf([] { saveMessages(QStringLiteral("new")); });
        QVERIFY2(saveError.startsWith(QStringLiteral("Cannot write %1: ").arg(MessagesPath())),
                 qPrintable(saveError));
        QCOMPARE(readBytes(MessagesPath()), before);
    }
    if (kind == Kind::Fifo || kind == Kind::Directory) {
        const QString saveError = errorOf([] { saveMessages(QStringLiteral("new")); });
        QVERIFY2(saveError.startsWith(QStringLiteral("Cannot write %1: ").arg(MessagesPath())),
                 qPrintable(saveError));
        QVERIFY(!QFileInfo(MessagesPath()).isFile());
    }
}

void TestBoundedReads::aSaveNeverReplacesADevice()
{
#ifdef Q_OS_LINUX
    // A device of our own, behind a link, in place of the message file: the
    // same as a link to /dev/zero, without putting the real one at risk.
    TempStartDir dir;
    const QString device = dir.filePath(QStringLiteral("null-device"));
    if (::geteuid() != 0 ||
        ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
        QSKIP("making a device needs root");
    QVERIFY(QFile::link(device, MessagesPath()));

    const QString error = errorOf([] { saveMessages(QStringLiteral("new")); });
    QVERIFY2(error.startsWith(QStringLiteral("Cannot write %1: ").arg(MessagesPath())),
             qPrintable(error));
    QVERIFY(QFileInfo(MessagesPath()).isSymLink());
    struct stat status
    {
    };
    QVERIFY(::stat(QFile::encodeName(device).constData(), &status) == 0);
    QVERIFY(S_ISCHR(status.st_mode));
#else
    QSKIP("needs mknod");
#endif
}

void TestBoundedReads::aSettingsFileAtTheLimitIsRead()
{
    TempStartDir dir;
    const QByteArray tail = "\r\n[Bellcast]\r\nInterval=3 minutes\r\n";
    writeBytes(SettingsPath(), QByteArray(MaxSettingsBytes - tail.size(), ';') + tail);
    QCOMPARE(loadRunSettings().Interval, QStringLiteral("3 minutes"));
    QVERIFY(!settingsFileReadProblem().has_value());
}

void TestBoundedReads::startWithAnUnusableFileDoesNotHang_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("settingsFile"); // else the message file

    QTest::newRow("FIFO settings file") << Kind::Fifo << true;
    QTest::newRow("/dev/zero settings file") << Kind::DevZero << true;
    QTest::newRow("FIFO message file") << Kind::Fifo << false;
    QTest::newRow("/dev/zero message file") << Kind::DevZero << false;
}

void TestBoundedReads::startWithAnUnusableFileDoesNotHang()
{
    QFETCH(Kind, kind);
    QFETCH(bool, settingsFile);

    MainWindowFixture window(MainWindowOptions{.dialogs = false});
    const QString unusable = settingsFile ? SettingsPath() : MessagesPath();
    if (settingsFile)
        writeBytes(MessagesPath(), "first\r\nsecond");
    else
        writeBytes(SettingsPath(), Settings);
    if (!place(kind, unusable, 0))
        QSKIP("this system cannot make one");
    FifoUnblocker unblocker(unusable);

    // Construction reads the login settings; the first activation the rest.
    QVERIFY(window.show());
    TForm1* form = window.form();
    QCOMPARE(window.boxes().texts.size(), 1);
    QVERIFY2(
        window.boxes().texts.first().startsWith(QStringLiteral("Cannot read %1: ").arg(unusable)),
        qPrintable(window.boxes().texts.first()));
    if (settingsFile) {
        // Read as missing: the defaults, and the messages still load.
        QCOMPARE(window.state().LoginSettings.HostIP, QStringLiteral("127.0.0.1"));
        QCOMPARE(form->CheckBox1->isChecked(), false);
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("first\nsecond"));
    } else {
        QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("1 minute"));
        QCOMPARE(form->CheckBox1->isChecked(), true);
        QCOMPARE(form->Memo1->toPlainText(), QString());
    }
}

VB_TEST_MAIN(TestBoundedReads)
#include "tst_boundedreads.moc"
