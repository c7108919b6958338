// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Saves that meet a real write failure: a file-size limit (the path a full disk
// takes, with EFBIG instead of ENOSPC), a full tmpfs, a directory in the way, a
// rename that the system refuses. Each must leave the old file byte for byte
// and no temporary file beside it, and say "Cannot write <file>: <reason>".

#include "ErrorOf.h"
#include "FileFaults.h"
#include "MainWindowFixture.h"
#include "TempStartDir.h"
#include "TestMain.h"
#include "Unit1.h"
#include "settings/MessageFile.h"
#include "settings/Paths.h"
#include "settings/SettingsFile.h"

#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace {

const QString SettingsName = QStringLiteral("VaskelBellcast.ini");
const QString MessagesName = QStringLiteral("VaskelBellcast_Messages.txt");
const QByteArray OldSettings = "[Login]\r\nHost-IP=10.0.0.1\r\nRCON-Port=4711\r\n"
                               "[Bellcast]\r\nInterval=1 minute\r\nMulti=1\r\n";
const QByteArray OldMessages = "old first\r\nold second";

enum class Fault
{
    SizeLimitZero,   // nothing can be written at all
    SizeLimitMidway, // the first bytes go out, the rest fails
    FullTmpfs,
    DirectoryInTheWay,
    RenameRefused, // the target is a mount point: rename(2) fails with EBUSY
};

enum class Target
{
    Settings,
    Messages
};

// Binds a file onto itself, which makes it a mount point: renaming another file
// over it fails, while it keeps its content. Root only.
class MountPoint
{
public:
    explicit MountPoint(const QString& path) : m_path(QFile::encodeName(path))
    {
#ifdef Q_OS_LINUX
        m_active = ::geteuid() == 0 &&
                   ::mount(m_path.constData(), m_path.constData(), nullptr, MS_BIND, nullptr) == 0;
#endif
    }
    ~MountPoint()
    {
#ifdef Q_OS_LINUX
        if (m_active)
            ::umount2(m_path.constData(), MNT_DETACH);
#endif
    }
    MountPoint(const MountPoint&) = delete;
    MountPoint& operator=(const MountPoint&) = delete;
    bool isActive() const
    {
        return m_active;
    }

private:
    QByteArray m_path;
    bool m_active = false;
};

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Target)

class TestSaveFaults final : public QObject
{
    Q_OBJECT
private slots:
    void aFailedSaveKeepsTheOldFile_data();
    void aFailedSaveKeepsTheOldFile();
    void mainWindowSaveOnAFullDisk_data();
    void mainWindowSaveOnAFullDisk();
};

void TestSaveFaults::aFailedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<Target>("target");
    QTest::addColumn<QString>("reason");

    const struct
    {
        const char* name;
        Fault fault;
        const char* reason;
    } faults[] = {
        {"size limit 0", Fault::SizeLimitZero, "File too large"},
        {"size limit midway", Fault::SizeLimitMidway, "File too large"},
        {"full tmpfs", Fault::FullTmpfs, "No space left on device"},
        {"directory in the way", Fault::DirectoryInTheWay, "directory"},
        {"rename refused", Fault::RenameRefused, "busy"},
    };
    for (const auto& fault : faults) {
        QTest::addRow("%s, settings", fault.name)
            << fault.fault << Target::Settings << QString::fromLatin1(fault.reason);
        QTest::addRow("%s, messages", fault.name)
            << fault.fault << Target::Messages << QString::fromLatin1(fault.reason);
    }
}

void TestSaveFaults::aFailedSaveKeepsTheOldFile()
{
    QFETCH(Fault, fault);
    QFETCH(Target, target);
    QFETCH(QString, reason);

    TempStartDir dir;
    FullTmpfs tmpfs;
    if (fault == Fault::FullTmpfs) {
        if (!tmpfs.isActive())
            QSKIP(qPrintable(tmpfs.whyInactive()));
        setStartDir(tmpfs.path());
        tmpfs.free();
    }
    const QString path = target == Target::Settings ? SettingsPath() : MessagesPath();
    const QByteArray old = target == Target::Settings ? OldSettings : OldMessages;
    if (fault == Fault::DirectoryInTheWay)
        QVERIFY(QDir().mkdir(path));
    else
        writeBytes(path, old);
    if (fault == Fault::FullTmpfs)
        QVERIFY(tmpfs.fill());
    const QStringList entriesBefore = directoryEntries(StartDir());

    // Larger than the old file, so a size limit between them falls midway.
    const auto save = [target] {
        if (target == Target::Settings)
            saveRunSettings({QStringLiteral("10 minutes ").repeated(20), false});
        else
            saveMessages(QStringLiteral("new message\n").repeated(50));
    };
    QString error;
    {
        const qint64 limit = fault == Fault::SizeLimitMidway ? old.size() / 2 : 0;
        std::optional<FileSizeLimit> sizeLimit;
        if (fault == Fault::SizeLimitZero || fault == Fault::SizeLimitMidway) {
            sizeLimit.emplace(limit);
            if (!sizeLimit->isActive())
                QSKIP("no file-size limit on this system");
        }
        std::optional<MountPoint> mountPoint;
        if (fault == Fault::RenameRefused) {
            mountPoint.emplace(path);
            if (!mountPoint->isActive())
                QSKIP("making a mount point needs root");
        }
        error = errorOf(save);
    }

    const QString expected = QStringLiteral("Cannot write %1: ").arg(path);
    QVERIFY2(error.startsWith(expected), qPrintable(error));
    QVERIFY2(error.contains(reason, Qt::CaseInsensitive), qPrintable(error));
    if (fault == Fault::DirectoryInTheWay)
        QVERIFY(directoryEntries(path).isEmpty());
    else
        QCOMPARE(readBytes(path), old);
    // No temporary file left beside it.
    QCOMPARE(directoryEntries(StartDir()), entriesBefore);
}

void TestSaveFaults::mainWindowSaveOnAFullDisk_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("settingsWritten");

    QTest::newRow("size limit 0: the settings fail, the messages are not tried")
        << Fault::SizeLimitZero << false;
    QTest::newRow("size limit above the settings: the messages fail")
        << Fault::SizeLimitMidway << true;
    QTest::newRow("full tmpfs") << Fault::FullTmpfs << false;
}

void TestSaveFaults::mainWindowSaveOnAFullDisk()
{
    QFETCH(Fault, fault);
    QFETCH(bool, settingsWritten);

    MainWindowFixture window(MainWindowOptions{.dialogs = false});
    FullTmpfs tmpfs;
    if (fault == Fault::FullTmpfs) {
        if (!tmpfs.isActive())
            QSKIP(qPrintable(tmpfs.whyInactive()));
        setStartDir(tmpfs.path());
        tmpfs.free();
    }
    writeBytes(SettingsPath(), OldSettings);
    writeBytes(MessagesPath(), OldMessages);
    QVERIFY(window.show());
    TForm1* form = window.form();
    form->ComboBox1->setCurrentIndex(4);
    form->Memo1->setPlainText(
        QStringLiteral("a new message that is much longer than the old list\n").repeated(20));
    if (fault == Fault::FullTmpfs)
        QVERIFY(tmpfs.fill());
    const QStringList entriesBefore = directoryEntries(StartDir());

    {
        // A limit of 200 bytes leaves room for the settings file but not for
        // the message list.
        std::optional<FileSizeLimit> limit;
        if (fault != Fault::FullTmpfs) {
            limit.emplace(fault == Fault::SizeLimitMidway ? 200 : 0);
            if (!limit->isActive())
                QSKIP("no file-size limit on this system");
        }
        QTest::mouseClick(form->Button1, Qt::LeftButton);
    }

    const QString failed = settingsWritten ? MessagesPath() : SettingsPath();
    QCOMPARE(window.boxes().texts.size(), 1);
    QVERIFY2(
        window.boxes().texts.first().startsWith(QStringLiteral("Cannot write %1: ").arg(failed)),
        qPrintable(window.boxes().texts.first()));
    QCOMPARE(readBytes(MessagesPath()), OldMessages);
    if (settingsWritten)
        QCOMPARE(loadRunSettings().Interval, QStringLiteral("15 minutes"));
    else
        QCOMPARE(readBytes(SettingsPath()), OldSettings);
    QCOMPARE(directoryEntries(StartDir()), entriesBefore);
}

VB_TEST_MAIN(TestSaveFaults)
#include "tst_savefaults.moc"
