// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "MessageBoxRecorder.h"
#include "TempStartDir.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

class QObject;
class QTimer;
class TForm1;
struct ProgramState;

// Small shared pieces of the benchmark programs: a clock every process on the
// machine agrees on, simple statistics, and the summary rows that
// run-benchmarks.sh gathers into one table.
namespace Bench {

// Milliseconds of the system's monotonic clock: the same clock the practice
// console stamps its event lines with (--timestamps), so a time taken here and
// one taken there can be subtracted.
double nowMs();

double median(QList<double> values);
double worstAbs(const QList<double>& values);
double largest(const QList<double>& values);

QString ms(double value, int decimals = 1);
QString ratio(double value);

// One row of the summary table: what was measured, our figure, the reference it
// is set against (or the goal), their ratio, the goal, and whether it was met.
void printRow(const QString& measurement, const QString& figure, const QString& reference,
              const QString& ratioText, const QString& goal, bool met);
// A row that has no goal to meet, with its own verdict ("floor", "reference").
void printRow(const QString& measurement, const QString& figure, const QString& reference,
              const QString& ratioText, const QString& goal, const QString& verdict);
// Detail lines go to standard output too, indented under a heading.
void printHeading(const QString& title);
void printDetail(const QString& line);

// Runs the event loop until the condition holds or the time runs out.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs);
// Runs the event loop for that long.
void spin(int ms);

} // namespace Bench

// A start directory of its own (the tests' TempStartDir) with a settings file,
// so the main window finds its settings and never opens the first-run dialog.
// StartDir() points here for as long as the object lives.
class BenchStartDir
{
public:
    // interval: the value of the "Interval" key (a label, or any other text for
    // "nothing chosen"); multi: the "Multi" key.
    explicit BenchStartDir(const QString& interval, bool multi = false);

    QString path() const { return m_dir.path(); }
    void writeMessages(const QStringList& lines) const;

private:
    TempStartDir m_dir;
};

// Shows the main window, lets its first activation run, and points the login
// settings at the practice console.
void showMainWindow(TForm1& form, ProgramState& state, quint16 consolePort,
                    const QString& password);

// The program's message boxes are caught with the tests' MessageBoxRecorder, so
// that a failed tick is reported instead of waiting for someone to press OK.

// Records when each expiry of one timer is delivered, before any handler runs.
class TimerStamps
{
public:
    explicit TimerStamps(QTimer& timer);
    ~TimerStamps();
    TimerStamps(const TimerStamps&) = delete;
    TimerStamps& operator=(const TimerStamps&) = delete;

    const QList<double>& firedMs() const;
    // Expiries after the first that many are swallowed before they reach the
    // timer's handler (negative: none is).
    void passOnly(int count);

private:
    class Filter;
    QTimer& m_timer;
    std::unique_ptr<Filter> m_filter;
};
