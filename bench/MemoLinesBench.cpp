// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading the message list on a long list: the display lines of the real main
// window's message box (350 x 100, word wrap), as a single-mode tick reads them
// on 10,000 lines, and as a multi-mode pass reads them on 1k to 8k lines, whose
// times should grow in step with the line count.
//
// Times are taken as this thread's CPU time as well as by the wall clock: on a
// machine shared with other work, the wall clock also counts their turns.

#include "BenchSupport.h"
#include "Benchmarks.h"
#include "MemoLines.h"
#include "ProcessCounters.h"
#include "Unit1.h"

#include <QElapsedTimer>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QWindow>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int SingleModeLines = 10000;
constexpr int SingleModeRepeats = 21;
constexpr int PassRepeats = 15;
constexpr int FirstReadRepeats = 3;

// A list like an admin's: mostly one display line each, some long enough to wrap.
QString messageList(int lineCount)
{
    static const int lengths[] = {28, 45, 60, 72, 95, 130, 38, 52};
    static const QString words = QStringLiteral(
        "Welcome to the server, please respect the rules and have fun with your squad "
        "mates, no team killing, no base raping, visit our site for the ban appeals and "
        "the next clan war schedule ");
    QStringList lines;
    lines.reserve(lineCount);
    for (int i = 0; i < lineCount; ++i)
        lines.append(QStringLiteral("%1: ").arg(i + 1) + words.left(lengths[i % 8]));
    return lines.join(QLatin1Char('\n'));
}

struct Sample
{
    double wallMs;
    double cpuMs;
};

template <typename Work> Sample timed(Work work)
{
    const double cpuStart = threadCpuMs();
    QElapsedTimer wall;
    wall.start();
    work();
    const double wallMs = double(wall.nsecsElapsed()) / 1e6;
    const double cpuEnd = threadCpuMs();
    return {wallMs, cpuStart < 0 ? wallMs : cpuEnd - cpuStart};
}

// What a single-mode tick does with the list: count it, take the line due.
Sample singleTick(const QPlainTextEdit& memo, qsizetype& displayLines)
{
    return timed([&] {
        const qint32 count = memoDisplayLineCount(memo);
        [[maybe_unused]] const QString due = memoDisplayLine(memo, count / 2);
        displayLines = count;
    });
}

// What a multi-mode pass does with the list: read it once, take every line in turn.
Sample passReading(const QPlainTextEdit& memo, qsizetype& displayLines)
{
    return timed([&] {
        const QStringList lines = memoDisplayLines(memo);
        qsizetype characters = 0;
        for (qsizetype index = 0; index < lines.size(); ++index)
            characters += memoLineAt(lines, index).size();
        displayLines = characters > 0 ? lines.size() : 0;
    });
}

// For comparison only: what a tick would cost if it counted the display lines
// from the layouts the text box keeps, without copying every line's text.
Sample countingOnly(const QPlainTextEdit& memo)
{
    return timed([&] {
        const QTextDocument* document = memo.document();
        auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document->documentLayout());
        qsizetype count = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            if (layout)
                layout->ensureBlockLayout(block);
            count += block.layout() ? std::max(block.layout()->lineCount(), 1) : 1;
        }
        if (count == 0)
            Bench::printDetail(QStringLiteral("no display lines counted"));
    });
}

// A tick comes a minute or more after the one before, by which time other work
// has long pushed the list's memory out of the processor's caches. A long list
// takes more memory than they hold, so each timed read starts from caches
// filled with other data, as the program's would.
void evictCaches()
{
    static std::vector<unsigned char> otherData(64 * 1024 * 1024);
    for (std::size_t i = 0; i < otherData.size(); i += 64)
        ++otherData[i];
}

// One list in one text box and what was measured on it.
struct Subject
{
    QPlainTextEdit* memo;
    int lineCount;
    bool singleMode;
    QList<Sample> firstReads = {}; // right after loading: lays the whole text out
    QList<Sample> reads = {};      // later, from cold caches
    QList<double> countingMs = {}; // counting alone, from cold caches
    qsizetype displayLines = 0;

    Sample read()
    {
        return singleMode ? singleTick(*memo, displayLines) : passReading(*memo, displayLines);
    }

    // Loads the list as the message file would and lets the window settle each time.
    void loadAndReadFirst()
    {
        const QString text = messageList(lineCount);
        for (int round = 0; round < FirstReadRepeats; ++round) {
            memo->setPlainText(text);
            Bench::spin(50);
            evictCaches();
            firstReads.append(read());
        }
    }

    void readCold()
    {
        evictCaches();
        reads.append(read());
        evictCaches();
        countingMs.append(countingOnly(*memo).cpuMs);
    }
};

Sample medianOf(const QList<Sample>& samples)
{
    QList<double> walls, cpus;
    for (const Sample& sample : samples) {
        walls.append(sample.wallMs);
        cpus.append(sample.cpuMs);
    }
    return {Bench::median(walls), Bench::median(cpus)};
}

double bestCpu(const QList<Sample>& samples)
{
    double best = samples.first().cpuMs;
    for (const Sample& sample : samples)
        best = std::min(best, sample.cpuMs);
    return best;
}

// A text box set up as the main window's message box, for the lists beside it.
std::unique_ptr<QPlainTextEdit> memoLike(const QPlainTextEdit& original)
{
    auto memo = std::make_unique<QPlainTextEdit>();
    memo->setFont(original.font());
    memo->setLineWrapMode(original.lineWrapMode());
    memo->setVerticalScrollBarPolicy(original.verticalScrollBarPolicy());
    memo->setHorizontalScrollBarPolicy(original.horizontalScrollBarPolicy());
    memo->setFixedSize(original.size());
    memo->show();
    if (!Bench::waitUntil([&] { return memo->windowHandle() && memo->windowHandle()->isExposed(); },
                          10000))
        throw std::runtime_error("a text box was never shown");
    return memo;
}

QString joined(const QList<double>& values, int decimals)
{
    QStringList parts;
    for (double value : values)
        parts.append(QString::number(value, 'f', decimals));
    return parts.join(QLatin1Char('/'));
}

} // namespace

int runMemoLines()
{
    Bench::printHeading(QStringLiteral("Reading the message list's display lines"));
    BenchStartDir startDir(QStringLiteral("2 minutes"));
    ProgramState state;
    TForm1 form(state);
    showMainWindow(form, state, 6711, QString());
    QPlainTextEdit& memo = *form.Memo1;
    Bench::printDetail(QStringLiteral("message box %1 x %2, text width %3 px; times are CPU time "
                                      "of the thread (wall clock in brackets)")
                           .arg(memo.width())
                           .arg(memo.height())
                           .arg(memo.viewport()->width()));

    Subject single{&memo, SingleModeLines, true};
    single.loadAndReadFirst();
    for (int i = 0; i < SingleModeRepeats; ++i)
        single.readCold();
    const Sample singleFirst = medianOf(single.firstReads);
    const Sample singleTickTime = medianOf(single.reads);
    Bench::printDetail(QStringLiteral("single-mode tick on %1 lines (%2 display lines): first read "
                                      "after loading %3 (%4); later ticks median %5 (%6), best %7")
                           .arg(SingleModeLines)
                           .arg(single.displayLines)
                           .arg(Bench::ms(singleFirst.cpuMs, 1), Bench::ms(singleFirst.wallMs, 1),
                                Bench::ms(singleTickTime.cpuMs, 2),
                                Bench::ms(singleTickTime.wallMs, 2),
                                Bench::ms(bestCpu(single.reads), 2)));
    Bench::printDetail(QStringLiteral("for comparison, counting the display lines without copying "
                                      "their text: %1")
                           .arg(Bench::ms(Bench::median(single.countingMs), 2)));
    Bench::printRow(QStringLiteral("Single-mode tick reading 10,000 lines (%1 display lines), "
                                   "median CPU time (wall %2); first read after loading: %3")
                        .arg(single.displayLines)
                        .arg(Bench::ms(singleTickTime.wallMs, 1), Bench::ms(singleFirst.cpuMs, 0)),
                    Bench::ms(singleTickTime.cpuMs, 2), QStringLiteral("goal 5 ms"),
                    Bench::ratio(singleTickTime.cpuMs / 5), QStringLiteral("< 5 ms"),
                    singleTickTime.cpuMs < 5);

    // The four lists side by side, read in turn, so that a change in the machine's
    // load falls on every size alike.
    std::vector<std::unique_ptr<QPlainTextEdit>> memos;
    QList<Subject> passes;
    for (int lineCount : {1000, 2000, 4000, 8000}) {
        memos.push_back(memoLike(memo));
        passes.append(Subject{memos.back().get(), lineCount, false});
        passes.last().loadAndReadFirst();
    }
    for (int i = 0; i < PassRepeats; ++i) {
        for (Subject& pass : passes)
            pass.readCold();
    }
    QList<double> best, firstMs, counting;
    for (const Subject& pass : passes) {
        const Sample first = medianOf(pass.firstReads);
        const Sample later = medianOf(pass.reads);
        best.append(bestCpu(pass.reads));
        firstMs.append(first.cpuMs);
        counting.append(Bench::median(pass.countingMs));
        Bench::printDetail(QStringLiteral("multi-mode pass reading %1 lines (%2 display lines): "
                                          "first %3 (%4); later passes median %5 (%6), best %7; "
                                          "counting alone %8")
                               .arg(pass.lineCount)
                               .arg(pass.displayLines)
                               .arg(Bench::ms(first.cpuMs, 1), Bench::ms(first.wallMs, 1),
                                    Bench::ms(later.cpuMs, 3), Bench::ms(later.wallMs, 3),
                                    Bench::ms(best.last(), 3), Bench::ms(counting.last(), 3)));
    }
    const auto ratios = [](const QList<double>& times) {
        QList<double> result;
        for (qsizetype i = 1; i < times.size(); ++i)
            result.append(times[i] / times[i - 1]);
        return result;
    };
    // Counting alone does a fixed amount of work per block; where its time also grows
    // faster than the list, the growth comes from the memory the blocks take, not
    // from the reading doing more work per line on a longer list.
    Bench::printDetail(
        QStringLiteral("ratios per doubling: later passes %1; first read %2; "
                       "counting alone %3")
            .arg(joined(ratios(best), 2), joined(ratios(firstMs), 2), joined(ratios(counting), 2)));
    // Doubling the list should about double the time; a quadratic cost would give 4.
    const double worstRatio = Bench::largest(ratios(best) + ratios(firstMs));
    Bench::printRow(QStringLiteral("Multi-mode pass reading 1k/2k/4k/8k lines, best CPU ms, and "
                                   "its ratio per doubling (first read after loading: %1)")
                        .arg(joined(ratios(firstMs), 2)),
                    joined(best, 2), QStringLiteral("linear 2, quadratic 4"),
                    joined(ratios(best), 2), QStringLiteral("< 3 per doubling"), worstRatio < 3);
    return 0;
}
