// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the program's start-up time goes: the steps of the program's entry,
// run in a fresh process in the same order and timed one by one. The costs
// that the main window's constructor hides are paid first as steps of their
// own (the first font match, the main window's pictures, the first read of the
// login settings); the constructor then finds them warm. The secret store is read
// after the window is shown, through the helper process the program uses for
// it (as the program's entry puts it in place); its time is printed after the
// start-up steps, beside the same read in this process for comparison.

#include "BenchSupport.h"
#include "Benchmarks.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "gui/Application.h"
#include "gui/ProgramTitle.h"
#include "secrets/DesktopSecretStore.h"
#include "secrets/HelperProcessSecretStore.h"
#include "secrets/PasswordStore.h"
#include "settings/SettingsFile.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFontInfo>
#include <QIcon>
#include <QPixmap>
#include <QWindow>
#include <memory>

namespace {

class StepClock
{
public:
    StepClock() : m_lastMs(Bench::nowMs()) {}

    void step(const QString& name)
    {
        const double nowMs = Bench::nowMs();
        m_lines.append(QStringLiteral("%1: %2").arg(name, Bench::ms(nowMs - m_lastMs, 1)));
        m_totalMs += nowMs - m_lastMs;
        m_lastMs = Bench::nowMs();
    }
    void print() const
    {
        for (const QString& line : m_lines)
            Bench::printDetail(line);
        Bench::printDetail(QStringLiteral("all steps: %1").arg(Bench::ms(m_totalMs, 1)));
    }

private:
    double m_lastMs;
    double m_totalMs = 0;
    QStringList m_lines;
};

} // namespace

int runStartupSteps(int argc, char* argv[])
{
    Bench::printHeading(
        QStringLiteral("Start-up steps of the program's entry, in one fresh process"));
    StepClock clock;
    Application app(argc, argv);
    clock.step(QStringLiteral("application object"));
    Application::setTitle(programTitle());
    clock.step(QStringLiteral("title"));
    Application::setWindowIcon(programIcon());
    clock.step(QStringLiteral("program icon"));
    Application::setDesktopFileName(QStringLiteral("org.vaskelbellcast.VaskelBellcast"));
    clock.step(QStringLiteral("desktop entry"));
    BenchStartDir startDir(QStringLiteral("5 minutes"));
    clock.step(QStringLiteral("(bench: a start directory with a settings file)"));
    // As the entry does for the window program, with the program's own binary.
    setDesktopPasswordStore(std::make_unique<HelperProcessSecretStore>(QStringLiteral(VB_PROGRAM)));
    clock.step(QStringLiteral("secret store: the helper process put in place"));

    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(11);
    [[maybe_unused]] const QString family = QFontInfo(font).family();
    clock.step(QStringLiteral("first font match (the font database is loaded)"));
    [[maybe_unused]] const QPixmap background =
        QIcon(QStringLiteral(":/art/main-background.png")).pixmap(QSize(380, 240), 1.0);
    [[maybe_unused]] const QPixmap banner =
        QIcon(QStringLiteral(":/art/banner.png")).pixmap(QSize(243, 60), 1.0);
    clock.step(QStringLiteral("main window pictures decoded"));
    [[maybe_unused]] const TLoginSettings settings = loadServerSettings();
    clock.step(QStringLiteral("login settings, first read (settings file; the password is read "
                              "from the secret store after the window is shown)"));

    double passwordReadMs = 0;
    QStringList openings;
    {
        ProgramState state;
        TForm1 form1(state);
        clock.step(
            QStringLiteral("main window built (its own read of the settings file included)"));
        auto* settingsDialog = new TForm2(&form1);
        clock.step(QStringLiteral("settings dialog built"));
        form1.setDialogs(settingsDialog, new TForm3(&form1));
        clock.step(QStringLiteral("info dialog built"));
        form1.show();
        Bench::waitUntil([&] { return form1.windowHandle() && form1.windowHandle()->isExposed(); },
                         10000);
        QCoreApplication::processEvents();
        clock.step(QStringLiteral("main window shown and painted"));
        const double shownMs = Bench::nowMs();
        Bench::waitUntil([&] { return !form1.passwordBeingRead(); }, 10000);
        passwordReadMs = Bench::nowMs() - shownMs;

        // Opening a dialog, as the menu does, without its modal loop: shown and
        // painted, its pictures decoded at the first opening.
        for (QDialog* dialog :
             {static_cast<QDialog*>(form1.Form2), static_cast<QDialog*>(form1.Form3)}) {
            for (const QString& time : {QStringLiteral("first"), QStringLiteral("second")}) {
                const double openedMs = Bench::nowMs();
                dialog->show();
                Bench::waitUntil(
                    [&] { return dialog->windowHandle() && dialog->windowHandle()->isExposed(); },
                    10000);
                QCoreApplication::processEvents();
                openings.append(
                    QStringLiteral("%1 opened the %2 time (shown and painted): %3")
                        .arg(dialog->windowTitle(), time, Bench::ms(Bench::nowMs() - openedMs, 1)));
                dialog->hide();
                QCoreApplication::processEvents();
            }
        }
    }
    clock.print();
    for (const QString& line : openings)
        Bench::printDetail(line);
    Bench::printDetail(
        QStringLiteral("after start-up, not counted above: the password read from the secret "
                       "store in the background through the helper process, done %1 after the "
                       "window was painted")
            .arg(Bench::ms(passwordReadMs, 1)));
    // The same question asked in this process, as the window did before: the
    // store's libraries load at this first use.
    DesktopSecretStore inProcess(QStringLiteral("Vaskel-Bellcast"));
    const double askedMs = Bench::nowMs();
    [[maybe_unused]] const SecretStore::ReadResult answer =
        inProcess.read(passwordEntryKey(settings.HostIP, settings.RconPort));
    Bench::printDetail(QStringLiteral("for comparison, the same read in this process (its first, "
                                      "the store's libraries loaded by it): %1")
                           .arg(Bench::ms(Bench::nowMs() - askedMs, 1)));
    // The settings dialog reads the stored password each time it opens, and its
    // Save reads and writes it: waited for, so it is part of opening the dialog.
    const QString entry = passwordEntryKey(settings.HostIP, settings.RconPort);
    for (SecretStore* store : {&passwordStore(), static_cast<SecretStore*>(&inProcess)}) {
        QList<double> times;
        for (int i = 0; i < 9; ++i) {
            const double startMs = Bench::nowMs();
            [[maybe_unused]] const SecretStore::ReadResult again = store->read(entry);
            times.append(Bench::nowMs() - startMs);
        }
        Bench::printDetail(
            QStringLiteral("a read waited for (the settings dialog's opening), %1: median of 9 %2")
                .arg(store == &inProcess ? QStringLiteral("in this process, libraries loaded")
                                         : QStringLiteral("through the helper process"),
                     Bench::ms(Bench::median(times), 1)));
    }
    return 0;
}
