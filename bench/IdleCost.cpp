// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Idle cost: the real main window running on the 1-minute interval. Over a
// window of that length that holds one tick, a helper thread reads how much CPU
// time each thread used and how often it woke up, and an application-wide
// event filter lists every event the main thread handled. Between ticks the
// program should not wake at all.

#include "BenchConsole.h"
#include "BenchSupport.h"
#include "Benchmarks.h"
#include "ProcessCounters.h"
#include "Unit1.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMap>
#include <QMetaEnum>
#include <QPlainTextEdit>
#include <QTimer>
#include <thread>

namespace {

// Runs the main window for some minutes and works out what each minute cost, before and around its
// tick. Two records are made side by side: a sampling thread reads the counters of all threads at
// fixed offsets from the start, while an event filter logs the main thread's events with their
// times. Both are evaluated after the run, when the sampler has been joined. The offsets cut
// samples and events into the same stretches, which are printed in detail and then summed into the
// table rows.
constexpr int IntervalMs = 60000;

// Every event the main thread delivers while recording, with its time and receiver.
class EventCensus : public QObject
{
public:
    struct Entry
    {
        double atMs;
        QEvent::Type type;
        QString receiver;
    };

    // A filter on the application object sees the events of all objects in the main thread, so
    // that object must exist first and outlive the census.
    EventCensus() { QCoreApplication::instance()->installEventFilter(this); }
    ~EventCensus() override { QCoreApplication::instance()->removeEventFilter(this); }

    QList<Entry> entries;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A named receiver is written as its class and its name, such as QTimer"Timer1"; an
        // unnamed one as its class alone.
        QString receiver = QString::fromLatin1(watched->metaObject()->className());
        if (!watched->objectName().isEmpty())
            receiver += QLatin1Char('"') + watched->objectName() + QLatin1Char('"');
        entries.append({Bench::nowMs(), event->type(), receiver});
        // False lets the event go on to its receiver, so recording does not change what the
        // program does.
        return false;
    }
};

// A voluntary switch means that a thread gave up the processor to wait, so the count of these
// stands for the wake-ups that follow. An involuntary one means that the system took the processor
// away while the thread still had work.
struct Totals
{
    double cpuMs = 0;
    qint64 wakeUps = 0;
    qint64 preempted = 0;
};

// Differences between two samples, per thread, leaving out the sampling thread.
QMap<qint64, ThreadCounters> perThread(const QList<ThreadCounters>& before,
                                       const QList<ThreadCounters>& after, qint64 samplerTid)
{
    // Threads are matched by their id, since their order may differ between two samples.
    QMap<qint64, ThreadCounters> start;
    for (const ThreadCounters& thread : before)
        start.insert(thread.tid, thread);
    QMap<qint64, ThreadCounters> delta;
    for (ThreadCounters thread : after) {
        if (thread.tid == samplerTid)
            continue;
        // A thread that started after the first sample has no entry there and is set against a
        // default one. A thread that ended before the second sample does not appear in the result
        // at all.
        const ThreadCounters origin = start.value(thread.tid);
        // The counters are running totals, so the cost of the stretch is the difference: 12.0 ms
        // before and 15.5 ms after give 3.5 ms.
        thread.cpuMs -= origin.cpuMs;
        thread.voluntarySwitches -= origin.voluntarySwitches;
        thread.involuntarySwitches -= origin.involuntarySwitches;
        delta.insert(thread.tid, thread);
    }
    return delta;
}

Totals sum(const QMap<qint64, ThreadCounters>& threads)
{
    Totals totals;
    for (const ThreadCounters& thread : threads) {
        totals.cpuMs += thread.cpuMs;
        totals.wakeUps += thread.voluntarySwitches;
        totals.preempted += thread.involuntarySwitches;
    }
    return totals;
}

void printThreads(const QString& window, const QMap<qint64, ThreadCounters>& threads,
                  qint64 mainTid)
{
    for (const ThreadCounters& thread : threads) {
        Bench::printDetail(QStringLiteral("%1: thread %2%3: %4 ms CPU, %5 wake-ups, %6 pre-empted")
                               .arg(window, thread.name,
                                    thread.tid == mainTid ? QStringLiteral(" (main)") : QString())
                               .arg(thread.cpuMs, 0, 'f', 3)
                               .arg(thread.voluntarySwitches)
                               .arg(thread.involuntarySwitches));
    }
}

QString eventSummary(const QList<EventCensus::Entry>& entries, double fromMs, double toMs)
{
    const QMetaEnum types = QMetaEnum::fromType<QEvent::Type>();
    QMap<QString, int> counts;
    for (const EventCensus::Entry& entry : entries) {
        // The start belongs to the stretch and the end does not, so an event right on a border is
        // counted in one of two neighbouring stretches, not in both.
        if (entry.atMs < fromMs || entry.atMs >= toMs)
            continue;
        // valueToKey returns null for a type without a name in the enumeration, such as one a
        // program registered itself; its number is shown instead.
        const char* name = types.valueToKey(entry.type);
        counts[QStringLiteral("%1 to %2")
                   .arg(name ? QString::fromLatin1(name) : QString::number(int(entry.type)),
                        entry.receiver)]++;
    }
    QStringList parts;
    // The map is sorted by its text, so equal runs list their events in equal order. Three
    // expiries of one timer appear as "3 x Timer to" and the receiver.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        parts.append(QStringLiteral("%1 x %2").arg(it.value()).arg(it.key()));
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
}

// When each event came, in seconds after Start: tells which work woke the program.
QString eventTimes(const QList<EventCensus::Entry>& entries, double startMs, double fromMs,
                   double toMs)
{
    QStringList parts;
    for (const EventCensus::Entry& entry : entries) {
        // Only timer events are listed here, with the same borders as in eventSummary. An event
        // 60000 ms after startMs is shown as 60.00 s.
        if (entry.atMs >= fromMs && entry.atMs < toMs && entry.type == QEvent::Timer)
            parts.append(QStringLiteral("%1 at %2 s")
                             .arg(entry.receiver)
                             .arg((entry.atMs - startMs) / 1000, 0, 'f', 2));
    }
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
}

int countEvents(const QList<EventCensus::Entry>& entries, double fromMs, double toMs)
{
    return int(std::count_if(entries.begin(), entries.end(), [&](const EventCensus::Entry& entry) {
        return entry.atMs >= fromMs && entry.atMs < toMs;
    }));
}

} // namespace

// What one minute of the run cost: the part before its tick and the tick.
struct Minute
{
    // These three borders are on the clock of Bench::nowMs, like the times in the census, so
    // events can be sorted into the same stretches as the counters.
    double fromMs;
    double beforeTickMs;
    double toMs;
    QMap<qint64, ThreadCounters> idle;
    QMap<qint64, ThreadCounters> tick;
    // Taken from the first to the third sample, so it spans both idle and tick, including the
    // short time used to take the middle sample.
    QMap<qint64, ThreadCounters> whole;
};

int runIdleCost(int minutes)
{
    Bench::printHeading(
        QStringLiteral("Idle cost on the 1-minute interval, %1 minutes of a run").arg(minutes));
    if (!threadCountersAvailable()) {
        Bench::printDetail(QStringLiteral("not measured: no per-thread counters on this system"));
        // A system without these counters is no failure, so the caller gets 0 and no rows are
        // printed.
        return 0;
    }
    // The order of these objects matters: the settings file must exist before the form is made,
    // and the form must be destroyed before the state it refers to.
    BenchConsole console;
    MessageBoxRecorder boxes;
    BenchStartDir startDir(QStringLiteral("1 minute"));
    ProgramState state;
    TForm1 form(state);
    showMainWindow(form, state, console.port(), BenchConsole::password());
    form.ComboBox1->setCurrentIndex(0); // "1 minute"
    form.Memo1->setPlainText(QStringLiteral("Idle line one\nIdle line two"));
    Bench::spin(200);

    const qint64 mainTid = currentThreadId();
    // Created only after the window has settled, so the events of setting it up are not in the
    // record.
    EventCensus census;
    form.Button2Click(); // Start; the first tick is due a minute from now
    const double startMs = Bench::nowMs();
    // All sample times below assume this interval, so a run on any other would put the ticks into
    // the wrong stretches.
    if (form.Timer1->interval() != IntervalMs) {
        Bench::printDetail(QStringLiteral("the run did not start on the 1-minute interval"));
        return 1;
    }

    // Each minute is measured from a second after the last tick to a second after
    // its own, with a sample half a second before its tick; the sampling thread
    // sleeps in between and is left out of the figures.
    QList<double> sampleOffsetsMs{1000};
    // Each minute adds two samples. For two minutes the offsets are 1000, 59500, 61000, 119500 and
    // 121000 ms, five in all.
    for (int minute = 1; minute <= minutes; ++minute)
        sampleOffsetsMs << minute * IntervalMs - 500.0 << minute * IntervalMs + 1000.0;
    const auto start = std::chrono::steady_clock::now();
    // The sampling thread writes this list and samplerTid without a lock. The main thread may
    // therefore touch neither until join() has returned.
    QList<QList<ThreadCounters>> samples;
    qint64 samplerTid = 0;
    std::thread sampler([&] {
        samplerTid = currentThreadId();
        for (double offsetMs : sampleOffsetsMs) {
            // Waiting for a point in time, not for a duration, keeps the time spent on sampling
            // from adding up over the minutes.
            std::this_thread::sleep_until(start +
                                          std::chrono::microseconds(qint64(offsetMs * 1000)));
            samples.append(sampleThreads());
        }
    });

    // A blocking event loop sleeps while nothing is pending. Bench::spin would poll instead, and
    // its own CPU time would drown the figures.
    QEventLoop loop;
    // The loop ends half a second after the last sample, so the expiry of this timer lies outside
    // the measured stretches. A coarse timer may be off by up to five percent, which on 121500 ms
    // is about six seconds.
    QTimer::singleShot(minutes * IntervalMs + 1500, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    sampler.join();
    // Read before Stop is pressed below, as that ends the run. A message box means that a tick
    // failed.
    const bool ticked = form.isRunning() && boxes.texts.isEmpty();
    form.Button2Click(); // Stop
    Bench::spin(200);
    for (const QString& text : boxes.texts)
        Bench::printDetail(QStringLiteral("message box: %1").arg(text));

    QList<Minute> measured;
    for (int minute = 0; minute < minutes; ++minute) {
        // Neighbouring minutes share a sample: the first uses samples 0, 1 and 2, the second 2, 3
        // and 4. The last minute thus ends exactly at the last sample.
        const int first = 2 * minute;
        Minute m{startMs + sampleOffsetsMs[first],
                 startMs + sampleOffsetsMs[first + 1],
                 startMs + sampleOffsetsMs[first + 2],
                 perThread(samples[first], samples[first + 1], samplerTid),
                 perThread(samples[first + 1], samples[first + 2], samplerTid),
                 perThread(samples[first], samples[first + 2], samplerTid)};
        const QString name = QStringLiteral("minute %1").arg(minute + 1);
        printThreads(name + QStringLiteral(", between ticks"), m.idle, mainTid);
        printThreads(name + QStringLiteral(", around the tick"), m.tick, mainTid);
        Bench::printDetail(QStringLiteral("%1, main-thread events between ticks: %2")
                               .arg(name, eventSummary(census.entries, m.fromMs, m.beforeTickMs)));
        Bench::printDetail(
            QStringLiteral("%1, timer events between ticks, seconds after Start: %2")
                .arg(name, eventTimes(census.entries, startMs, m.fromMs, m.beforeTickMs)));
        Bench::printDetail(QStringLiteral("%1, main-thread events around the tick: %2")
                               .arg(name, eventSummary(census.entries, m.beforeTickMs, m.toMs)));
        measured.append(m);
    }
    const QList<BenchConsole::Event> says = console.says();
    Bench::printDetail(QStringLiteral("say lines at the console: %1").arg(says.size()));
    // Without exactly one say line a minute the figures would describe some other load, so the
    // function leaves before any row is printed.
    if (!ticked || says.size() != minutes) {
        Bench::printDetail(QStringLiteral("the run did not send one say line a minute"));
        return 1;
    }

    // The rows speak of the last minute, when the run has settled: the connection
    // is open and what start-up left behind has run its course.
    const Minute& first = measured.first();
    // For a run of one minute this is the same entry as the first. The list is not empty, as the
    // count is at least 1.
    const Minute& last = measured.last();
    const Totals lastTotals = sum(last.whole);
    const Totals lastIdle = sum(last.idle);
    const int lastIdleEvents = countEvents(census.entries, last.fromMs, last.beforeTickMs);
    // Counts over the whole minute with its tick, unlike countEvents above, which covers the idle
    // stretch and all event types.
    const auto timerEvents = [&](const Minute& m) {
        return int(std::count_if(
            census.entries.begin(), census.entries.end(), [&](const EventCensus::Entry& entry) {
                return entry.atMs >= m.fromMs && entry.atMs < m.toMs && entry.type == QEvent::Timer;
            }));
    };
    // The CPU time includes the tick itself. A minute that used 4.20 ms gives the ratio 0.42 and
    // meets the goal; exactly 10 ms misses it.
    Bench::printRow(
        QStringLiteral("Idle on the 1-minute interval: CPU time of all threads over "
                       "minute %1 of a run, one tick (first minute, with the login: %2)")
            .arg(minutes)
            .arg(Bench::ms(sum(first.whole).cpuMs, 2)),
        Bench::ms(lastTotals.cpuMs, 2), QStringLiteral("goal 10 ms"),
        Bench::ratio(lastTotals.cpuMs / 10), QStringLiteral("< 10 ms"), lastTotals.cpuMs < 10);
    // The stretch lasts 58.5 s, for example from 61000 to 119500 ms. Both counts must be 0;
    // pre-emptions are left out, since they depend on the load of the machine. There is no ratio,
    // as the goal is 0.
    Bench::printRow(QStringLiteral("Idle between ticks, minute %1 (%2 s): wake-ups of all threads; "
                                   "events handled (first minute: %3; %4)")
                        .arg(minutes)
                        .arg((last.beforeTickMs - last.fromMs) / 1000, 0, 'f', 1)
                        .arg(sum(first.idle).wakeUps)
                        .arg(countEvents(census.entries, first.fromMs, first.beforeTickMs)),
                    QStringLiteral("%1; %2").arg(lastIdle.wakeUps).arg(lastIdleEvents),
                    QStringLiteral("goal 0"), QStringLiteral("-"), QStringLiteral("none"),
                    lastIdle.wakeUps == 0 && lastIdleEvents == 0);
    // The one expected event is the tick, so 0 misses the goal just as 2 does.
    Bench::printRow(QStringLiteral("Idle: timer events in the main thread over minute %1 (first "
                                   "minute: %2)")
                        .arg(minutes)
                        .arg(timerEvents(first)),
                    QString::number(timerEvents(last)), QStringLiteral("Timer1 only: 1"),
                    QStringLiteral("-"), QStringLiteral("1"), timerEvents(last) == 1);
    // Missed goals show in the rows only; the exit code says that the measurement itself worked.
    return 0;
}
