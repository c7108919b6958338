// Reading the message list on a long list: the display lines of the real main
// window's message box (350 x 100, word wrap), as a single-mode tick reads them
// on 10,000 lines, and as a multi-mode pass reads them on 1k to 8k lines, whose
// times should grow in step with the line count.

#include "BenchSupport.h"
#include "Benchmarks.h"
#include "MemoLines.h"
#include "Unit1.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>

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
    for (int i = 0; i < lineCount; ++i) {
        const QString head = QStringLiteral("%1: ").arg(i + 1);
        lines.append(head + words.left(lengths[i % 8]));
    }
    return lines.join(QLatin1Char('\n'));
}

// What a single-mode tick does with the list: read it, take the line due.
double timeSingleTick(const QPlainTextEdit& memo, qsizetype& displayLines)
{
    QElapsedTimer timer;
    timer.start();
    const QStringList lines = memoDisplayLines(memo);
    [[maybe_unused]] const QString due = memoLineAt(lines, lines.size() / 2);
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    displayLines = lines.size();
    return elapsed;
}

// What a multi-mode pass does with the list: read it once, take every line in turn.
double timePassReading(const QPlainTextEdit& memo)
{
    QElapsedTimer timer;
    timer.start();
    const QStringList lines = memoDisplayLines(memo);
    qsizetype characters = 0;
    for (qsizetype index = 0; index < lines.size(); ++index)
        characters += memoLineAt(lines, index).size();
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    if (characters == 0)
        Bench::printDetail(QStringLiteral("the list read as empty"));
    return elapsed;
}

struct Timing
{
    double coldMs;
    double warmMs;
    double warmWorstMs;
    qsizetype displayLines;
};

// Loads the list as the message file would, lets the window settle, then times
// the first read (lays the text out) and the reads after it.
Timing measure(QPlainTextEdit& memo, int lineCount, bool singleTick)
{
    const QString text = messageList(lineCount);
    QList<double> cold, warm;
    qsizetype displayLines = 0;
    for (int round = 0; round < ColdRepeats; ++round) {
        memo.setPlainText(text);
        Bench::spin(50);
        cold.append(singleTick ? timeSingleTick(memo, displayLines) : timePassReading(memo));
    }
    for (int i = 0; i < WarmRepeats; ++i)
        warm.append(singleTick ? timeSingleTick(memo, displayLines) : timePassReading(memo));
    if (!singleTick)
        displayLines = memoDisplayLines(memo).size();
    return {Bench::median(cold), Bench::median(warm), Bench::largest(warm), displayLines};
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
    Bench::printDetail(QStringLiteral("message box %1 x %2, text width %3 px")
                           .arg(memo.width())
                           .arg(memo.height())
                           .arg(memo.viewport()->width()));

    const Timing single = measure(memo, SingleModeLines, true);
    Bench::printDetail(QStringLiteral("single-mode tick on %1 lines (%2 display lines): first read "
                                      "%3, then median %4, worst %5")
                           .arg(SingleModeLines)
                           .arg(single.displayLines)
                           .arg(Bench::ms(single.coldMs, 2), Bench::ms(single.warmMs, 2),
                                Bench::ms(single.warmWorstMs, 2)));
    Bench::printRow(QStringLiteral("Single-mode tick reading 10,000 lines (%1 display lines), "
                                   "median; first read after loading: %2")
                        .arg(single.displayLines)
                        .arg(Bench::ms(single.coldMs, 1)),
                    Bench::ms(single.warmMs, 2), QStringLiteral("goal 5 ms"),
                    Bench::ratio(single.warmMs / 5), QStringLiteral("< 5 ms"), single.warmMs < 5);

    QList<Timing> passes;
    const int sizes[] = {1000, 2000, 4000, 8000};
    for (int lineCount : sizes) {
        passes.append(measure(memo, lineCount, false));
        const Timing& pass = passes.last();
        Bench::printDetail(QStringLiteral("multi-mode pass reading %1 lines (%2 display lines): "
                                          "first %3, then median %4")
                               .arg(lineCount)
                               .arg(pass.displayLines)
                               .arg(Bench::ms(pass.coldMs, 2), Bench::ms(pass.warmMs, 3)));
    }
    QStringList warmRatios, coldRatios, figures;
    double worstRatio = 0;
    for (qsizetype i = 1; i < passes.size(); ++i) {
        const double warmRatio = passes[i].warmMs / passes[i - 1].warmMs;
        const double coldRatio = passes[i].coldMs / passes[i - 1].coldMs;
        warmRatios.append(Bench::ratio(warmRatio));
        coldRatios.append(Bench::ratio(coldRatio));
        worstRatio = std::max({worstRatio, warmRatio, coldRatio});
    }
    for (const Timing& pass : passes)
        figures.append(QString::number(pass.warmMs, 'f', 2));
    // Doubling the list should about double the time; a quadratic cost would give 4.
    Bench::printRow(QStringLiteral("Multi-mode pass reading 1k/2k/4k/8k lines, median ms (first "
                                   "read after loading: ratios %1)")
                        .arg(coldRatios.join(QLatin1Char('/'))),
                    figures.join(QLatin1Char('/')), QStringLiteral("linear: ratio 2 per doubling"),
                    warmRatios.join(QLatin1Char('/')), QStringLiteral("< 3 per doubling"),
                    worstRatio < 3);
    return 0;
}
