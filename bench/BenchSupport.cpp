// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "BenchSupport.h"

#include "MainWindowFixture.h"
#include "Unit1.h"
#include "gui/ProgramState.h"
#include "settings/Paths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace Bench {

// Gives the benchmarks a common clock, simple statistics, table output and ways to run the event
// loop, and sets up the main window and its timer for measuring. The clock is the steady one, so a
// change of the wall clock does not disturb differences between readings. A window benchmark makes
// its start directory before the form, then calls showMainWindow, and can hang a TimerStamps on a
// timer to log its expiries.
double nowMs()
{
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double, std::milli>(sinceEpoch).count();
}

// The list is taken by value, so sorting leaves the caller's order alone. An even count averages
// the middle two: 4, 1, 3, 2 gives 2.5. An empty list gives NaN.
double median(QList<double> values)
{
    if (values.isEmpty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The sign is dropped, so -3 and 2 give 3. An empty list gives 0 here, not NaN as in median and
// largest.
double worstAbs(const QList<double>& values)
{
    double worst = 0;
    for (double value : values)
        worst = std::max(worst, std::abs(value));
    return worst;
}

double largest(const QList<double>& values)
{
    return values.isEmpty() ? std::nan("") : *std::max_element(values.begin(), values.end());
}

QString ms(double value, int decimals)
{
    return QStringLiteral("%1 ms").arg(value, 0, 'f', decimals);
}

QString ratio(double value)
{
    return QStringLiteral("%1").arg(value, 0, 'f', value < 0.1 ? 3 : 2);
}

void printRow(const QString& measurement, const QString& figure, const QString& reference,
              const QString& ratioText, const QString& goal, bool met)
{
    printRow(measurement, figure, reference, ratioText, goal,
             met ? QStringLiteral("met") : QStringLiteral("MISSED"));
}

void printRow(const QString& measurement, const QString& figure, const QString& reference,
              const QString& ratioText, const QString& goal, const QString& verdict)
{
    std::printf("| %s | %s | %s | %s | %s | %s |\n", qPrintable(measurement), qPrintable(figure),
                qPrintable(reference), qPrintable(ratioText), qPrintable(goal),
                qPrintable(verdict));
    // Standard output is buffered in blocks when it goes to a pipe; flushing brings each row out
    // at once, in order with what other processes print.
    std::fflush(stdout);
}

void printHeading(const QString& title)
{
    std::printf("\n== %s\n", qPrintable(title));
    std::fflush(stdout);
}

void printDetail(const QString& line)
{
    std::printf("   %s\n", qPrintable(line));
    std::fflush(stdout);
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // timeout of 0. The loop polls without sleeping between rounds.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void spin(int ms)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(ms - elapsed.elapsed()) + 1);
}

} // namespace Bench

BenchStartDir::BenchStartDir(const QString& interval, bool multi)
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot make a temporary start directory");
    writeBytes(SettingsPath(),
               settingsFileText(interval.toLocal8Bit(), multi ? "1" : "0", "127.0.0.1", "6711"));
}

void BenchStartDir::writeMessages(const QStringList& lines) const
{
    writeBytes(MessagesPath(), lines.join(QStringLiteral("\r\n")).toLocal8Bit());
}

void showMainWindow(TForm1& form, ProgramState& state, quint16 consolePort, const QString& password)
{
    // The saved state is loaded by the first activation, just after the window is first shown.
    if (!showUntilFirstActivation(form))
        throw std::runtime_error("the main window was never shown");
    // Set after the activation, so that loading the saved state cannot replace these values.
    state.LoginSettings.HostIP = QStringLiteral("127.0.0.1");
    state.LoginSettings.RconPort = QString::number(consolePort);
    state.LoginSettings.RconPassword = password;
}

// A QTimer gets its expiry as a timer event and then emits timeout, so a filter on the timer sees
// the expiry before the connected slots do and can hold it back by returning true.
class TimerStamps::Filter : public QObject
{
public:
    explicit Filter(QTimer& timer) : m_timer(timer) {}

    QList<double> fired;
    int passCount = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_timer || event->type() != QEvent::Timer ||
            static_cast<QTimerEvent*>(event)->timerId() != m_timer.timerId())
            return false;
        fired.append(Bench::nowMs());
        // The expiry is appended before the comparison, so swallowed ones are logged too. With
        // passCount 2 the third expiry makes the size 3 and is stopped. The count runs from the
        // filter's installation, not from the call of passOnly.
        return passCount >= 0 && fired.size() > passCount;
    }

private:
    QTimer& m_timer;
};

TimerStamps::TimerStamps(QTimer& timer) : m_timer(timer), m_filter(std::make_unique<Filter>(timer))
{
    m_timer.installEventFilter(m_filter.get());
}

TimerStamps::~TimerStamps()
{
    m_timer.removeEventFilter(m_filter.get());
}

const QList<double>& TimerStamps::firedMs() const
{
    return m_filter->fired;
}

void TimerStamps::passOnly(int count)
{
    m_filter->passCount = count;
}
