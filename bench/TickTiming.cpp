// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Tick timing: the real main window's Timer1 at its start-up interval of 5000 ms
// (Start with nothing chosen), with a coarse QTimer of the same interval
// running beside it for comparison. Each expiry is stamped as it is delivered;
// the say lines are stamped by the practice console as they arrive.

#include "BenchConsole.h"
#include "BenchSupport.h"
#include "Benchmarks.h"
#include "Unit1.h"

#include <QComboBox>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int StartIntervalMs = 5000;

// Deviation of each expiry from its due time start + k * interval.
QList<double> deviations(const QList<double>& fired, double startMs, int count)
{
    QList<double> result;
    for (int k = 0; k < count && k < fired.size(); ++k)
        result.append(fired[k] - (startMs + (k + 1) * double(StartIntervalMs)));
    return result;
}

QString describe(const QList<double>& values)
{
    QStringList parts;
    for (double value : values)
        parts.append(QString::number(value, 'f', 1));
    return parts.join(QLatin1Char(' '));
}

} // namespace

int runTickTiming(int ticks)
{
    Bench::printHeading(
        QStringLiteral("Tick timing: %1 ticks at %2 ms").arg(ticks).arg(StartIntervalMs));
    BenchConsole console;
    MessageBoxRecorder boxes;
    // A saved interval that is none of the labels: nothing is chosen at start-up.
    BenchStartDir startDir(QStringLiteral("2 minutes"));
    ProgramState state;
    TForm1 form(state);
    showMainWindow(form, state, console.port(), BenchConsole::password());
    form.ComboBox1->setCurrentIndex(-1);
    // A tick with an empty list sends nothing: one line to time the says by.
    form.Memo1->setPlainText(QStringLiteral("Tick timing line"));

    QTimer coarse;
    coarse.setTimerType(Qt::CoarseTimer);
    coarse.setInterval(StartIntervalMs);
    TimerStamps preciseStamps(*form.Timer1);
    TimerStamps coarseStamps(coarse);

    // Starting the timer is the last step of Start, so the time just after it
    // returns is when the timer's first interval began, give or take the return.
    const double beforeStartMs = Bench::nowMs();
    form.Button2Click(); // Start
    const double startMs = Bench::nowMs();
    coarse.start();
    const double coarseStartMs = Bench::nowMs();
    if (form.Timer1->interval() != StartIntervalMs || !form.isRunning()) {
        Bench::printDetail(QStringLiteral("the run did not start at %1 ms").arg(StartIntervalMs));
        return 1;
    }

    QEventLoop loop;
    const auto quitWhenDone = [&] {
        if (preciseStamps.firedMs().size() >= ticks && coarseStamps.firedMs().size() >= ticks)
            loop.quit();
    };
    // Connected after the window's own handler, so this runs once the tick is done.
    QObject::connect(form.Timer1, &QTimer::timeout, &loop, quitWhenDone);
    QObject::connect(&coarse, &QTimer::timeout, &loop, quitWhenDone);
    QTimer::singleShot((ticks + 3) * StartIntervalMs, &loop, &QEventLoop::quit);
    loop.exec();
    const bool completed = form.isRunning() && boxes.texts.isEmpty();
    if (completed)
        form.Button2Click(); // Stop
    Bench::spin(300);
    for (const QString& text : boxes.texts)
        Bench::printDetail(QStringLiteral("message box: %1").arg(text));

    const QList<double> precise = deviations(preciseStamps.firedMs(), startMs, ticks);
    const QList<double> coarseDev = deviations(coarseStamps.firedMs(), coarseStartMs, ticks);
    QList<double> arrivals;
    const QList<BenchConsole::Event> says = console.says();
    for (int k = 0; k < ticks && k < says.size(); ++k)
        arrivals.append(says[k].atMs - (startMs + (k + 1) * double(StartIntervalMs)));

    Bench::printDetail(QStringLiteral("Start took %1; due times count from its end")
                           .arg(Bench::ms(startMs - beforeStartMs, 2)));
    Bench::printDetail(
        QStringLiteral("Timer1 (precise), ms off the due time: %1").arg(describe(precise)));
    Bench::printDetail(
        QStringLiteral("coarse QTimer, ms off the due time:    %1").arg(describe(coarseDev)));
    Bench::printDetail(
        QStringLiteral("say arrival at the console, ms after due (first includes the login): %1")
            .arg(describe(arrivals)));
    if (!completed || precise.size() < ticks || arrivals.size() < ticks) {
        Bench::printDetail(QStringLiteral("incomplete: %1 ticks, %2 says; the run %3")
                               .arg(precise.size())
                               .arg(arrivals.size())
                               .arg(completed ? "went on" : "stopped early"));
        return 1;
    }

    const double worstPrecise = Bench::worstAbs(precise);
    const double worstCoarse = Bench::worstAbs(coarseDev);
    Bench::printRow(
        QStringLiteral("Tick timing: worst deviation of %1 Timer1 ticks from the due time "
                       "(5000 ms)")
            .arg(ticks),
        Bench::ms(worstPrecise, 2),
        QStringLiteral("coarse QTimer: %1").arg(Bench::ms(worstCoarse, 1)),
        Bench::ratio(worstPrecise / worstCoarse), QStringLiteral("< 20 ms"), worstPrecise < 20);
    // The first tick also logs in; the ones after it show what a tick itself takes.
    const QList<double> later = arrivals.mid(1);
    if (later.isEmpty())
        return 0;
    Bench::printRow(QStringLiteral("Tick to say line arriving at the console: worst of ticks 2-%1 "
                                   "(first, with login: %2)")
                        .arg(ticks)
                        .arg(Bench::ms(arrivals.first(), 1)),
                    Bench::ms(Bench::worstAbs(later), 2), QStringLiteral("goal 20 ms"),
                    Bench::ratio(Bench::worstAbs(later) / 20), QStringLiteral("< 20 ms"),
                    Bench::worstAbs(later) < 20);
    return 0;
}
