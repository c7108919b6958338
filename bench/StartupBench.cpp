// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up of the real program binary against a bare Qt Widgets window with
// the same controls and menu (the reference) and against one empty window (the
// floor Qt Widgets itself sets), all started the same way: from a directory with
// a settings file (so no first-run dialog), with the start-up probe plugin
// loaded into them, one after another in turns so that a change of load falls
// on all alike. Offscreen, or on the X display the benchmark is given (with a
// window manager that has a tray, bench/with-tray-display.sh). Measured from
// just before the process is started to the first window's first paint being
// finished, and resident memory half a second later (VB_BENCH_SETTLE_MS=3000
// takes it three seconds later instead: the steady state, after the
// background work of the start, such as the password read, is done).

#include "BenchSupport.h"
#include "Benchmarks.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <stdexcept>

#ifndef VB_PROGRAM
#error "VB_PROGRAM must name the program's executable"
#endif
#ifndef VB_MINIMAL_WINDOW
#error "VB_MINIMAL_WINDOW must name the minimal window executable"
#endif
#ifndef VB_BARE_CONTROLS_WINDOW
#error "VB_BARE_CONTROLS_WINDOW must name the bare window with the same controls"
#endif
#ifndef VB_PROBE_PLUGIN_DIR
#error "VB_PROBE_PLUGIN_DIR must name the directory above the probe's generic/"
#endif

namespace {

constexpr int DefaultSettleMs = 500;

int settleMs()
{
    const int asked = qEnvironmentVariableIntValue("VB_BENCH_SETTLE_MS");
    return asked > 0 ? asked : DefaultSettleMs;
}

struct Program
{
    QString name;
    QString path;
    QStringList arguments;
    QList<double> shownMs = {};
    QList<double> residentMib = {};
    QList<double> anonMib = {};
    QList<double> fileMib = {};
};

struct Launch
{
    bool ok = false;
    double shownMs = 0;
    double residentMib = 0;
    double anonMib = 0;
    double fileMib = 0;
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QMap<QByteArray, double> readReport(const QString& path)
{
    QMap<QByteArray, double> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            values.insert(parts[0], parts[1].toDouble());
    }
    return values;
}

Launch launch(const Program& program, const QString& directory, int run, const QString& platform)
{
    const QString report = QDir(directory).filePath(QStringLiteral("probe-%1.txt").arg(run));
    QFile::remove(report);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    const QString pluginPath = environment.value(QStringLiteral("QT_PLUGIN_PATH"));
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"),
                       pluginPath.isEmpty() ? QStringLiteral(VB_PROBE_PLUGIN_DIR)
                                            : QStringLiteral(VB_PROBE_PLUGIN_DIR) +
                                                  QDir::listSeparator() + pluginPath);
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("vbstartupprobe"));
    environment.insert(QStringLiteral("VB_STARTUP_PROBE_REPORT"), report);
    environment.insert(QStringLiteral("VB_STARTUP_PROBE_SETTLE_MS"), QString::number(settleMs()));

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(directory);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QDir(directory).filePath(QStringLiteral("stderr.txt")));
    const double startMs = Bench::nowMs();
    process.start(program.path, program.arguments);
    const bool finished = process.waitForFinished(30000);
    if (!finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    const QMap<QByteArray, double> values = readReport(report);
    Launch result;
    result.ok = finished && values.contains("shown") && values.value("rss_settled_kib") > 0;
    result.shownMs = values.value("shown") - startMs;
    result.residentMib = values.value("rss_settled_kib") / 1024;
    result.anonMib = values.value("rss_anon_kib") / 1024;
    result.fileMib = values.value("rss_file_kib") / 1024;
    return result;
}

double pairedRatio(const QList<double>& ours, const QList<double>& reference)
{
    QList<double> ratios;
    for (qsizetype i = 0; i < ours.size() && i < reference.size(); ++i)
        ratios.append(ours[i] / reference[i]);
    return Bench::median(ratios);
}

} // namespace

int runStartup(int runs, const QString& platform)
{
    const bool onDisplay = platform != QLatin1String("offscreen");
    const QString where =
        onDisplay ? QStringLiteral("on X (Xvfb, jwm with a tray)") : QStringLiteral("offscreen");
    Bench::printHeading(
        QStringLiteral("Start-up to the main window shown, %1, %2 runs each").arg(where).arg(runs));
    if (onDisplay && qEnvironmentVariableIsEmpty("DISPLAY"))
        throw std::runtime_error("no DISPLAY: run it inside bench/with-tray-display.sh");
    QTemporaryDir directory;
    if (!directory.isValid())
        throw std::runtime_error("cannot make a temporary start directory");
    writeFile(directory.filePath(QStringLiteral("VaskelBellcast.ini")),
              "[Login]\r\nHost-IP=127.0.0.1\r\nRCON-Port=6711\r\n\r\n"
              "[Bellcast]\r\nInterval=5 minutes\r\nMulti=0\r\n");
    writeFile(directory.filePath(QStringLiteral("VaskelBellcast_Messages.txt")),
              "Welcome to the server\r\nNo team killing\r\nVisit our site for ban appeals");

    QList<Program> programs{
        {QStringLiteral("VaskelBellcast"), QStringLiteral(VB_PROGRAM), {}},
        {QStringLiteral("bare window with the same controls and menu"),
         QStringLiteral(VB_BARE_CONTROLS_WINDOW),
         {}},
        {QStringLiteral("empty window"), QStringLiteral(VB_MINIMAL_WINDOW), {}}};
    // Other builds of the program to set beside this one (a change measured
    // before it is kept; several, separated as in PATH, for experiments with one
    // thing switched off each): their figures are printed with the others.
    const QStringList others =
        qEnvironmentVariable("VB_BENCH_BEFORE").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString& before : others)
        programs.append({QStringLiteral("VaskelBellcast before (%1)").arg(before), before, {}});
    // One start of each first that is not counted: it loads the libraries into the page cache.
    for (int run = -1; run < runs; ++run) {
        for (int i = 0; i < programs.size(); ++i) {
            // Alternate which goes first, so a change of load falls on all alike.
            Program& program = programs[(run % 2 == 0) ? i : programs.size() - 1 - i];
            const Launch result = launch(program, directory.path(), run, platform);
            if (!result.ok) {
                Bench::printDetail(QStringLiteral("%1 did not report a shown window; its errors:")
                                       .arg(program.name));
                QFile errors(directory.filePath(QStringLiteral("stderr.txt")));
                if (errors.open(QIODevice::ReadOnly))
                    Bench::printDetail(QString::fromLocal8Bit(errors.readAll()));
                return 1;
            }
            if (run >= 0) {
                program.shownMs.append(result.shownMs);
                program.residentMib.append(result.residentMib);
                program.anonMib.append(result.anonMib);
                program.fileMib.append(result.fileMib);
            }
        }
    }

    for (const Program& program : programs) {
        QStringList times, sizes;
        for (double value : program.shownMs)
            times.append(QString::number(value, 'f', 0));
        for (double value : program.residentMib)
            sizes.append(QString::number(value, 'f', 1));
        Bench::printDetail(
            QStringLiteral("%1: shown after %2 ms (median %3); resident %4 MiB (median %5), of "
                           "it private (heap) %6 MiB and mapped files (libraries, fonts) %7 MiB")
                .arg(program.name, times.join(QLatin1Char(' ')),
                     Bench::ms(Bench::median(program.shownMs), 1), sizes.join(QLatin1Char(' ')))
                .arg(Bench::median(program.residentMib), 0, 'f', 1)
                .arg(Bench::median(program.anonMib), 0, 'f', 1)
                .arg(Bench::median(program.fileMib), 0, 'f', 1));
    }
    const Program& ours = programs[0];
    const Program& bare = programs[1];
    const Program& empty = programs[2];
    const double ourTime = Bench::median(ours.shownMs);
    const double bareTime = Bench::median(bare.shownMs);
    const double ourMemory = Bench::median(ours.residentMib);
    const double bareMemory = Bench::median(bare.residentMib);
    Bench::printDetail(QStringLiteral("median of the %1 ratios of runs side by side: start-up "
                                      "%2, memory %3")
                           .arg(runs)
                           .arg(Bench::ratio(pairedRatio(ours.shownMs, bare.shownMs)),
                                Bench::ratio(pairedRatio(ours.residentMib, bare.residentMib))));
    Bench::printRow(
        QStringLiteral("Start-up to the main window shown, %1, median of %2").arg(where).arg(runs),
        Bench::ms(ourTime, 0),
        QStringLiteral("bare window, same controls and menu: %1").arg(Bench::ms(bareTime, 0)),
        Bench::ratio(ourTime / bareTime), QStringLiteral("within 1.2x"), ourTime <= 1.2 * bareTime);
    Bench::printRow(
        QStringLiteral("Resident memory %1 s after the window is shown, %2, median of %3")
            .arg(settleMs() / 1000.0)
            .arg(where)
            .arg(runs),
        QStringLiteral("%1 MiB").arg(ourMemory, 0, 'f', 1),
        QStringLiteral("bare window, same controls and menu: %1 MiB").arg(bareMemory, 0, 'f', 1),
        Bench::ratio(ourMemory / bareMemory), QStringLiteral("within 1.2x"),
        ourMemory <= 1.2 * bareMemory);
    const double emptyTime = Bench::median(empty.shownMs);
    const double emptyMemory = Bench::median(empty.residentMib);
    Bench::printRow(
        QStringLiteral("Floor: start-up and memory against one empty window, %1, medians of %2")
            .arg(where)
            .arg(runs),
        QStringLiteral("%1 / %2 MiB").arg(Bench::ms(ourTime, 0)).arg(ourMemory, 0, 'f', 1),
        QStringLiteral("empty window: %1 / %2 MiB")
            .arg(Bench::ms(emptyTime, 0))
            .arg(emptyMemory, 0, 'f', 1),
        QStringLiteral("%1 / %2").arg(Bench::ratio(ourTime / emptyTime),
                                      Bench::ratio(ourMemory / emptyMemory)),
        QStringLiteral("-"), QStringLiteral("floor"));
    return 0;
}
