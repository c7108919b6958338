// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TempStartDir.h"
#include "system/Logging.h"
#include "system/ServiceLog.h"

#include <QRegularExpression>
#include <QTest>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The log lines on stderr: category, level word and text; a time stamp of our
// own only where stderr is not the journal, which is told by JOURNAL_STREAM
// naming the very file stderr is open on.
class TestServiceLog final : public QObject
{
    Q_OBJECT
private slots:
    void journalStreamMustNameStderr_data();
    void journalStreamMustNameStderr();
    void linesOnStderr_data();
    void linesOnStderr();
};

namespace {

// Points stderr at a file for as long as it lives, with Qt's own message
// handler (which writes to stderr) in place of the test framework's.
class CapturedStderr
{
public:
    // The duplicate keeps the old stderr reachable while its descriptor number is lent to the
    // file. Installing a null handler brings back Qt's default one and returns the handler it
    // replaced, which the destructor needs.
    explicit CapturedStderr(const QString& path)
        : m_path(path), m_savedStderr(::dup(STDERR_FILENO)),
          m_testHandler(qInstallMessageHandler(nullptr))
    {
        // Output still buffered belongs to the old stderr and has to leave before the descriptor
        // is switched.
        std::fflush(stderr);
        const int file = ::open(QFile::encodeName(path).constData(),
                                O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(file, STDERR_FILENO);
        ::close(file);
    }
    ~CapturedStderr()
    {
        // The same order in reverse: the last captured text must reach the file before stderr
        // points elsewhere again.
        std::fflush(stderr);
        ::dup2(m_savedStderr, STDERR_FILENO);
        ::close(m_savedStderr);
        qInstallMessageHandler(m_testHandler);
        // Handler and pattern are global to the process, so both are reset to keep one row's
        // format out of the next.
        qSetMessagePattern(QString());
    }
    // A copy would restore stderr and close the saved descriptor a second time.
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;

    // The value systemd would set for this stderr: device and inode in decimal with a colon
    // between, such as 64:12345. It is valid only while the capture lives, since it asks the open
    // descriptor.
    QByteArray journalStream() const
    {
        struct stat status = {};
        ::fstat(STDERR_FILENO, &status);
        return QByteArray::number(quint64(status.st_dev)) + ':' +
               QByteArray::number(quint64(status.st_ino));
    }
    QByteArray text() const
    {
        // The file is read by its path while stderr still writes to it, so buffered text has to be
        // flushed first.
        std::fflush(stderr);
        return readBytes(m_path);
    }

private:
    QString m_path;
    int m_savedStderr;
    QtMessageHandler m_testHandler;
};

} // namespace

void TestServiceLog::journalStreamMustNameStderr_data()
{
    QTest::addColumn<QByteArray>("journalStream");
    QTest::addColumn<bool>("isJournal");

    QTest::newRow("device and inode of stderr") << QByteArray("64:12345") << true;
    QTest::newRow("another inode") << QByteArray("64:12346") << false;
    QTest::newRow("another device") << QByteArray("65:12345") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("no colon") << QByteArray("6412345") << false;
    // Begins with the matching pair, so reading just the first two numbers would wrongly accept
    // it.
    QTest::newRow("three fields") << QByteArray("64:12345:1") << false;
    QTest::newRow("not numbers") << QByteArray("sixty-four:12345") << false;
    QTest::newRow("negative") << QByteArray("-64:12345") << false;
}

void TestServiceLog::journalStreamMustNameStderr()
{
    QFETCH(QByteArray, journalStream);
    QFETCH(bool, isJournal);
    // Device and inode are passed in as plain numbers, so these rows need no real stream.
    QCOMPARE(journalStreamNames(journalStream, 64, 12345), isJournal);
}

void TestServiceLog::linesOnStderr_data()
{
    QTest::addColumn<int>("journal");       // 0 not set, 1 names stderr, 2 names another file
    QTest::addColumn<QStringList>("heads"); // what starts the warning, error and info line

    // Date and time down to milliseconds. The space at the end belongs to the stamp, as the
    // category follows directly.
    const QString stamp = QStringLiteral(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )");
    QTest::newRow("terminal or file") << 0 << QStringList{stamp, stamp, stamp};
    // Syslog priorities that the journal takes from the start of a line: 4 is warning, 3 error, 6
    // info. The journal records the time itself, so no stamp is expected.
    QTest::newRow("journal") << 1
                             << QStringList{QStringLiteral("<4>"), QStringLiteral("<3>"),
                                            QStringLiteral("<6>")};
    // Inherited from a service by a child whose stderr goes elsewhere.
    QTest::newRow("journal variable for another stream") << 2 << QStringList{stamp, stamp, stamp};
}

void TestServiceLog::linesOnStderr()
{
    QFETCH(int, journal);
    QFETCH(QStringList, heads);

    const TempStartDir dir;
    // Kept apart from the value, because qgetenv returns an empty array both for an unset and for
    // an empty variable.
    const bool patternWasSet = qEnvironmentVariableIsSet("QT_MESSAGE_PATTERN");
    const QByteArray previousPattern = qgetenv("QT_MESSAGE_PATTERN");
    // Qt prefers this variable to a pattern set in code, so a value from the caller's environment
    // would hide the format under test.
    qunsetenv("QT_MESSAGE_PATTERN");
    // Lives outside the block, so that stderr is restored before the comparison and a failure is
    // reported on the real stream.
    QByteArray lines;
    {
        const CapturedStderr captured(dir.filePath(QStringLiteral("stderr.txt")));
        // Decided after the capture has begun, because row 1 needs the device and inode of the
        // captured file.
        if (journal == 0)
            qunsetenv("JOURNAL_STREAM");
        else
            qputenv("JOURNAL_STREAM", journal == 1 ? captured.journalStream() : "1:2");
        // Comes after both stderr and the variable are in place, since together they decide the
        // format.
        installServiceLogFormat();
        qCWarning(lcConsole, "127.0.0.1:6711 refused the connection");
        qCCritical(lcRun, "the run stopped");
        qCInfo(lcRun, "line 1 of 2 (12 characters)");
        // Has no counterpart in the expected text, so the comparison fails if it is printed.
        qCDebug(lcRun, "not shown by default");
        lines = captured.text();
    }
    qunsetenv("JOURNAL_STREAM");
    if (patternWasSet)
        qputenv("QT_MESSAGE_PATTERN", previousPattern);

    // Each head stands before its own line. The info line carries no level word, unlike the
    // warning and the error.
    const QString expected =
        heads[0] +
        QStringLiteral(R"(vaskel\.console: warning: 127\.0\.0\.1:6711 refused the connection\n)") +
        heads[1] + QStringLiteral(R"(vaskel\.run: error: the run stopped\n)") + heads[2] +
        QStringLiteral(R"(vaskel\.run: line 1 of 2 \(12 characters\)\n)");
    // Anchored at both ends: an extra line, a doubled stamp or a missing line break fails, not
    // only wrong text.
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(expected))
                 .match(QString::fromUtf8(lines))
                 .hasMatch(),
             lines.constData());
}

QTEST_GUILESS_MAIN(TestServiceLog)
#include "tst_servicelog.moc"
