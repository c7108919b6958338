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

    EventCensus() { QCoreApplication::instance()->installEventFilter(this); }
    ~EventCensus() override { QCoreApplication::instance()->removeEventFilter(this); }

    QList<Entry> entries;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QString receiver = QString::fromLatin1(watched->metaObject()->className());
        if (!watched->objectName().isEmpty())
            receiver += QLatin1Char('"') + watched->objectName() + QLatin1Char('"');
        entries.append({Bench::nowMs(), event->type(), receiver});
        return false;
    }
};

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
    QMap<qint64, ThreadCounters> start;
    for (const ThreadCounters& thread : before)
        start.insert(thread.tid, thread);
    QMap<qint64, ThreadCounters> delta;
    for (ThreadCounters thread : after) {
        if (thread.tid == samplerTid)
            continue;
        const ThreadCounters origin = start.value(thread.tid);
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
        if (entry.atMs < fromMs || entry.atMs >= toMs)
            continue;
        const char* name = types.valueToKey(entry.type);
        counts[QStringLiteral("%1 to %2")
                   .arg(name ? QString::fromLatin1(name) : QString::number(int(entry.type)),
                        entry.receiver)]++;
    }
    QStringList parts;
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

int runIdleCost(int windowSeconds)
{
    Bench::printHeading(
        QStringLiteral("Idle cost on the 1-minute interval, over %1 s with one tick")
            .arg(windowSeconds));
    if (!threadCountersAvailable()) {
        Bench::printDetail(QStringLiteral("not measured: no per-thread counters on this system"));
        return 0;
    }
    BenchConsole console;
    MessageBoxCatcher boxes;
    BenchStartDir startDir(QStringLiteral("1 minute"));
    TForm1 form;
    Form1 = &form;
    showMainWindow(form, console.port(), BenchConsole::password());
    form.ComboBox1->setCurrentIndex(0); // "1 minute"
    form.Memo1->setPlainText(QStringLiteral("Idle line one\nIdle line two"));
    Bench::spin(200);

    const qint64 mainTid = currentThreadId();
    EventCensus census;
    const double startMs = Bench::nowMs();
    form.Button2Click(); // Start; the tick is due a minute from now
    if (form.Timer1->interval() != IntervalMs) {
        Bench::printDetail(QStringLiteral("the run did not start on the 1-minute interval"));
        return 1;
    }

    // The window ends one second after the tick; the sampler sleeps in between.
    const auto start = std::chrono::steady_clock::now();
    const auto windowEnd = start + std::chrono::milliseconds(IntervalMs + 1000);
    const auto windowStart = windowEnd - std::chrono::seconds(windowSeconds);
    const auto beforeTick = start + std::chrono::milliseconds(IntervalMs - 500);
    QList<ThreadCounters> atStart, atBeforeTick, atEnd;
    qint64 samplerTid = 0;
    std::thread sampler([&] {
        samplerTid = currentThreadId();
        std::this_thread::sleep_until(windowStart);
        atStart = sampleThreads();
        std::this_thread::sleep_until(beforeTick);
        atBeforeTick = sampleThreads();
        std::this_thread::sleep_until(windowEnd);
        atEnd = sampleThreads();
    });

    QEventLoop loop;
    QTimer::singleShot(IntervalMs + 1500, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    sampler.join();
    const bool ticked = form.isRunning() && boxes.texts().isEmpty();
    form.Button2Click(); // Stop
    Bench::spin(200);
    for (const QString& text : boxes.texts())
        Bench::printDetail(QStringLiteral("message box: %1").arg(text));

    const double windowStartMs = startMs + IntervalMs + 1000 - windowSeconds * 1000.0;
    const double beforeTickMs = startMs + IntervalMs - 500;
    const double windowEndMs = startMs + IntervalMs + 1000;
    const auto idle = perThread(atStart, atBeforeTick, samplerTid);
    const auto tick = perThread(atBeforeTick, atEnd, samplerTid);
    const auto whole = perThread(atStart, atEnd, samplerTid);
    printThreads(QStringLiteral("between ticks"), idle, mainTid);
    printThreads(QStringLiteral("around the tick"), tick, mainTid);
    Bench::printDetail(QStringLiteral("main-thread events between ticks: %1")
                           .arg(eventSummary(census.entries, windowStartMs, beforeTickMs)));
    Bench::printDetail(QStringLiteral("timer events between ticks, after Start: %1")
                           .arg(eventTimes(census.entries, startMs, windowStartMs, beforeTickMs)));
    Bench::printDetail(QStringLiteral("main-thread events around the tick: %1")
                           .arg(eventSummary(census.entries, beforeTickMs, windowEndMs)));
    const QList<BenchConsole::Event> says = console.says();
    Bench::printDetail(QStringLiteral("say lines at the console: %1").arg(says.size()));
    if (!ticked || says.size() != 1) {
        Bench::printDetail(QStringLiteral("the tick did not send exactly one say line"));
        return 1;
    }

    const Totals wholeTotals = sum(whole);
    const Totals idleTotals = sum(idle);
    const ThreadCounters idleMain = idle.value(mainTid);
    const int idleEvents = countEvents(census.entries, windowStartMs, beforeTickMs);
    Bench::printRow(QStringLiteral("Idle on the 1-minute interval: CPU time over %1 s holding one "
                                   "tick (its login included), all threads")
                        .arg(windowSeconds),
                    Bench::ms(wholeTotals.cpuMs, 2), QStringLiteral("goal 10 ms"),
                    Bench::ratio(wholeTotals.cpuMs / 10), QStringLiteral("< 10 ms"),
                    wholeTotals.cpuMs < 10);
    Bench::printRow(QStringLiteral("Idle between ticks (%1 s): wake-ups of the main thread / of "
                                   "all threads; events handled")
                        .arg((beforeTickMs - windowStartMs) / 1000, 0, 'f', 1),
                    QStringLiteral("%1 / %2; %3 events")
                        .arg(idleMain.voluntarySwitches)
                        .arg(idleTotals.wakeUps)
                        .arg(idleEvents),
                    QStringLiteral("goal 0"), QStringLiteral("-"), QStringLiteral("none"),
                    idleTotals.wakeUps == 0 && idleEvents == 0);
    const int tickTimerEvents = int(std::count_if(
        census.entries.begin(), census.entries.end(), [&](const EventCensus::Entry& entry) {
            return entry.atMs >= windowStartMs && entry.atMs < windowEndMs &&
                   entry.type == QEvent::Timer;
        }));
    Bench::printRow(
        QStringLiteral("Idle over %1 s: timer events in the main thread").arg(windowSeconds),
        QString::number(tickTimerEvents), QStringLiteral("Timer1 only: 1"), QStringLiteral("-"),
        QStringLiteral("1"), tickTimerEvents == 1);
    return 0;
}
