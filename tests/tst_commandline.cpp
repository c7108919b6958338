// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's command line: which way the program starts for which arguments.

#include "headless/CommandLine.h"

#include <QTest>

using namespace std::chrono_literals;
using Action = CommandLine::Action;

// Feeds argument lists to parseCommandLine and checks the Action it picks, without starting
// anything. The table built by actions_data goes through actions one row at a time, and each row
// carries the action it expects. headlessOptionsAreTaken then looks past the action at the values
// parsed for a headless start.
class TestCommandLine final : public QObject
{
    Q_OBJECT
private slots:
    void actions_data();
    void actions();
    void headlessOptionsAreTaken();
};

void TestCommandLine::actions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    // Puts a program name in front of each list, because the parser is given the whole argument
    // list as main would get it. The action travels as an int, which Qt Test can store and print
    // without any registration.
    const auto row = [](const char* name, QStringList args, Action action) {
        QTest::newRow(name) << (QStringList{QStringLiteral("VaskelBellcast")} + args)
                            << int(action);
    };
    row("nothing: the window", {}, Action::Desktop);
    // Without --headless, options like these still lead to the window; the --bogus row below shows
    // that this leniency ends once --headless is given.
    row("Qt's own options stay Qt's", {"-platform", "offscreen", "-style", "fusion"},
        Action::Desktop);
    row("headless", {"--headless"}, Action::Headless);
    row("headless in a directory", {"--headless", "--directory", "/srv/a"}, Action::Headless);
    row("help", {"--help"}, Action::Help);
    row("short help", {"-h"}, Action::Help);
    row("version", {"--version"}, Action::Version);
    row("directory without headless", {"--directory", "/srv/a"}, Action::UsageError);
    row("password file without headless", {"--password-file", "pw"}, Action::UsageError);
    row("directory without its value", {"--headless", "--directory"}, Action::UsageError);
    row("unknown option beside headless", {"--headless", "--bogus"}, Action::UsageError);
    row("stray argument beside headless", {"--headless", "extra"}, Action::UsageError);
    row("pause that is no number", {"--headless", "--line-pause-ms", "soon"}, Action::UsageError);
    row("dry run", {"--headless", "--dry-run"}, Action::Headless);
    row("dry run without headless", {"--dry-run"}, Action::UsageError);
    row("password on the command line", {"--headless", "--password", "x"}, Action::UsageError);
}

void TestCommandLine::actions()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    const CommandLine commandLine = parseCommandLine(arguments);
    QCOMPARE(int(commandLine.action), action);
    // The error text is filled exactly for UsageError: a missing message fails there, and so does
    // a message beside any other action.
    QCOMPARE(commandLine.error.isEmpty(), action != int(Action::UsageError));
}

void TestCommandLine::headlessOptionsAreTaken()
{
    // Covers both spellings of a value, --directory=/srv/one in one argument and --password-file
    // /etc/pw in two; the text 25 has to come out as 25ms.
    const CommandLine commandLine =
        parseCommandLine({"VaskelBellcast", "--headless", "--directory=/srv/one", "--password-file",
                          "/etc/pw", "--line-pause-ms", "25"});
    QCOMPARE(int(commandLine.action), int(Action::Headless));
    QCOMPARE(commandLine.directory, QStringLiteral("/srv/one"));
    QCOMPARE(commandLine.passwordFile, QStringLiteral("/etc/pw"));
    QCOMPARE(commandLine.linePause, std::optional(25ms));
    QVERIFY(!commandLine.dryRun);
    QVERIFY(parseCommandLine({"VaskelBellcast", "--headless", "--dry-run"}).dryRun);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
