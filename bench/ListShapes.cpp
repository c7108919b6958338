// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a message list of 4 MiB, the largest the program reads, costs the
// program without a window, in every shape: line ends only (with one line to
// send), one-letter lines, numbered lines, one block of words, 40-letter
// lines. The real program is started with --headless against a port where
// nothing listens, so it reads and lays out the list, tries to log in once and
// ends; measured are its wall time from start to end and its peak resident
// memory (the system's count of the process, wait4). Linux only.

#include "BenchSupport.h"
#include "Benchmarks.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#ifndef VB_PROGRAM
#error "VB_PROGRAM must name the program's executable"
#endif

namespace {

constexpr qint64 FileSize = qint64{4} * 1024 * 1024;
constexpr double GoalSeconds = 1.0;
constexpr double GoalMib = 100.0;

struct Shape
{
    const char* name;
    QByteArray bytes;
};

QByteArray numberedLines()
{
    QByteArray bytes;
    for (int i = 0; bytes.size() < FileSize - 16; ++i)
        bytes += QByteArray::number(i) + '\n';
    return bytes;
}

QList<Shape> shapes()
{
    const QByteArray last = "the only line\n";
    return {
        {"line ends only, one line to send", QByteArray(FileSize - last.size(), '\n') + last},
        {"one-letter lines", QByteArray("a\n").repeated(FileSize / 2)},
        {"numbered lines", numberedLines()},
        {"one block of words", QByteArray("word ").repeated(FileSize / 5)},
        {"40-letter lines", QByteArray(QByteArray(39, 'x') + '\n').repeated(FileSize / 40)},
    };
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

struct Outcome
{
    double seconds = 0;
    double peakMib = 0;
};

#ifdef Q_OS_LINUX
Outcome runProgram(const QString& directory)
{
    const QByteArray program = VB_PROGRAM;
    const QByteArray dir = QFile::encodeName(directory);
    QElapsedTimer clock;
    clock.start();
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("cannot fork");
    if (child == 0) {
        // Its log is not measured: away with it.
        const int null = ::open("/dev/null", O_WRONLY);
        if (::chdir(dir.constData()) != 0 || null < 0 || ::dup2(null, STDERR_FILENO) < 0)
            ::_exit(127);
        ::execl(program.constData(), program.constData(), "--headless", "--password-file",
                "password", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child)
        throw std::runtime_error("cannot wait for the program");
    Outcome outcome;
    outcome.seconds = double(clock.nsecsElapsed()) / 1e9;
    outcome.peakMib = double(usage.ru_maxrss) / 1024.0; // KiB on Linux
    return outcome;
}
#endif

} // namespace

using namespace Bench;

int runListShapes()
{
#ifdef Q_OS_LINUX
    QTemporaryDir dir;
    if (!dir.isValid())
        throw std::runtime_error("no temporary directory");
    writeFile(dir.filePath(QStringLiteral("VaskelBellcast.ini")),
              "[Login]\r\nHost-IP=127.0.0.1\r\nRCON-Port=1\r\n[Bellcast]\r\nInterval=15 "
              "minutes\r\nMulti=0\r\n");
    writeFile(dir.filePath(QStringLiteral("password")), "pw\n");
    QFile::setPermissions(dir.filePath(QStringLiteral("password")),
                          QFile::ReadOwner | QFile::WriteOwner);

    printHeading(QStringLiteral("A 4 MiB message list in --headless: start to end, peak memory"));
    for (const Shape& shape : shapes()) {
        writeFile(dir.filePath(QStringLiteral("VaskelBellcast_Messages.txt")), shape.bytes);
        Outcome worst;
        for (int run = 0; run < 3; ++run) {
            const Outcome outcome = runProgram(dir.path());
            worst.seconds = std::max(worst.seconds, outcome.seconds);
            worst.peakMib = std::max(worst.peakMib, outcome.peakMib);
        }
        printDetail(QStringLiteral("%1: %2 s, %3 MiB peak (the slowest and largest of 3 runs)")
                        .arg(QString::fromLatin1(shape.name))
                        .arg(worst.seconds, 0, 'f', 2)
                        .arg(worst.peakMib, 0, 'f', 1));
        printRow(
            QStringLiteral("4 MiB list, %1: start to end").arg(QString::fromLatin1(shape.name)),
            QStringLiteral("%1 s, %2 MiB")
                .arg(worst.seconds, 0, 'f', 2)
                .arg(worst.peakMib, 0, 'f', 0),
            QStringLiteral("%1 s, %2 MiB").arg(GoalSeconds).arg(GoalMib),
            ratio(worst.seconds / GoalSeconds), QStringLiteral("under both"),
            worst.seconds < GoalSeconds && worst.peakMib < GoalMib);
    }
    return 0;
#else
    printDetail(QStringLiteral("lists: Linux only"));
    return 0;
#endif
}
