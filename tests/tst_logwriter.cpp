// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The log's own writer (system/LogWriter.h) in this test process: what reaches
// stderr when it is a file, on Windows when it is a console window, read back
// from the window's screen, and when it is a file on a disk that fills up and
// later has room again.

#include "FileFaults.h"
#include "TempStartDir.h"
#include "system/LogWriter.h"
#include "system/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace std::chrono_literals;

namespace {

const QString Text =
    QStringLiteral("Gr\u00fc\u00dfe \u20ac 5, \u041f\u0440\u0438\u0432\u0435\u0442");

// The category and the text, nothing that changes from run to run.
void usePlainPattern()
{
    qSetMessagePattern(QStringLiteral("%{if-category}%{category}: %{endif}%{message}"));
}

} // namespace

class TestLogWriter final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fileGetsUtf8WithoutByteOrderMark();
    void consoleWindowShowsEveryCharacter();
    void linesAFullDiskRefusedAreCountedOnceItHasRoom();
};

void TestLogWriter::initTestCase()
{
    // From here on, every log line of this process goes through the writer.
    LogWriter::install();
    usePlainPattern();
}

void TestLogWriter::fileGetsUtf8WithoutByteOrderMark()
{
    const TempStartDir dir;
    const QString path = dir.filePath(QStringLiteral("stderr.txt"));
    QVERIFY(std::freopen(QFile::encodeName(path).constData(), "w", stderr));
    qCInfo(lcRun).noquote() << Text;
    QVERIFY(LogWriter::flush(5s));
#ifdef Q_OS_WIN
    const QByteArray lineEnd = "\r\n";
#else
    const QByteArray lineEnd = "\n";
#endif
    QCOMPARE(readBytes(path), QByteArray("vaskel.run: ") + Text.toUtf8() + lineEnd);
}

void TestLogWriter::consoleWindowShowsEveryCharacter()
{
#ifndef Q_OS_WIN
    QSKIP("a console window is Windows'");
#else
    // A console of this process's own. No 8-bit code page of Windows holds
    // all of these characters (the Cyrillic ones are in no Western one, the
    // euro sign in no DOS one): only wide characters show every one.
    FreeConsole();
    QVERIFY(AllocConsole());
    SetConsoleOutputCP(437); // the US console's own, where a console has one
    QVERIFY(std::freopen("CONOUT$", "w", stderr));
    const HANDLE screen =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    QVERIFY(screen != INVALID_HANDLE_VALUE);
    CONSOLE_SCREEN_BUFFER_INFO before = {};
    if (!GetConsoleScreenBufferInfo(screen, &before)) {
        CloseHandle(screen);
        QSKIP("this console has no screen to read back (Wine without a display)");
    }

    qCInfo(lcRun).noquote() << Text;
    QVERIFY(LogWriter::flush(5s));

    const QString expected = QStringLiteral("vaskel.run: ") + Text;
    std::wstring shown(size_t(expected.size()), L' ');
    DWORD read = 0;
    QVERIFY(ReadConsoleOutputCharacterW(screen, shown.data(), DWORD(shown.size()),
                                        COORD{0, before.dwCursorPosition.Y}, &read));
    CloseHandle(screen);
    QCOMPARE(QString::fromWCharArray(shown.data(), qsizetype(read)), expected);
#endif
}

void TestLogWriter::linesAFullDiskRefusedAreCountedOnceItHasRoom()
{
    FullTmpfs tmpfs;
    if (!tmpfs.isActive())
        QSKIP(qPrintable(tmpfs.whyInactive()));
    // The file is made while there is room, empty, so not one byte of a line
    // fits once the disk is full.
    tmpfs.free();
    const QString path = QDir(tmpfs.path()).filePath(QStringLiteral("stderr.txt"));
    QVERIFY(std::freopen(QFile::encodeName(path).constData(), "w", stderr));
    QVERIFY(tmpfs.fill());

    for (int i = 1; i <= 3; ++i)
        qCInfo(lcRun).noquote() << "refused" << i;
    // Written means tried here: the disk refused all three.
    QVERIFY(LogWriter::flush(5s));
    QCOMPARE(QFileInfo(path).size(), 0);

    tmpfs.free();
    qCInfo(lcRun).noquote() << "room again";
    QVERIFY(LogWriter::flush(5s));
    QCOMPARE(readBytes(path),
             QByteArray("vaskel.log: Log lines lost while standard error took nothing: 3.\n"
                        "vaskel.run: room again\n"));
}

QTEST_GUILESS_MAIN(TestLogWriter)
#include "tst_logwriter.moc"
