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

namespace {

constexpr int SingleModeLines = 10000;
constexpr int WarmRepeats = 21;
constexpr int ColdRepeats = 3;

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

// What a single-mode tick does with the list: read it, take the line due.
Sample singleTick(const QPlainTextEdit& memo, qsizetype& displayLines)
{
    return timed([&] {
        const QStringList lines = memoDisplayLines(memo);
        [[maybe_unused]] const QString due = memoLineAt(lines, lines.size() / 2);
        displayLines = lines.size();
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

struct Timing
{
    Sample cold;        // median of the first reads after loading the list
    Sample warm;        // median of the reads after that
    Sample warmBest;    // fastest of them
    double countOnlyMs; // CPU time of counting alone, median
    qsizetype displayLines;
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

Sample bestOf(const QList<Sample>& samples)
{
    Sample best = samples.first();
    for (const Sample& sample : samples) {
        best.wallMs = std::min(best.wallMs, sample.wallMs);
        best.cpuMs = std::min(best.cpuMs, sample.cpuMs);
    }
    return best;
}

// Loads the list as the message file would, lets the window settle, then times
// the first read (which lays the whole text out) and the reads after it.
Timing measure(QPlainTextEdit& memo, int lineCount, bool singleMode)
{
    const QString text = messageList(lineCount);
    qsizetype displayLines = 0;
    const auto read = [&] {
        return singleMode ? singleTick(memo, displayLines) : passReading(memo, displayLines);
    };
    QList<Sample> cold, warm, counting;
    for (int round = 0; round < ColdRepeats; ++round) {
        memo.setPlainText(text);
        Bench::spin(50);
        cold.append(read());
    }
    for (int i = 0; i < WarmRepeats; ++i) {
        warm.append(read());
        counting.append(countingOnly(memo));
    }
    return {medianOf(cold), medianOf(warm), bestOf(warm), medianOf(counting).cpuMs, displayLines};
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
    TForm1 form;
    Form1 = &form;
    showMainWindow(form, 6711, QString());
    QPlainTextEdit& memo = *form.Memo1;
    Bench::printDetail(QStringLiteral("message box %1 x %2, text width %3 px; times are CPU time "
                                      "of the thread (wall clock in brackets)")
                           .arg(memo.width())
                           .arg(memo.height())
                           .arg(memo.viewport()->width()));

    const Timing single = measure(memo, SingleModeLines, true);
    Bench::printDetail(QStringLiteral("single-mode tick on %1 lines (%2 display lines): first read "
                                      "after loading %3 (%4); then median %5 (%6), best %7")
                           .arg(SingleModeLines)
                           .arg(single.displayLines)
                           .arg(Bench::ms(single.cold.cpuMs, 1), Bench::ms(single.cold.wallMs, 1),
                                Bench::ms(single.warm.cpuMs, 2), Bench::ms(single.warm.wallMs, 2),
                                Bench::ms(single.warmBest.cpuMs, 2)));
    Bench::printDetail(QStringLiteral("for comparison, counting the display lines without copying "
                                      "their text: %1")
                           .arg(Bench::ms(single.countOnlyMs, 2)));
    Bench::printRow(QStringLiteral("Single-mode tick reading 10,000 lines (%1 display lines), "
                                   "median CPU time (wall %2); first read after loading: %3")
                        .arg(single.displayLines)
                        .arg(Bench::ms(single.warm.wallMs, 1), Bench::ms(single.cold.cpuMs, 0)),
                    Bench::ms(single.warm.cpuMs, 2), QStringLiteral("goal 5 ms"),
                    Bench::ratio(single.warm.cpuMs / 5), QStringLiteral("< 5 ms"),
                    single.warm.cpuMs < 5);

    QList<Timing> passes;
    const int sizes[] = {1000, 2000, 4000, 8000};
    for (int lineCount : sizes) {
        passes.append(measure(memo, lineCount, false));
        const Timing& pass = passes.last();
        Bench::printDetail(QStringLiteral("multi-mode pass reading %1 lines (%2 display lines): "
                                          "first %3 (%4); then median %5 (%6), best %7; counting "
                                          "alone %8")
                               .arg(lineCount)
                               .arg(pass.displayLines)
                               .arg(Bench::ms(pass.cold.cpuMs, 1), Bench::ms(pass.cold.wallMs, 1),
                                    Bench::ms(pass.warm.cpuMs, 3), Bench::ms(pass.warm.wallMs, 3),
                                    Bench::ms(pass.warmBest.cpuMs, 3),
                                    Bench::ms(pass.countOnlyMs, 3)));
    }
    QList<double> best, bestRatios, coldRatios, countingRatios;
    for (qsizetype i = 0; i < passes.size(); ++i) {
        best.append(passes[i].warmBest.cpuMs);
        if (i == 0)
            continue;
        bestRatios.append(passes[i].warmBest.cpuMs / passes[i - 1].warmBest.cpuMs);
        coldRatios.append(passes[i].cold.cpuMs / passes[i - 1].cold.cpuMs);
        countingRatios.append(passes[i].countOnlyMs / passes[i - 1].countOnlyMs);
    }
    // Counting alone does a fixed amount of work per block; where its time also grows
    // faster than the list, the growth comes from the memory the blocks take, not
    // from the reading doing more work per line on a longer list.
    Bench::printDetail(
        QStringLiteral("ratios per doubling: reading %1; first read %2; counting "
                       "alone %3")
            .arg(joined(bestRatios, 2), joined(coldRatios, 2), joined(countingRatios, 2)));
    // Doubling the list should about double the time; a quadratic cost would give 4.
    const double worstRatio = Bench::largest(bestRatios + coldRatios);
    Bench::printRow(QStringLiteral("Multi-mode pass reading 1k/2k/4k/8k lines, best CPU ms, and "
                                   "its ratio per doubling (first read after loading: %1)")
                        .arg(joined(coldRatios, 2)),
                    joined(best, 2), QStringLiteral("linear 2, quadratic 4"), joined(bestRatios, 2),
                    QStringLiteral("< 3 per doubling"), worstRatio < 3);
    return 0;
}
