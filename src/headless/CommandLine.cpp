// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless/CommandLine.h"

#include <QCommandLineParser>
#include <algorithm>

namespace {

// Turns the argument list into a CommandLine, and supplies the help and version texts. Parsing and
// help each build their own set of options and register it through the same function, so the help
// lists what the parser accepts. The result starts out as the desktop action, and its other fields
// are filled only once --headless is seen. A separate look at the raw arguments decides whether a
// parse error is the program's to report or the toolkit's to handle.
const char* const Description =
    "Broadcasts chat lines on a Battlefield 2 server through its remote console.\n"
    "Without options it opens its window. With --headless it runs without a\n"
    "window, display or desktop session, as a service: it reads VaskelBellcast.ini\n"
    "and VaskelBellcast_Messages.txt from the working directory (or --directory)\n"
    "and starts broadcasting at once, as the window's Start does.\n"
    "\n"
    "The console password, in this order: the desktop's secret store (only when a\n"
    "session bus is there), $CREDENTIALS_DIRECTORY/rcon-password, --password-file\n"
    "(a regular file of this user that no one else may read), the Password key of\n"
    "the settings file.\n"
    "\n"
    "Signals: SIGTERM or SIGINT ends the run (also during a pass: no further line\n"
    "goes out). SIGHUP reads both files again and starts the list from its first line.\n"
    "\n"
    "Exit status with --headless:\n"
    "   0  stopped by SIGTERM or SIGINT\n"
    "   2  wrong command line\n"
    "  69  the server is unreachable, silent or lost: worth a restart later\n"
    "  77  the console refused the password: fix it before a restart\n"
    "  78  bad settings (port, unreadable file, no password): fix them first";

// The third argument (DIR, FILE, MS) is what makes an option take a value; headless and dryRun
// have none and are plain flags.
struct Options
{
    QCommandLineOption headless{QStringLiteral("headless"),
                                QStringLiteral("Broadcast without a window (for services).")};
    QCommandLineOption directory{QStringLiteral("directory"),
                                 QStringLiteral("Read the two files from DIR instead of the "
                                                "working directory."),
                                 QStringLiteral("DIR")};
    QCommandLineOption passwordFile{QStringLiteral("password-file"),
                                    QStringLiteral("Read the console password from FILE."),
                                    QStringLiteral("FILE")};
    QCommandLineOption dryRun{
        QStringLiteral("dry-run"),
        QStringLiteral("With --headless: log in, fill in every line of the list once and print "
                       "what players would see; send nothing.")};
    QCommandLineOption linePause{QStringLiteral("line-pause-ms"),
                                 QStringLiteral("Pause between the lines of a pass (for tests)."),
                                 QStringLiteral("MS")};

    // Hidden means left out of the help text only; the option is still parsed. The flag has to be
    // set before addTo(), because the parser keeps copies.
    Options() { linePause.setFlags(QCommandLineOption::HiddenFromHelp); }

    void addTo(QCommandLineParser& parser)
    {
        parser.setApplicationDescription(QString::fromLatin1(Description));
        // These two add -h/--help and -v/--version, which parseCommandLine() later looks up by
        // name.
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOptions({headless, directory, passwordFile, dryRun, linePause});
    }
};

// Whether an argument spells one of the program's own options, so that a
// mistake in it is reported rather than taken for an option of the toolkit.
bool namesOwnOption(const QString& argument)
{
    // Has to match the names in Options, plus help and version. An option missing here would, when
    // given without --headless, open the window with no word about it.
    static const QStringList own{QStringLiteral("headless"),      QStringLiteral("directory"),
                                 QStringLiteral("password-file"), QStringLiteral("line-pause-ms"),
                                 QStringLiteral("dry-run"),       QStringLiteral("help"),
                                 QStringLiteral("version")};
    if (!argument.startsWith(QLatin1String("--")))
        return argument == QLatin1String("-h") || argument == QLatin1String("-v");
    // Cuts off an attached value: "--directory=/srv" becomes "directory=/srv", then "directory",
    // which is in the list.
    const QString name = argument.mid(2).section(u'=', 0, 0);
    return own.contains(name);
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    CommandLine result;
    Options options;
    QCommandLineParser parser;
    options.addTo(parser);

    // Skips the program's name; with an empty list the offset is 0, so begin() never moves past
    // end(). The arguments are searched as typed because a failed parse may not tell which options
    // were meant.
    const bool ownOptionGiven =
        std::any_of(arguments.begin() + std::min<qsizetype>(1, arguments.size()), arguments.end(),
                    namesOwnOption);
    // An unknown option or a missing value fails here. "-platform offscreen" alone stays with the
    // desktop action, while "--headless --foo" is a usage error, since --headless is the program's
    // own.
    if (!parser.parse(arguments)) {
        // Qt's own options (-platform, -style ...) are not ours to judge.
        if (!ownOptionGiven)
            return result;
        result.action = CommandLine::Action::UsageError;
        result.error = parser.errorText();
        return result;
    }
    // Help and version come before the check for --headless: both count as own options, so
    // "--help" alone would otherwise end as a usage error. With both given, help wins.
    if (parser.isSet(QStringLiteral("help"))) {
        result.action = CommandLine::Action::Help;
        return result;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        result.action = CommandLine::Action::Version;
        return result;
    }
    // A stray word without any own option still opens the window; positional arguments are an
    // error only with --headless.
    if (!parser.isSet(options.headless)) {
        if (ownOptionGiven) {
            result.action = CommandLine::Action::UsageError;
            result.error =
                QStringLiteral("--directory, --password-file and --dry-run go with --headless.");
        }
        return result;
    }
    result.action = CommandLine::Action::Headless;
    if (!parser.positionalArguments().isEmpty()) {
        result.action = CommandLine::Action::UsageError;
        result.error = QStringLiteral("Unexpected argument '%1'.")
                           .arg(parser.positionalArguments().constFirst());
        return result;
    }
    // An option that was not given yields an empty string, which chooseStartDir() takes as the
    // working directory.
    result.directory = parser.value(options.directory);
    result.passwordFile = parser.value(options.passwordFile);
    result.dryRun = parser.isSet(options.dryRun);
    if (parser.isSet(options.linePause)) {
        bool ok = false;
        // A failed conversion returns 0, which is also a valid pause, so ok has to be checked: "0"
        // is accepted, "abc" and "-5" are refused.
        const int ms = parser.value(options.linePause).toInt(&ok);
        if (!ok || ms < 0) {
            result.action = CommandLine::Action::UsageError;
            result.error = QStringLiteral("--line-pause-ms takes a number of milliseconds.");
            return result;
        }
        // Left unset without the option, so that runHeadless() falls back to PauseBetweenLines.
        result.linePause = std::chrono::milliseconds(ms);
    }
    return result;
}

// Nothing is parsed here; the parser is filled only so that it can list its options.
QString commandLineHelp()
{
    Options options;
    QCommandLineParser parser;
    options.addTo(parser);
    return parser.helpText();
}

QString versionText()
{
    return QStringLiteral("Vaskel-Bellcast 0.2\n");
}
