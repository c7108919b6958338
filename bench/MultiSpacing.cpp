// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Multi-mode spacing: one pass of the real main window over a list of lines,
// timed by when each say line reaches the practice console. The lines should
// arrive 3000 ms apart.

#include "BenchConsole.h"
#include "BenchSupport.h"
#include "Benchmarks.h"
#include "Unit1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTimer>

namespace {
constexpr int StartIntervalMs = 5000;
constexpr double PauseMs = 3000;
} // namespace

int runMultiSpacing(int lineCount)
{
    Bench::printHeading(
        QStringLiteral("Multi-mode spacing: one pass over %1 lines").arg(lineCount));
    BenchConsole console;
    MessageBoxRecorder boxes;
    BenchStartDir startDir(QStringLiteral("2 minutes"), true);
    ProgramState state;
    TForm1 form(state);
    showMainWindow(form, state, console.port(), BenchConsole::password());

    QStringList lines;
    for (int i = 1; i <= lineCount; ++i)
        lines.append(QStringLiteral("Multi line %1").arg(i));
    form.Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    form.CheckBox1->setChecked(true);
    form.ComboBox1->setCurrentIndex(-1);

    // One pass only: the tick that falls due during the pass is swallowed.
    TimerStamps stamps(*form.Timer1);
    stamps.passOnly(1);
    QEventLoop loop;
    double passEndMs = 0;
    // Connected after the window's own handler: runs when the pass is over.
    QObject::connect(form.Timer1, &QTimer::timeout, &loop, [&] {
        passEndMs = Bench::nowMs();
        loop.quit();
    });
    form.Button2Click(); // Start: the timer's interval begins as it returns
    const double startMs = Bench::nowMs();
    QTimer::singleShot(StartIntervalMs + int(PauseMs) * lineCount + 15000, &loop,
                       &QEventLoop::quit);
    loop.exec();
    if (form.isRunning())
        form.Button2Click(); // Stop
    Bench::spin(300);
    for (const QString& text : boxes.texts)
        Bench::printDetail(QStringLiteral("message box: %1").arg(text));

    const QList<BenchConsole::Event> says = console.says();
    if (says.size() != lineCount || passEndMs == 0) {
        Bench::printDetail(QStringLiteral("incomplete: %1 of %2 say lines arrived")
                               .arg(says.size())
                               .arg(lineCount));
        return 1;
    }
    QList<double> offsets;
    QStringList spacingTexts;
    for (qsizetype i = 1; i < says.size(); ++i) {
        const double spacing = says[i].atMs - says[i - 1].atMs;
        offsets.append(spacing - PauseMs);
        spacingTexts.append(QString::number(spacing, 'f', 1));
    }
    Bench::printDetail(QStringLiteral("spacing of the say lines at the console, ms: %1")
                           .arg(spacingTexts.join(QLatin1Char(' '))));
    Bench::printDetail(QStringLiteral("first tick fired %1 ms after due; first say arrived %2 ms "
                                      "after due (login included); pass took %3 ms")
                           .arg(stamps.firedMs().value(0) - startMs - StartIntervalMs, 0, 'f', 1)
                           .arg(says.first().atMs - startMs - StartIntervalMs, 0, 'f', 1)
                           .arg(passEndMs - stamps.firedMs().value(0), 0, 'f', 0));

    const double worst = Bench::worstAbs(offsets);
    Bench::printRow(QStringLiteral("Multi mode: worst deviation from 3000 ms between the %1 say "
                                   "lines of a pass, at the console")
                        .arg(lineCount),
                    Bench::ms(worst, 2), QStringLiteral("goal 20 ms"), Bench::ratio(worst / 20),
                    QStringLiteral("< 20 ms"), worst < 20);
    return 0;
}
