// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PracticeOptions.h"

#include "secrets/SecretFile.h"

#include <QCommandLineParser>
#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// Turns the command line into a PracticeOptions, or into an exit code when there is nothing to
// run. parsePracticeOptions declares the options, parses them and then converts their values in a
// fixed order: numbers through parseCount, the rotation through parseMaps, name lists through
// latin1List, then the seed, and the password through passwordFrom. A step that fails prints one
// message to stderr and ends the whole parse without a result. The order matters in places, since
// some defaults depend on values read earlier.
const char* const Description =
    "A practice stand-in for the remote console (rcon) of a Battlefield 2 server,\n"
    "so Vaskel-Bellcast can be tried without a game server.\n"
    "\n"
    "It listens on 127.0.0.1 only. Each connection gets a greeting with a new\n"
    "random login seed (or the one --seed-hex gives); a client logs in with\n"
    "\"login \" + the lower-case MD5 of seed + password. After the login, say\n"
    "commands are shown instead of going to players.\n"
    "\n"
    "Output, one line per event, flushed at once:\n"
    "  listening 127.0.0.1:<port>   (always the first line)\n"
    "  connected | login ok | login failed | disconnected\n"
    "  say <text>                   (the text after \"Server: \" in an\n"
    "                                exec game.sayall command, as players see it:\n"
    "                                each byte the Latin-1 character of that code,\n"
    "                                printed in UTF-8; what is between the quotes\n"
    "                                cut to 243 bytes, as the game cuts it)\n"
    "  refused say <text>           (with --refuse-says)\n"
    "  query <command>              (any other exec command, such as\n"
    "                                maplist.list, as it comes in)\n"
    "  echo <words>                 (exec echo <words>, answered with the words)\n"
    "With --timestamps, every line after the first starts with the time of\n"
    "the event in milliseconds of the system's monotonic clock and a blank,\n"
    "e.g. \"183522817.204 say hello\", for timing a client from outside.\n"
    "\n"
    "Try it, in a terminal of its own: type a password with\n"
    "  read -rsp 'Console password: ' PRACTICE_CONSOLE_PASSWORD && echo &&\n"
    "    export PRACTICE_CONSOLE_PASSWORD\n"
    "run \"practice-console --port 6711\", then give Vaskel-Bellcast the server\n"
    "127.0.0.1, port 6711 and the same password, and press Start.\n"
    "The password comes from the environment variable PRACTICE_CONSOLE_PASSWORD or\n"
    "--password-file, which other local users cannot read; --password puts it on\n"
    "the command line, where they can. An empty password is taken only with\n"
    "--empty-password.\n"
    "\n"
    "A command line that starts with the byte 0x02 gets its answer ended by 0x04,\n"
    "as the game's console does; an exec game.sayall command's answer is empty.\n"
    "Control bytes in a say text (0x00-0x1F, 0x7F-0x9F) are printed as \\xNN,\n"
    "a backslash as \\\\. With --hex-says, a say text is printed as its bytes\n"
    "in hex instead (\"say 47 72 fc df 65\"), uncut.\n"
    "\n"
    "As the game's console, it reads at most 1024 bytes at a time and closes a\n"
    "connection that leaves more than 128 bytes of a line without its line feed.\n"
    "\n"
    "The engine's answers to the commands that read the game's state come from\n"
    "--server-name, --maps, --current-map, --next-map, --players, --player-names\n"
    "(or --players-file, read at every admin.listPlayers) and --max-players;\n"
    "names are sent in the game's code page (Latin-1). --fail-query COMMAND\n"
    "answers that command with an error text (--fail-query-text) instead,\n"
    "--unanswered-query COMMAND never answers it.\n"
    "\n"
    "The other options act out faults of a server or a network, for testing.";

// Returns false only after printing an error. An option that was not given counts as success and
// leaves value alone, so whatever the caller put there beforehand is the default. Both bounds are
// allowed values: with 1 to 3, a 3 is taken and a 4 is refused.
bool parseCount(const QCommandLineParser& parser, const QCommandLineOption& option, int low,
                int high, int& value)
{
    if (!parser.isSet(option))
        return true;
    bool ok = false;
    const int parsed = parser.value(option).toInt(&ok);
    // toInt also clears ok for empty text and for numbers too large for an int, so 99999999999 is
    // refused here and never wraps into the range.
    if (!ok || parsed < low || parsed > high) {
        std::fprintf(stderr, "practice-console: --%s takes a number from %d to %d\n",
                     qPrintable(option.names().constFirst()), low, high);
        return false;
    }
    // Written only once the number has passed, so a refused one never reaches the caller's
    // variable.
    value = parsed;
    return true;
}

// The password from --password-file, --password or the environment, in that
// order. The command line is visible to every local user; the other two are not.
// The file is read as the program's service reads its --password-file: a
// regular file of this user's own that only this user may read, never a link,
// a FIFO or a device, at most 64 KiB, one line end at its end not counted.
// An empty password is refused unless --empty-password asks for it, so that a
// forgotten password is not a console that takes any empty login.
std::optional<QByteArray> passwordFrom(const QCommandLineParser& parser,
                                       const QCommandLineOption& password,
                                       const QCommandLineOption& passwordFile,
                                       const QCommandLineOption& emptyPassword)
{
    // Each flag counts as 0 or 1, so any two of them together make 2 and are refused. The
    // environment variable is not counted: it may stay exported while one of the flags is used,
    // and the flag then wins.
    const int given = int(parser.isSet(password)) + int(parser.isSet(passwordFile)) +
                      int(parser.isSet(emptyPassword));
    if (given > 1) {
        std::fprintf(stderr, "practice-console: give one of --password, --password-file and "
                             "--empty-password\n");
        return std::nullopt;
    }
    // An optional holding an empty array, which is not the same as nullopt: the caller must test
    // the optional and not the bytes, or this choice would look like a failure.
    if (parser.isSet(emptyPassword))
        return QByteArray();
    QByteArray secret;
    if (parser.isSet(passwordFile)) {
        const QString path = parser.value(passwordFile);
        const SecretFile::ReadResult file = SecretFile::read(path, SecretFile::Rule::Private);
        // No bytes means the file could not be read or broke the Private rule; the error text
        // completes the sentence that starts with the path.
        if (!file.bytes) {
            std::fprintf(stderr, "practice-console: the password file %s %s\n", qPrintable(path),
                         qPrintable(file.error));
            return std::nullopt;
        }
        // Text editors usually end a file with a line feed. Left in, it would become part of the
        // password and change the MD5 that a login is compared with.
        secret = SecretFile::withoutFinalLineEnd(*file.bytes);
    } else if (parser.isSet(password)) {
        // The parser holds arguments as QString, so the password is turned back into bytes in the
        // local encoding; qgetenv below already gives bytes.
        secret = parser.value(password).toLocal8Bit();
    } else {
        secret = qgetenv("PRACTICE_CONSOLE_PASSWORD");
    }
    // This one test covers several cases: a variable that is unset or empty, an empty --password,
    // and a file that holds nothing but a line end.
    if (secret.isEmpty()) {
        std::fprintf(stderr, "practice-console: no password: give --password-file, "
                             "PRACTICE_CONSOLE_PASSWORD or --password, or --empty-password for "
                             "a console that takes the empty password\n");
        return std::nullopt;
    }
    return secret;
}

// "name[:mode[:size]],..." as the rotation of --maps.
bool parseMaps(const QString& text, QList<EngineState::Map>& maps)
{
    // The list replaces the default rotation instead of adding to it. After a false return maps
    // may hold only the entries before the bad one, so the caller must drop it.
    maps.clear();
    // Skipping empty parts makes a doubled or trailing comma harmless: "a,,b," gives two maps. An
    // entry of blanks is not empty yet at this point; it is trimmed to an empty name and refused
    // below.
    for (const QString& entry : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList parts = entry.trimmed().split(u':');
        // Starts with the default mode and size, so fields left off the end keep them:
        // "gulf_of_oman" alone is gpm_cq at 64. A field that is present but empty does not:
        // "gulf_of_oman::32" has an empty mode and size 32.
        EngineState::Map map;
        map.name = parts.value(0).toLatin1();
        if (parts.size() > 1)
            map.mode = parts.at(1).toLatin1();
        // Starts as true so that an entry without a size passes; only toInt can clear it, for a
        // size such as "big" or an empty one.
        bool ok = true;
        if (parts.size() > 2)
            map.size = parts.at(2).toInt(&ok);
        if (map.name.isEmpty() || parts.size() > 3 || !ok) {
            std::fprintf(stderr, "practice-console: --maps takes name[:mode[:size]],...\n");
            return false;
        }
        maps += map;
    }
    return true;
}

// Names are not trimmed: "Ann, Bob" gives "Ann" and " Bob" with its blank. Empty text gives an
// empty list, so callers need not ask first whether the option was given.
QList<QByteArray> latin1List(const QString& text)
{
    QList<QByteArray> names;
    for (const QString& name : text.split(u',', Qt::SkipEmptyParts))
        names += name.toLatin1();
    return names;
}

} // namespace

std::optional<PracticeOptions> parsePracticeOptions(const QStringList& arguments, int& exitCode)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(Description));
    parser.addHelpOption();

    // A default declared here does not count as set, so parseCount ignores it and options.port
    // keeps the value PracticeOptions starts with. A change of the default port has to be made in
    // both places.
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port to listen on (0: any free port)."),
                                  QStringLiteral("N"), QStringLiteral("4711"));
    const QCommandLineOption password(
        QStringLiteral("password"),
        QStringLiteral("Console password (default: $PRACTICE_CONSOLE_PASSWORD); on the command "
                       "line every local user can read it."),
        QStringLiteral("TEXT"));
    const QCommandLineOption passwordFile(
        QStringLiteral("password-file"),
        QStringLiteral("Read the console password from FILE, a regular file that only you can "
                       "read (chmod 600); a line end at its end is not part of it."),
        QStringLiteral("FILE"));
    const QCommandLineOption emptyPassword(
        QStringLiteral("empty-password"),
        QStringLiteral("Take the empty password (refused unless asked for with this)."));
    const QCommandLineOption seed(
        QStringLiteral("seed-hex"),
        QStringLiteral("Greet every client with this login seed instead of a random one, given "
                       "as hex digits (\"80 81 ff\" or \"8081ff\"): any bytes but a line feed, as "
                       "many as 64. The login digest covers them as they are, NUL bytes too."),
        QStringLiteral("HEX"));
    const QCommandLineOption chunks(
        QStringLiteral("greeting-chunks"),
        QStringLiteral(
            "Send the greeting's three lines in 1, 2 (banner, then the rest) or 3 writes "
            "(default 3)."),
        QStringLiteral("1|2|3"));
    // The default depends on --greeting-chunks and is therefore worked out after parsing, not
    // declared here.
    const QCommandLineOption chunkDelay(
        QStringLiteral("chunk-delay-ms"),
        QStringLiteral(
            "Pause between the greeting's writes (default 0 for 1 or 2 writes, 25 for 3)."),
        QStringLiteral("N"));
    const QCommandLineOption noGreeting(QStringLiteral("no-greeting"),
                                        QStringLiteral("Accept, but never greet."));
    const QCommandLineOption bytewise(
        QStringLiteral("greeting-bytewise-ms"),
        QStringLiteral("Send the greeting one byte at a time over N ms."), QStringLiteral("N"));
    const QCommandLineOption garbage(
        QStringLiteral("garbage-greeting"),
        QStringLiteral("Greet with that many random bytes and no seed line (never a line feed)."),
        QStringLiteral("BYTES"));
    const QCommandLineOption reset(
        QStringLiteral("reset-during-greeting"),
        QStringLiteral("Send the banner line, then reset the connection (RST)."));
    const QCommandLineOption keepOpen(
        QStringLiteral("keep-open-after-failed-login"),
        QStringLiteral("After a failed login keep the connection open "
                       "(default: close it)."));
    const QCommandLineOption ignoreBeforeLogin(
        QStringLiteral("ignore-lines-before-login"),
        QStringLiteral("Ignore lines other than a login before the login (default: close)."));
    const QCommandLineOption silentLogin(QStringLiteral("silent-login"),
                                         QStringLiteral("Never answer a login line."));
    const QCommandLineOption closeAfterLogin(
        QStringLiteral("close-after-login"),
        QStringLiteral("Close the connection right after a login."));
    const QCommandLineOption closeAfterSays(
        QStringLiteral("close-after-says"),
        QStringLiteral("Close the connection after N say commands."), QStringLiteral("N"));
    // The small buffer matters because the system goes on taking in bytes for a socket nobody
    // reads until its receive buffer is full; only then do the client's writes stall.
    const QCommandLineOption stopReading(
        QStringLiteral("stop-reading"),
        QStringLiteral("After a login never read again (with a small receive buffer, so a client's "
                       "writes soon block)."));
    const QCommandLineOption flood(
        QStringLiteral("flood-replies"),
        QStringLiteral("After a login answer every command with 64 KiB of text."));
    const QCommandLineOption refuseSays(
        QStringLiteral("refuse-says"),
        QStringLiteral("Answer say commands with TEXT instead of running them, as a console "
                       "answers \"unknown command\"."),
        QStringLiteral("TEXT"));
    const QCommandLineOption answerDelay(
        QStringLiteral("answer-delay-ms"),
        QStringLiteral("End the answer to a 0x02 command (its 0x04) only N ms after the command."),
        QStringLiteral("N"));
    const QCommandLineOption hangAfterSays(
        QStringLiteral("hang-after-says"),
        QStringLiteral("After N say commands stop answering altogether, as a hung server: "
                       "nothing is read, answered or accepted any more."),
        QStringLiteral("N"));
    const QCommandLineOption dropSilently(
        QStringLiteral("drop-silently-after-says"),
        QStringLiteral("After N say commands on a connection, drop it silently: no FIN, no RST, "
                       "nothing read or written on it again. New connections are served."),
        QStringLiteral("N"));
    // This count goes over every connection (ServerState::says), so a client that reconnects does
    // not start it again.
    const QCommandLineOption unconfirmed(
        QStringLiteral("unconfirmed-after-says"),
        QStringLiteral("After N say commands in all, run no command and answer none, as a game "
                       "that stopped running them while its console still greets and logs in "
                       "(\"unconfirmed say <text>\")."),
        QStringLiteral("N"));
    const QCommandLineOption loginTimeLimit(
        QStringLiteral("login-time-limit-ms"),
        QStringLiteral("Close a client that has not logged in after N ms (default 30000)."),
        QStringLiteral("N"));
    const QCommandLineOption maxClients(
        QStringLiteral("max-clients"),
        QStringLiteral("Close connections beyond N at once (default 16)."), QStringLiteral("N"));

    const QCommandLineOption timestamps(
        QStringLiteral("timestamps"),
        QStringLiteral("Start every event line after the first with the time of the event."));
    const QCommandLineOption hexSays(
        QStringLiteral("hex-says"),
        QStringLiteral("Print each say text as its bytes in hex, uncut, instead of as players "
                       "see it."));

    const QCommandLineOption serverName(QStringLiteral("server-name"),
                                        QStringLiteral("The answer to sv.serverName."),
                                        QStringLiteral("TEXT"));
    const QCommandLineOption maps(
        QStringLiteral("maps"),
        QStringLiteral("The rotation maplist.list gives, as name[:mode[:size]],... (default "
                       "dalian_plant,strike_at_karkand,gulf_of_oman; mode gpm_cq, size 64)."),
        QStringLiteral("LIST"));
    const QCommandLineOption currentMap(
        QStringLiteral("current-map"),
        QStringLiteral("The answer to maplist.currentMap (default 0; -1: none)."),
        QStringLiteral("N"));
    // No default is declared, because the map after the current one can change while the console
    // runs and is worked out at each query.
    const QCommandLineOption nextMap(
        QStringLiteral("next-map"),
        QStringLiteral("The answer to admin.nextLevel (default: the map after the current)."),
        QStringLiteral("N"));
    const QCommandLineOption players(
        QStringLiteral("players"),
        QStringLiteral("That many players (Player1, Player2...) in admin.listPlayers (default 0)."),
        QStringLiteral("N"));
    const QCommandLineOption playerNames(
        QStringLiteral("player-names"),
        QStringLiteral("The players in admin.listPlayers, as name,name,..."),
        QStringLiteral("LIST"));
    const QCommandLineOption playersFile(
        QStringLiteral("players-file"),
        QStringLiteral("Read the players from FILE (one name a line, UTF-8) at every "
                       "admin.listPlayers; a missing file: nobody is on."),
        QStringLiteral("FILE"));
    const QCommandLineOption maxPlayers(QStringLiteral("max-players"),
                                        QStringLiteral("The answer to sv.maxPlayers (default 64)."),
                                        QStringLiteral("N"));
    const QCommandLineOption failQuery(
        QStringLiteral("fail-query"),
        QStringLiteral("Answer the exec command COMMAND (e.g. maplist.currentMap) with an error "
                       "text; may be given more than once."),
        QStringLiteral("COMMAND"));
    const QCommandLineOption failQueryText(
        QStringLiteral("fail-query-text"),
        QStringLiteral("The error text of --fail-query (default \"rcon: unknown command\")."),
        QStringLiteral("TEXT"));

    const QCommandLineOption unansweredQuery(
        QStringLiteral("unanswered-query"),
        QStringLiteral("Never answer the exec command COMMAND, not even with the 0x04 that ends "
                       "an answer; may be given more than once."),
        QStringLiteral("COMMAND"));

    // The parser knows only what is added here. An option declared above but left out of both
    // lists would be refused on the command line as unknown, and isSet would report it as not
    // given.
    parser.addOptions({serverName, maps, currentMap, nextMap, players, playerNames, playersFile,
                       maxPlayers, failQuery, failQueryText, unansweredQuery});
    parser.addOptions({port,
                       password,
                       passwordFile,
                       emptyPassword,
                       seed,
                       chunks,
                       chunkDelay,
                       noGreeting,
                       bytewise,
                       garbage,
                       reset,
                       keepOpen,
                       ignoreBeforeLogin,
                       silentLogin,
                       closeAfterLogin,
                       closeAfterSays,
                       stopReading,
                       flood,
                       refuseSays,
                       answerDelay,
                       hangAfterSays,
                       dropSilently,
                       unconfirmed,
                       loginTimeLimit,
                       maxClients,
                       timestamps,
                       hexSays});

    // Set before the first check so that every early return below carries the failure code; only
    // the help and the successful end change it to 0.
    exitCode = 2;
    // parse only reports a mistake, whereas process would print it and end the program by itself.
    // The first argument is taken as the program's name and skipped, so the list must include it.
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "practice-console: %s\n", qPrintable(parser.errorText()));
        return std::nullopt;
    }
    // A stray word is an error, so that "practice-console 6711", with --port forgotten, does not
    // quietly listen on the default port.
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "practice-console: unexpected argument \"%s\"\n",
                     qPrintable(parser.positionalArguments().constFirst()));
        return std::nullopt;
    }
    // Since parse is used, --help is an ordinary option that has to be looked for. It comes before
    // the values and the password are examined, so the help can be read without a password, but
    // after the two checks above: --help next to an unknown option still ends with code 2.
    if (parser.isSet(QStringLiteral("help"))) {
        std::fprintf(stdout, "%s", qPrintable(parser.helpText()));
        exitCode = 0;
        return std::nullopt;
    }

    PracticeOptions options;
    // parseCount writes to an int and the port is a quint16, so the number goes through this
    // variable. The range 0 to 65535 makes the cast back lossless.
    int portNumber = options.port;
    if (!parseCount(parser, port, 0, 65535, portNumber) ||
        !parseCount(parser, chunks, 1, 3, options.greetingChunks))
        return std::nullopt;
    options.port = static_cast<quint16>(portNumber);
    // Has to stand between reading the chunks and reading the delay. It needs the final number of
    // chunks, and an explicit delay must be able to overwrite it: --greeting-chunks 2 gives 0 ms,
    // three chunks give 25, and --greeting-chunks 2 --chunk-delay-ms 40 gives 40.
    options.chunkDelayMs = options.greetingChunks == 3 ? 25 : 0;
    // The chain stops at the first value out of range, so one run reports one mistake. Delays may
    // be 0 and reach up to ten minutes (600000 ms); the say counts, the login limit and the number
    // of clients start at 1.
    if (!parseCount(parser, chunkDelay, 0, 600000, options.chunkDelayMs) ||
        !parseCount(parser, bytewise, 0, 600000, options.greetingBytewiseMs) ||
        !parseCount(parser, garbage, 0, 16 * 1024 * 1024, options.garbageGreetingBytes) ||
        !parseCount(parser, closeAfterSays, 1, 1000000000, options.closeAfterSays) ||
        !parseCount(parser, answerDelay, 0, 600000, options.answerDelayMs) ||
        !parseCount(parser, hangAfterSays, 1, 1000000000, options.hangAfterSays) ||
        !parseCount(parser, dropSilently, 1, 1000000000, options.dropSilentlyAfterSays) ||
        !parseCount(parser, unconfirmed, 1, 1000000000, options.unconfirmedAfterSays) ||
        !parseCount(parser, loginTimeLimit, 1, 3600000, options.loginTimeLimitMs) ||
        !parseCount(parser, maxClients, 1, 10000, options.maxClients))
        return std::nullopt;

    EngineState& engine = options.engine;
    int playerCount = 0;
    // A stand-alone int because engine.nextMap is an optional, which parseCount can't fill. Its 0
    // does not mean that a next map was chosen; only isSet below tells that.
    int next = 0;
    if (!parseCount(parser, currentMap, -1, 100000, engine.currentMap) ||
        !parseCount(parser, nextMap, -1, 100000, next) ||
        !parseCount(parser, players, 0, 1000, playerCount) ||
        !parseCount(parser, maxPlayers, 0, 1000, engine.maxPlayers))
        return std::nullopt;
    // Without the option the optional stays empty, which makes nextMap in EngineAnswers.cpp work
    // out the answer from the current map. Storing the 0 regardless would pin the next map to the
    // first one.
    if (parser.isSet(nextMap))
        engine.nextMap = next;
    // parseMaps runs only when --maps is given, since it clears the list first and would otherwise
    // wipe the default rotation.
    if (parser.isSet(maps) && !parseMaps(parser.value(maps), engine.maps))
        return std::nullopt;
    // Asking isSet rather than testing for empty text lets --server-name "" set an empty name,
    // while leaving the option out keeps the default.
    if (parser.isSet(serverName))
        engine.serverName = parser.value(serverName).toLatin1();
    // The names count from 1 but the ids in admin.listPlayers from 0, so Player1 is listed with Id
    // 0.
    for (int i = 1; i <= playerCount; ++i)
        engine.playerNames += "Player" + QByteArray::number(i);
    // The two options add up: --players 2 --player-names Ann lists Player1, Player2 and Ann, in
    // that order.
    engine.playerNames += latin1List(parser.value(playerNames));
    // Empty when the option is not given, which is how currentPlayers knows to use the names
    // above. With a file named, those names are ignored, even while the file is missing.
    engine.playersFile = parser.value(playersFile);
    // values gives every occurrence of a repeated option, where value would give only the last.
    // The commands are kept untrimmed, and engineAnswer looks for an exact match, so case and
    // blanks count.
    for (const QString& command : parser.values(failQuery))
        engine.failingQueries += command.toLatin1();
    for (const QString& command : parser.values(unansweredQuery))
        engine.unansweredQueries += command.toLatin1();
    if (parser.isSet(failQueryText))
        engine.failText = parser.value(failQueryText).toLatin1();
    if (parser.isSet(seed)) {
        // Blanks go first so that both spellings end up the same: "80 81 ff" becomes "8081ff", six
        // digits for three bytes. Other white space stays in and fails the digit check.
        const QByteArray digits = parser.value(seed).toLatin1().replace(' ', QByteArray());
        // fromHex skips characters that are not hex digits and accepts an odd number of them, so
        // "8x1" would pass as the single byte 81. That is why the digits are checked separately
        // below.
        const QByteArray bytes = QByteArray::fromHex(digits);
        const bool allHex =
            digits.size() % 2 == 0 && std::all_of(digits.cbegin(), digits.cend(), [](char c) {
                // isxdigit is undefined for negative values, and a Latin-1 letter such as ü is
                // negative where char is signed; hence the cast.
                return std::isxdigit(static_cast<unsigned char>(c));
            });
        // The test for no bytes is needed because all_of is true for an empty range, so a seed of
        // nothing but blanks would count as hex. A line feed is refused because the seed is sent
        // as part of a greeting made of lines and would end its line early.
        if (!allHex || bytes.isEmpty() || bytes.size() > 64 || bytes.contains('\n')) {
            std::fprintf(stderr, "practice-console: --seed-hex takes 1 to 64 bytes in hex, none of "
                                 "them a line feed (0a)\n");
            return std::nullopt;
        }
        options.seed = bytes;
    }

    // Comes after every check that can fail, so a mistake in another option is reported before the
    // password file is opened.
    const auto secret = passwordFrom(parser, password, passwordFile, emptyPassword);
    // Tests whether there is a password at all, not whether it is empty; the empty one is valid
    // after --empty-password.
    if (!secret)
        return std::nullopt;
    options.password = *secret;
    options.noGreeting = parser.isSet(noGreeting);
    options.resetDuringGreeting = parser.isSet(reset);
    options.keepOpenAfterFailedLogin = parser.isSet(keepOpen);
    options.ignoreLinesBeforeLogin = parser.isSet(ignoreBeforeLogin);
    options.silentLogin = parser.isSet(silentLogin);
    options.closeAfterLogin = parser.isSet(closeAfterLogin);
    options.stopReading = parser.isSet(stopReading);
    options.floodReplies = parser.isSet(flood);
    // Kept in the local encoding, unlike the engine's texts above, which are Latin-1. An option
    // left out and one given as "" both end up as empty bytes here.
    options.refuseSays = parser.value(refuseSays).toLocal8Bit();
    options.timestamps = parser.isSet(timestamps);
    options.hexSays = parser.isSet(hexSays);

    // Nothing after this point can fail, so the code set at the start is lifted only now.
    exitCode = 0;
    return options;
}
