// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The practice console keeps to the rules of a game server's console that the
// other tests lean on, acts out the faults it is asked for, and holds up as a
// server of its own: descriptors running out, clients that never log in, too
// many clients, a password kept off the command line, and control bytes that a
// client sends kept away from the terminal.

#include "PracticeConsole.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#ifdef Q_OS_LINUX
#include <QDir>
#include <sys/resource.h>
#endif
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Gathers bytes until they end with the given marker, the time runs out or the connection closes,
// and returns what came in each case; callers have to check the end themselves. The time limit
// applies to each wait, so data that trickles in can take longer in total. The marker is looked
// for at the very end of the data, which suits a server that falls silent after it.
QByteArray readUntil(QTcpSocket& socket, const QByteArray& end, int timeoutMs = 5000)
{
    QByteArray received;
    while (!received.endsWith(end) && socket.waitForReadyRead(timeoutMs))
        received += socket.readAll();
    return received;
}

// Connects, reads the greeting and logs in; true when the login was accepted.
bool logIn(QTcpSocket& socket, const PracticeConsole& server, const QByteArray& password)
{
    socket.connectToHost(server.host(), server.port());
    if (!socket.waitForConnected(5000))
        return false;
    // The greeting ends with an empty line, hence two line feeds in a row.
    const QByteArray greeting = readUntil(socket, "\n\n");
    // The seed stands on the second line after "### Digest seed: ", which is 17 characters long.
    // If the greeting was cut short, value(1) gives an empty array where an index would assert.
    const QByteArray seed = greeting.split('\n').value(1).mid(17);
    // The password itself is not sent: the server expects the MD5 of seed and password joined in
    // this order, as lower-case hex.
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray(seed + password), QCryptographicHash::Md5).toHex();
    socket.write(QByteArray("login ") + digest + "\n");
    return readUntil(socket, "\n") == "Authentication successful, rcon ready.\n";
}

// Sends a non-interactive say and tells whether its 0x04 came within the time.
bool sayConfirmed(QTcpSocket& socket, const QByteArray& text, int timeoutMs)
{
    // The leading 0x02 asks for an answer closed by 0x04; without it the server runs the command
    // and sends nothing back.
    socket.write(QByteArray(1, '\x02') + "exec game.sayall \"Server: " + text + "\"\n");
    return readUntil(socket, "\x04", timeoutMs).endsWith('\x04');
}

// The system can complete a connection before the server has accepted it, so being connected
// proves little. The greeting shows that the server itself has taken the client.
bool greetedWithin(QTcpSocket& socket, const PracticeConsole& server, int timeoutMs)
{
    socket.connectToHost(server.host(), server.port());
    return socket.waitForConnected(5000) && readUntil(socket, "\n\n", timeoutMs).endsWith("\n\n");
}

// Sends a non-interactive exec command and returns its answer, without the 0x04.
QByteArray queried(QTcpSocket& socket, const QByteArray& command)
{
    socket.write(QByteArray(1, '\x02') + "exec " + command + "\n");
    QByteArray answer = readUntil(socket, "\x04");
    // The 0x04 is missing if the time ran out; the bytes that did come are then returned as they
    // are.
    if (answer.endsWith('\x04'))
        answer.chop(1);
    return answer;
}

} // namespace

// Most tests start the server through the PracticeConsole helper, talk to it over plain sockets
// with the functions above, and compare what the helper gathered from the server's output as
// events, says and queries. That output reaches the test apart from the socket, so it may lag
// behind an answer: the tests wait for an entry before they compare lists. Tests of refused
// switches and of the raw output run the program with QProcess, to see its exit code and
// unprocessed text.
class TestPracticeConsole final : public QObject
{
    Q_OBJECT
private slots:
    void practiceConsoleKeepsToItsRules();
    void passwordKeptOffTheCommandLine_data();
    void passwordKeptOffTheCommandLine();
    void refusesAnUnsafeOrMissingPassword_data();
    void refusesAnUnsafeOrMissingPassword();
    void takesTheEmptyPasswordWhenAskedTo();
    void refusesASeedItCannotSend_data();
    void refusesASeedItCannotSend();
    void controlBytesAreEscaped();
    void saysAreShownAsPlayersSeeThem_data();
    void saysAreShownAsPlayersSeeThem();
    void readsAsTheGamesConsoleReads_data();
    void readsAsTheGamesConsoleReads();
    void acceptsAgainAfterDescriptorShortage();
    void closesAClientThatDoesNotLogIn();
    void limitsItsClients();
    void hangsAfterSays();
    void dropsAConnectionSilently();
    void answersStateQueriesAsTheEngine_data();
    void answersStateQueriesAsTheEngine();
    void readsThePlayersFileAtEveryQuery();
    void readsTheMapFileAtEveryQuery();
    void speaksTheTeamSay();
    void leavesAQueryUnanswered();
};

void TestPracticeConsole::practiceConsoleKeepsToItsRules()
{
    // The tests here and elsewhere lean on the practice console behaving like a
    // game server; a plain socket checks the rules they rely on.
    PracticeConsole server;
    // Two wrong logins come before the right one on the same connection, so the server must not
    // close it after the first.
    QVERIFY(server.start({"--keep-open-after-failed-login"}, QStringLiteral("pw")));
    QTcpSocket socket;
    socket.connectToHost(server.host(), server.port());
    QVERIFY(socket.waitForConnected(5000));
    // Hides the function of the same name above and does the same for this one socket, with a
    // fixed limit of five seconds for each wait.
    const auto readUntil = [&socket](const QByteArray& end) {
        QByteArray received;
        while (!received.endsWith(end) && socket.waitForReadyRead(5000))
            received += socket.readAll();
        return received;
    };

    const QByteArray greeting = readUntil("\n\n");
    const QList<QByteArray> lines = greeting.split('\n');
    // The greeting's three line feeds cut it into four pieces. A wrong count ends the test before
    // the pieces are indexed below.
    QCOMPARE(lines.size(), 4); // banner, seed line, empty line, nothing after the last LF
    QVERIFY(lines[0].startsWith("### "));
    QVERIFY(lines[1].startsWith("### Digest seed: "));
    const QByteArray seed = lines[1].mid(17);
    QCOMPARE(seed.size(), 16);

    // Has the form of a real digest, 32 hex digits, so the refusal is about its value and not its
    // shape.
    socket.write("login 0123456789abcdef0123456789abcdef\n");
    QCOMPARE(readUntil("\n"), QByteArray("Authentication failed.\n"));
    // An upper-case digest is wrong too: the server compares bytes.
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray(seed + "pw"), QCryptographicHash::Md5).toHex();
    socket.write(QByteArray("login " + digest.toUpper() + "\n"));
    QCOMPARE(readUntil("\n"), QByteArray("Authentication failed.\n"));
    socket.write(QByteArray("login " + digest + "\n"));
    QCOMPARE(readUntil("\n"), QByteArray("Authentication successful, rcon ready.\n"));

    // The literal is split after \x02 because "e" is a hex digit, too: written in one piece, the
    // escape would be read as \x02e.
    socket.write("\x02"
                 "exec game.sayall \"Server: asked\"\n");
    // A say has no text to answer with, so the closing 0x04 is all that comes back.
    QCOMPARE(readUntil("\x04"), QByteArray("\x04"));
    socket.write("exec game.sayall \"Server: told\"\n"); // no answer to this one
    // The second say gets no answer on the socket; the server's own output is the way to know that
    // it arrived.
    QVERIFY(server.waitForSays(2));

    socket.write(QByteArray(129, 'z')); // too much without a line feed: cut off
    // waitForDisconnected() returns false if the socket is closed already, so the state has to be
    // looked at as well.
    QVERIFY(socket.waitForDisconnected(5000) ||
            socket.state() == QAbstractSocket::UnconnectedState);
    // Wait for the last event, or the comparison below could run before the server's output has
    // been read.
    QVERIFY(server.waitForEvent(QStringLiteral("disconnected")));
    // The whole sequence is compared, so an event too many, missing or out of order fails as well.
    QCOMPARE(server.events(), (QStringList{"connected", "login failed", "login failed", "login ok",
                                           "say asked", "say told", "disconnected"}));
}

void TestPracticeConsole::passwordKeptOffTheCommandLine_data()
{
    QTest::addColumn<QByteArray>("fileBytes"); // empty: the environment instead
    QTest::addColumn<QByteArray>("password");

    // The line feed that an editor or echo leaves at the end of a file is not part of the
    // password.
    QTest::newRow("file, line feed") << QByteArray("file pw\n") << QByteArray("file pw");
    QTest::newRow("file, CR LF") << QByteArray("crlf pw\r\n") << QByteArray("crlf pw");
    // As the program's service reads its password file: only the last line end goes.
    QTest::newRow("file, two lines: both are the password")
        << QByteArray("two\nlines\n") << QByteArray("two\nlines");
    QTest::newRow("file, no line end") << QByteArray("bare pw") << QByteArray("bare pw");
    QTest::newRow("environment") << QByteArray() << QByteArray("env pw");
}

void TestPracticeConsole::passwordKeptOffTheCommandLine()
{
    QFETCH(QByteArray, fileBytes);
    QFETCH(QByteArray, password);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A value set in the tester's own environment must not reach the server, or it could hide a
    // password file that was not read.
    environment.remove(QStringLiteral("PRACTICE_CONSOLE_PASSWORD"));
    QStringList args;
    if (fileBytes.isEmpty()) {
        environment.insert(QStringLiteral("PRACTICE_CONSOLE_PASSWORD"),
                           QString::fromLocal8Bit(password));
    } else {
        QFile file(dir.filePath(QStringLiteral("pw")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fileBytes);
        // Closing writes out what QFile still buffers; the server opens the file right after this.
        file.close();
        // A password file that others can read is refused, as a test below shows, so the mode is
        // set before the server starts.
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        args = QStringList{QStringLiteral("--password-file"), file.fileName()};
    }
    PracticeConsole server;
    // Unlike start(), startWith() is given no password, so the server has to find it through the
    // file or the environment.
    QVERIFY(server.startWith(args, environment));

    QTcpSocket socket;
    // The digest covers every byte of the password, so a login succeeds only if the server read
    // exactly the expected bytes: a line end left on would already fail it.
    QVERIFY(logIn(socket, server, password));
#ifdef Q_OS_LINUX
    // On Linux this file holds the arguments of a running process as other users can see them. The
    // server has to be alive for it to be read, which is why this comes after the login.
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(server.processId()));
    QVERIFY(commandLine.open(QIODevice::ReadOnly));
    QVERIFY(!commandLine.readAll().contains(password));
#endif
}

void TestPracticeConsole::refusesAnUnsafeOrMissingPassword_data()
{
    QTest::addColumn<QString>("kind"); // what is at the password file's place, or "none"
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no password at all") << "none" << QStringList() << "no password";
    // An empty password has to be asked for with its own switch; giving an empty value counts as
    // giving none.
    QTest::newRow("an empty password on the command line")
        << "none" << QStringList{"--password", ""} << "no password";
    QTest::newRow("an empty password file") << "empty" << QStringList() << "no password";
    QTest::newRow("a symbolic link") << "link" << QStringList() << "is a symbolic link";
    QTest::newRow("a FIFO, never opened for writing") << "fifo" << QStringList() << "is a FIFO";
    QTest::newRow("readable by others") << "open" << QStringList() << "chmod 600";
    // One byte over the limit is written, 64 * 1024 + 1 = 65537 bytes.
    QTest::newRow("larger than 64 KiB") << "large" << QStringList() << "is larger than 64 KiB";
    QTest::newRow("missing") << "missing" << QStringList() << "does not exist";
    // Each is accepted by itself; together they contradict one another, and the server does not
    // choose between them.
    QTest::newRow("a password and the empty-password switch")
        << "none" << QStringList{"--password", "pw", "--empty-password"} << "give one of";
}

void TestPracticeConsole::refusesAnUnsafeOrMissingPassword()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, args);
    QFETCH(QString, reason);
#ifdef Q_OS_WIN
    if (kind == u"link")
        QSKIP("QFile::link makes a shortcut (.lnk) on Windows, which is a plain file");
    if (kind == u"open")
        QSKIP("the password file's access list is not checked on Windows (see "
              "docs/windows-guide.md)");
#endif

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("pw"));
    // Gives true only if opening, writing and setting the mode all worked. The file is closed when
    // the lambda returns, before the server is started.
    const auto writePrivate = [&path](const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
               file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    };
    if (kind == u"empty") {
        QVERIFY(writePrivate(""));
    } else if (kind == u"link") {
        // The link leads to a private file with a usable password, so the link itself is the one
        // thing left to refuse.
        const QString target = dir.filePath(QStringLiteral("real"));
        QVERIFY(writePrivate("pw"));
        QVERIFY(QFile::rename(path, target));
        QVERIFY(QFile::link(target, path));
    } else if (kind == u"fifo") {
#ifdef Q_OS_UNIX
        // The mode is private here too, so that the refusal comes from the kind of file and not
        // from its permissions.
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
#else
        QSKIP("no FIFO here");
#endif
    } else if (kind == u"open") {
        QVERIFY(writePrivate("pw"));
        // Owner read and write plus read for group and others, 0644 in octal; the content is a
        // usable password.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ReadGroup | QFile::ReadOther));
    } else if (kind == u"large") {
        QVERIFY(writePrivate(QByteArray(64 * 1024 + 1, 'x')));
    }
    // For "missing" none of the branches above made a file, yet the path is passed, so the server
    // is pointed at nothing.
    if (kind != u"none")
        args << QStringLiteral("--password-file") << path;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With this variable set the server could find a password there, and the rows that expect "no
    // password" would not test what they say.
    environment.remove(QStringLiteral("PRACTICE_CONSOLE_PASSWORD"));
    QProcess process;
    process.setProcessEnvironment(environment);
    // Port 0 lets the system choose a free port. The rows' arguments come after it, and the
    // program is run directly because it is expected to end, not to serve.
    process.start(QStringLiteral(VB_PRACTICE_CONSOLE), QStringList{"--port", "0"} + args);
    // A FIFO with no writer must not hold it up: it ends at once.
    QVERIFY(process.waitForFinished(10000));
    // Tells an orderly exit from a crash; the exit code means something only after this.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardOutput().isEmpty()); // never listening
    const QString error = QString::fromLocal8Bit(process.readAllStandardError());
    // Prints the server's whole message on failure, since the reason looked for is just a part of
    // it.
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void TestPracticeConsole::refusesASeedItCannotSend_data()
{
    QTest::addColumn<QString>("seed");
    QTest::newRow("a line feed, which would end the seed line") << "41 0a 42";
    QTest::newRow("not hex") << "4x41";
    // Two hex digits make a byte, so three leave one over.
    QTest::newRow("half a byte") << "414";
    QTest::newRow("nothing") << "";
    // 130 hex digits are 65 bytes, one more than the limit.
    QTest::newRow("longer than 64 bytes") << QString(130, u'a');
}

void TestPracticeConsole::refusesASeedItCannotSend()
{
    QFETCH(QString, seed);
    QProcess process;
    // The empty-password switch settles the password question, so the seed is the one thing left
    // that can stop the server.
    process.start(QStringLiteral(VB_PRACTICE_CONSOLE),
                  {QStringLiteral("--port"), QStringLiteral("0"),
                   QStringLiteral("--empty-password"), QStringLiteral("--seed-hex"), seed});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardOutput().isEmpty()); // never listening
    const QString error = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(error.contains(QStringLiteral("--seed-hex takes 1 to 64 bytes")), qPrintable(error));
}

void TestPracticeConsole::takesTheEmptyPasswordWhenAskedTo()
{
    PracticeConsole server;
    // The counterpart of the refusals above: with the switch, an empty password is a choice and
    // the server starts.
    QVERIFY(server.startWith({QStringLiteral("--empty-password")},
                             QProcessEnvironment::systemEnvironment()));
    QTcpSocket socket;
    QVERIFY(logIn(socket, server, QByteArray()));
}

void TestPracticeConsole::controlBytesAreEscaped()
{
    // Read the server's own output: the test helper undoes the escapes.
    QProcess process;
    // The server's errors go straight to the test's own error output; what is read from the
    // process below is its standard output alone.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(VB_PRACTICE_CONSOLE), {"--port", "0", "--password", "pw"});
    QVERIFY(process.waitForReadyRead(10000));
    const QByteArray listening = process.readLine();
    // The first line ends with the port after its last colon. toUInt() gives 0 for text that is no
    // number, which the check below catches.
    const quint16 port = quint16(listening.mid(listening.lastIndexOf(':') + 1).trimmed().toUInt());
    QVERIFY(port > 0);

    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    QVERIFY(socket.waitForConnected(5000));
    // The login is written out here because logIn() needs a PracticeConsole object, and this test
    // goes without one to see the raw output.
    const QByteArray seed = readUntil(socket, "\n\n").split('\n').value(1).mid(17);
    socket.write(
        QByteArray("login ") +
        QCryptographicHash::hash(QByteArray(seed + "pw"), QCryptographicHash::Md5).toHex() + "\n");
    QVERIFY(readUntil(socket, "\n").startsWith("Authentication successful"));
    // Sends ESC, BEL and DEL as real bytes, and between them a typed backslash followed by "x1b".
    // The last one looks like an escaped ESC and must stay distinguishable from it.
    QVERIFY(sayConfirmed(socket, "a\x1b[2J\x07z\\x1b\x7f", 5000));

    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    // Skips past the lines for connecting and logging in until the say shows up. Both the clock
    // and the single wait are limited, so a silent server ends the loop instead of holding up the
    // test.
    while (!output.contains("say ") && clock.elapsed() < 5000 && process.waitForReadyRead(1000))
        output += process.readAll();
    process.terminate();
    process.waitForFinished(5000);
    // The loop stops as soon as "say " is seen, when the rest of the line may still be on its way;
    // this picks up what came until the server ended.
    output += process.readAll();
    const QByteArray sayLine = output.mid(output.indexOf("say "));
    // Control bytes come out as \x and two hex digits, and a backslash is doubled. So "\x1b" in
    // the output is the real ESC and "\\x1b" the typed text, and the sent bytes can be recovered.
    QCOMPARE(sayLine.left(sayLine.indexOf('\n')), QByteArray("say a\\x1b[2J\\x07z\\\\x1b\\x7f"));
}

void TestPracticeConsole::saysAreShownAsPlayersSeeThem_data()
{
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("shown");

    // One byte one character, as the game reads it; 0x80-0x9F are control bytes.
    const QByteArray bytes = "Gr\xFC\xDF"
                             "e \xA7"
                             "C1001Hi \x85\xE2\x82\xAC";
    // The last three bytes, E2 82 AC, would be one euro sign in UTF-8. Read one byte to a
    // character they give "â", U+0082 and "¬", which is what players get to see.
    QTest::newRow("as players see it")
        << false << bytes << QStringLiteral("Grüße §C1001Hi \u0085â\u0082¬");
    QTest::newRow("the bytes in hex") << true << bytes << QString::fromLatin1(bytes.toHex(' '));
    // The game shows 243 bytes of what is between the quotes, "Server: " included.
    QTest::newRow("cut as the game cuts it")
        << false << QByteArray(250, 'y') << QString(243 - 8, u'y');
    // The row above loses characters to the limit: "Server: " takes 8 of the 243, so 235 of the
    // 250 are left. In hex all 250 bytes are shown, as the switch reports what was sent and not
    // what is seen.
    QTest::newRow("in hex, not cut")
        << true << QByteArray(250, 'y') << QString::fromLatin1(QByteArray(250, 'y').toHex(' '));
}

void TestPracticeConsole::saysAreShownAsPlayersSeeThem()
{
    QFETCH(bool, hex);
    QFETCH(QByteArray, sent);
    QFETCH(QString, shown);

    PracticeConsole server;
    QVERIFY(server.start(hex ? QStringList{"--hex-says"} : QStringList{}, QStringLiteral("pw")));
    QTcpSocket socket;
    QVERIFY(logIn(socket, server, "pw"));
    // sayConfirmed() puts "Server: " before the text; the list compared below holds the says
    // without it.
    QVERIFY(sayConfirmed(socket, sent, 5000));
    QVERIFY(server.waitForSays(1));
    QCOMPARE(server.says(), QStringList{shown});
}

void TestPracticeConsole::readsAsTheGamesConsoleReads_data()
{
    QTest::addColumn<qsizetype>("lineBytes");
    QTest::addColumn<bool>("kept");

    // A say of the longest text a client sends is a single read.
    QTest::newRow("the longest say") << qsizetype(27 + 243) << true;
    QTest::newRow("one read's worth") << qsizetype(1024) << true;
    // A line longer than a read leaves more than 128 bytes of it pending.
    QTest::newRow("longer than a read") << qsizetype(1025) << false;
    QTest::newRow("the long line of combining accents") << qsizetype(1221) << false;
}

void TestPracticeConsole::readsAsTheGamesConsoleReads()
{
    QFETCH(qsizetype, lineBytes);
    QFETCH(bool, kept);

    PracticeConsole server;
    QVERIFY(server.start({}, QStringLiteral("pw")));
    QTcpSocket socket;
    QVERIFY(logIn(socket, server, "pw"));
    // A whole say line in one write: 0x02, the command, the text, the quote and LF.
    const QByteArray front = "\x02"
                             "exec game.sayall \"Server: ";
    // The front is 27 bytes and the closing quote and line feed are 2, so for 1024 bytes 995 times
    // "z" fill the gap. The check below guards this sum, as one byte decides between the rows.
    const QByteArray line = front + QByteArray(lineBytes - front.size() - 2, 'z') + "\"\n";
    QCOMPARE(line.size(), lineBytes);
    socket.write(line);
    if (kept) {
        QVERIFY(readUntil(socket, "\x04").endsWith('\x04'));
        QVERIFY(server.waitForSays(1));
        // A second say shows that the connection is still open and that nothing of the long line
        // was left over to spoil the next one.
        QVERIFY(sayConfirmed(socket, "still open", 5000));
    } else {
        QVERIFY(server.waitForEvent(QStringLiteral("disconnected")));
        // The line is dropped as a whole; no shortened say may come of it.
        QVERIFY(server.says().isEmpty());
    }
}

void TestPracticeConsole::acceptsAgainAfterDescriptorShortage()
{
#ifndef Q_OS_LINUX
    QSKIP("Lowers another process's descriptor limit with Linux's prlimit");
#else
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers check a pointer's type by probing memory through a pipe of
    // their own; with no descriptor left they take every object for invalid and
    // report it, so the shortage cannot be acted out under them.
    QSKIP("the sanitizers need free descriptors of their own");
#endif
    PracticeConsole server;
    QVERIFY(server.start({}, QStringLiteral("pw")));
    const auto pid = static_cast<pid_t>(server.processId());
    // A new descriptor takes the lowest free number, which must stay below the
    // limit: leave room for exactly one.
    QList<int> open;
    // The entries are links named after descriptor numbers. Those of sockets and pipes lead to no
    // real path, and QDir lists such links only with the System flag; without it these numbers
    // would be taken for free.
    for (const QString& name :
         QDir(QStringLiteral("/proc/%1/fd").arg(pid))
             .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
        open << name.toInt();
    int freeSlots = 0;
    int limitAt = 0;
    // Looks for the second free number, which becomes the limit. With 0, 1, 2 and 4 open, 3 is the
    // first free one and 5 the second: a limit of 5 allows numbers up to 4, so just 3 can still be
    // given out.
    while (freeSlots < 2) {
        if (!open.contains(limitAt))
            ++freeSlots;
        if (freeSlots < 2)
            ++limitAt;
    }
    rlimit limit{};
    // Reads the limits first so that the hard one is written back unchanged; only the soft limit
    // is lowered below.
    QCOMPARE(::prlimit(pid, RLIMIT_NOFILE, nullptr, &limit), 0);
    limit.rlim_cur = rlim_t(limitAt);
    QCOMPARE(::prlimit(pid, RLIMIT_NOFILE, &limit, nullptr), 0);

    QTcpSocket first;
    // This client takes the one descriptor left.
    QVERIFY(greetedWithin(first, server, 5000));
    QTcpSocket second; // the kernel takes it; the server cannot, for now
    QVERIFY(!greetedWithin(second, server, 500));

    // abort() closes at once, without waiting for data to be sent, and the server gets a
    // descriptor back when it drops its side.
    first.abort(); // the shortage passes
    // The same socket is greeted without connecting again, so the server went back to the waiting
    // connection by itself.
    QVERIFY2(readUntil(second, "\n\n", 5000).endsWith("\n\n"), "never accepted again");
    QVERIFY(server.isRunning());
#endif
}

void TestPracticeConsole::closesAClientThatDoesNotLogIn()
{
    PracticeConsole server;
    // Short enough to keep the test quick, yet long enough for the second client below to log in
    // before it runs out.
    QVERIFY(server.start({"--login-time-limit-ms", "300"}, QStringLiteral("pw")));
    QTcpSocket idle;
    QVERIFY(greetedWithin(idle, server, 5000));
    QTcpSocket loggedIn;
    QVERIFY(logIn(loggedIn, server, "pw"));

    QElapsedTimer clock;
    clock.start();
    // The limit may have passed during the other client's login. waitForDisconnected() gives false
    // for a socket that is closed already, so its state is asked first.
    QVERIFY(idle.state() == QAbstractSocket::UnconnectedState || idle.waitForDisconnected(5000));
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY(!loggedIn.waitForDisconnected(500)); // only the client that never logged in
    // Staying connected is not enough; the client that logged in must still be served once the
    // time limit has passed.
    QVERIFY(sayConfirmed(loggedIn, "still here", 5000));
}

void TestPracticeConsole::limitsItsClients()
{
    PracticeConsole server;
    QVERIFY(server.start({"--max-clients", "2"}, QStringLiteral("pw")));
    std::unique_ptr<QTcpSocket> clients[3];
    for (auto& client : clients)
        client = std::make_unique<QTcpSocket>();
    QVERIFY(greetedWithin(*clients[0], server, 5000));
    QVERIFY(greetedWithin(*clients[1], server, 5000));
    // The system may still complete this connection, so what counts is that no greeting comes and
    // that the server closes it, as the next check shows.
    QVERIFY(!greetedWithin(*clients[2], server, 1000));
    QVERIFY(clients[2]->state() == QAbstractSocket::UnconnectedState ||
            clients[2]->waitForDisconnected(5000));

    clients[0]->abort(); // a place comes free
    // The place is free when the server has noticed the loss, not when the client closes;
    // connecting before that could be refused.
    QVERIFY(server.waitForEvent(QStringLiteral("disconnected")));
    QTcpSocket late;
    QVERIFY(greetedWithin(late, server, 5000));
}

void TestPracticeConsole::hangsAfterSays()
{
    PracticeConsole server;
    QVERIFY(server.start({"--hang-after-says", "1"}, QStringLiteral("pw")));
    QTcpSocket client;
    QVERIFY(logIn(client, server, "pw"));
    // The first say uses up the count given with the switch and is still answered; the fault
    // begins after it.
    QVERIFY(sayConfirmed(client, "answered", 5000));
    QVERIFY(!sayConfirmed(client, "never answered", 800));
    // A hang is not a close: the client gets no sign but the missing answer, the case that a
    // client's own time limit has to catch.
    QCOMPARE(client.state(), QAbstractSocket::ConnectedState);
    QTcpSocket newcomer; // the backlog takes it, nothing greets it
    QVERIFY(!greetedWithin(newcomer, server, 800));
    QCOMPARE(newcomer.state(), QAbstractSocket::ConnectedState);
    QVERIFY(server.waitForSays(1));
    // Leaves time for a second say to arrive from the server's output, if there were one; without
    // the wait the comparison could pass too early.
    QTest::qWait(100);
    QCOMPARE(server.says(), QStringList{"answered"});
}

void TestPracticeConsole::dropsAConnectionSilently()
{
    PracticeConsole server;
    QVERIFY(server.start({"--drop-silently-after-says", "1"}, QStringLiteral("pw")));
    QTcpSocket dropped;
    QVERIFY(logIn(dropped, server, "pw"));
    QVERIFY(sayConfirmed(dropped, "answered", 5000));
    // The say goes out without an error on this side, as the connection still looks healthy; only
    // the missing 0x04 tells.
    QVERIFY(!sayConfirmed(dropped, "never answered", 800));
    // No FIN, no RST: the connection still looks open from here.
    QVERIFY(!dropped.waitForDisconnected(300));
    QCOMPARE(dropped.state(), QAbstractSocket::ConnectedState);

    // Unlike the hang, this fault hits one connection and the server goes on accepting others.
    QTcpSocket fresh;
    QVERIFY(logIn(fresh, server, "pw"));
    QVERIFY(sayConfirmed(fresh, "on a new connection", 5000));
    QVERIFY(server.waitForSays(2));
    // The say sent into the dropped connection is missing from the list, so it was neither
    // answered nor carried out.
    QCOMPARE(server.says(), (QStringList{"answered", "on a new connection"}));
}

// The tests defined after this line run as well: they are declared in the class above, and that is
// what moc reads. Their order of running follows the declarations, not the definitions.
QTEST_GUILESS_MAIN(TestPracticeConsole)
#include "tst_practiceconsole.moc"

void TestPracticeConsole::answersStateQueriesAsTheEngine_data()
{
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("answer");

    // The name is given as text and answered in Latin-1, one byte for "ä", and with a line feed at
    // its end.
    QTest::newRow("server name") << QStringList{"--server-name", "Jäger Base"}
                                 << QByteArray("sv.serverName") << QByteArray("J\xe4ger Base\n");
    QTest::newRow("default rotation")
        << QStringList{} << QByteArray("maplist.list")
        << QByteArray("0: \"dalian_plant\" gpm_cq 64\n1: \"strike_at_karkand\" gpm_cq 64\n"
                      "2: \"gulf_of_oman\" gpm_cq 64\n");
    // An entry is a map name, a mode and a size, divided by colons. The second entry gives just
    // the name and gets gpm_cq and 64. The indexes follow the order given.
    QTest::newRow("rotation given")
        << QStringList{"--maps", "wake_island_2007:gpm_cq:32,sharqi_peninsula"}
        << QByteArray("maplist.list")
        << QByteArray("0: \"wake_island_2007\" gpm_cq 32\n1: \"sharqi_peninsula\" gpm_cq 64\n");
    QTest::newRow("current map") << QStringList{"--current-map", "2"}
                                 << QByteArray("maplist.currentMap") << QByteArray("2\n");
    // The default rotation has three maps, so after index 2 comes (2 + 1) mod 3 = 0: the rotation
    // starts over.
    QTest::newRow("next map follows the current")
        << QStringList{"--current-map", "2"} << QByteArray("admin.nextLevel") << QByteArray("0\n");
    // The number is passed on as given, although the default rotation ends at 2. This lets a test
    // offer a client an index that is not in the list.
    QTest::newRow("next map given")
        << QStringList{"--next-map", "7"} << QByteArray("admin.nextLevel") << QByteArray("7\n");
    QTest::newRow("nobody on") << QStringList{} << QByteArray("admin.listPlayers") << QByteArray();
    // Everything in the entry follows from the names and their order: ids count from 0, ports from
    // 50000, and the hash is the MD5 of the name. The answer can therefore be written down in
    // full.
    QTest::newRow("players named")
        << QStringList{"--player-names", "Ann,Bo Bo"} << QByteArray("admin.listPlayers")
        << QByteArray("Id:  0 - Ann is remote ip: 127.0.0.1:50000\nCD-key hash: " +
                      QCryptographicHash::hash("Ann", QCryptographicHash::Md5).toHex() +
                      "\nId:  1 - Bo Bo is remote ip: 127.0.0.1:50001\nCD-key hash: " +
                      QCryptographicHash::hash("Bo Bo", QCryptographicHash::Md5).toHex() + "\n");
    QTest::newRow("slots") << QStringList{"--max-players", "32"} << QByteArray("sv.maxPlayers")
                           << QByteArray("32\n");
    QTest::newRow("failing query")
        << QStringList{"--fail-query", "maplist.currentMap"} << QByteArray("maplist.currentMap")
        << QByteArray("rcon: unknown command\n");
    QTest::newRow("failing query, own text")
        << QStringList{"--fail-query", "sv.serverName", "--fail-query-text", "error: no"}
        << QByteArray("sv.serverName") << QByteArray("error: no\n");
    // The fault touches the named query alone; this one still gets the default of 64.
    QTest::newRow("other queries still answer")
        << QStringList{"--fail-query", "sv.serverName"} << QByteArray("sv.maxPlayers")
        << QByteArray("64\n");
    // Nothing comes before the 0x04, not even an error text, so a client can't tell such a command
    // from one that succeeded.
    QTest::newRow("unknown command answers nothing")
        << QStringList{} << QByteArray("admin.kickPlayer 3") << QByteArray();
}

void TestPracticeConsole::answersStateQueriesAsTheEngine()
{
    QFETCH(QStringList, switches);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, answer);

    PracticeConsole server;
    QVERIFY(server.start(switches, QStringLiteral("pw")));
    QTcpSocket socket;
    QVERIFY(logIn(socket, server, "pw"));
    QCOMPARE(queried(socket, command), answer);
    // Asked again on the same connection, to show that answering changes nothing and that the
    // repeat is recorded as a second query.
    QCOMPARE(queried(socket, command), answer);
    // Each query is an event of its own, so tests can count what a client asked.
    QTRY_COMPARE(server.queries(),
                 (QStringList{QString::fromLatin1(command), QString::fromLatin1(command)}));
    QVERIFY(server.says().isEmpty());
}

void TestPracticeConsole::readsThePlayersFileAtEveryQuery()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("players"));
    PracticeConsole server;
    QVERIFY(server.start({"--players-file", path}, QStringLiteral("pw")));
    QTcpSocket socket;
    QVERIFY(logIn(socket, server, "pw"));

    // A missing file is no error, so a test can start the server first and let players join later.
    QCOMPARE(queried(socket, "admin.listPlayers"), QByteArray()); // no file: nobody
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The empty line must not turn into a player without a name. The file is read as UTF-8, while
    // the answer below has "ë" as the single byte \xeb.
    file.write("Zoë\n\n");
    file.close();
    const QByteArray one = queried(socket, "admin.listPlayers");
    QVERIFY2(one.startsWith("Id:  0 - Zo\xeb is remote ip: "), one.constData());
    QCOMPARE(one.count("Id:"), 1);

    // A join, and a bot: listed without an address.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append));
    // Appended while the server runs and the client stays logged in; the next query has to show it
    // without a restart.
    file.write("bot: Rob\nAnn\n");
    file.close();
    const QList<QByteArray> three = queried(socket, "admin.listPlayers").split('\n');
    // Three players take two lines each, and the split adds an empty piece after the last line
    // feed: 3 * 2 + 1 = 7. The lines with names are therefore pieces 0, 2 and 4.
    QCOMPARE(three.size(), 7);
    // Compared as a whole, since the point is that nothing follows a bot's name.
    QVERIFY2(three.at(2) == "Id:  1 - Rob", three.at(2).constData());
    QVERIFY2(three.at(4).startsWith("Id:  2 - Ann is remote ip: "), three.at(4).constData());
}

void TestPracticeConsole::readsTheMapFileAtEveryQuery()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("map"));
    PracticeConsole server;
    // Both switches are given to show which one counts: the file once it exists, the fixed index
    // until then.
    QVERIFY(server.start({"--current-map-file", path, "--current-map", "1"}, QStringLiteral("pw")));
    QTcpSocket socket;
    QVERIFY(logIn(socket, server, "pw"));

    // The file is closed when the lambda returns, so its new content is complete before the next
    // query is sent.
    const auto write = [&path](const QByteArray& text) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    QCOMPARE(queried(socket, "maplist.currentMap"), QByteArray("1\n")); // no file: --current-map
    write("2\n");
    QCOMPARE(queried(socket, "maplist.currentMap"), QByteArray("2\n"));
    // The next map follows the index from the file, not the one given at the start: after 2 in a
    // rotation of three comes 0, where 1 would have led to 2.
    QCOMPARE(queried(socket, "admin.nextLevel"), QByteArray("0\n"));
    // The file may also hold a map's name, here without a line end. It is looked up in the default
    // rotation, where it has index 1.
    write("strike_at_karkand");
    QCOMPARE(queried(socket, "maplist.currentMap"), QByteArray("1\n"));
    // A name that is not in the rotation gives -1, the answer for no map, and does not fall back
    // to the index from the switch.
    write("not_in_the_rotation\n");
    QCOMPARE(queried(socket, "maplist.currentMap"), QByteArray("-1\n"));
}

void TestPracticeConsole::speaksTheTeamSay()
{
    PracticeConsole server;
    QVERIFY(server.start({}, QStringLiteral("pw")));
    QTcpSocket socket;
    QVERIFY(logIn(socket, server, "pw"));
    // Confirmed as every say: the answer is empty, then the 0x04.
    QCOMPARE(queried(socket, "game.sayTeam 2 \"Server: Hold the \\bridge\""), QByteArray());
    QCOMPARE(queried(socket, "game.sayall \"Server: all\""), QByteArray());
    QVERIFY(server.waitForSays(2));
    // A team say is listed with "team" and the team's number before its text, which tells it from
    // a say to all. The backslash arrives as it was sent, once the helper has undone the escaping.
    QCOMPARE(server.says(), (QStringList{"team 2 Hold the \\bridge", "all"}));
    // Says and queries are kept in separate lists, so counting queries is not disturbed by
    // messages.
    QVERIFY(server.queries().isEmpty());
}

void TestPracticeConsole::leavesAQueryUnanswered()
{
    PracticeConsole server;
    QVERIFY(server.start({"--unanswered-query", "sv.serverName"}, QStringLiteral("pw")));
    QTcpSocket socket;
    QVERIFY(logIn(socket, server, "pw"));
    // Written directly, because queried() would wait for a 0x04 that is not going to come.
    socket.write(QByteArray(1, '\x02') + "exec sv.serverName\n");
    // Answers come in order: the next query's answer is the first thing back,
    // so the first got not even its 0x04.
    QCOMPARE(queried(socket, "sv.maxPlayers"), QByteArray("64\n"));
    // The ignored query is recorded all the same, so a test can tell a query that was sent but not
    // answered from one that was not sent.
    QTRY_COMPARE(server.queries(), (QStringList{"sv.serverName", "sv.maxPlayers"}));
}
