// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "text/SecretText.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The byte-level decisions of the remote-console protocol, kept free of sockets
// so that each one can be tested on its own. All texts on the wire are 8-bit
// bytes in the local code page; every line ends with a single line feed.
namespace RconWire {

// The greeting is a banner line, the seed line and an empty line. The seed is
// what follows this many bytes of prefix ("### Digest seed: ") on the seed line.
inline constexpr qsizetype SeedPrefixLength = 17;
inline constexpr qsizetype SeedLength = 16;

// The greeting's second line, found in the bytes received so far.
struct SeedLine
{
    QByteArray line;   // the second line, without its line feed
    qsizetype end = 0; // offset just past its line feed: where the login reply begins
};

// The seed line once it is complete (its line feed has arrived), however the
// greeting was chunked; nothing while it is still incomplete.
std::optional<SeedLine> findSeedLine(const QByteArray& received);

// A peer that sends this much without completing the seed line is not a
// Battlefield 2 console.
inline constexpr qsizetype MaxGreetingBytes = 4096;

// Collects the greeting as it arrives, however it is chunked, until the seed
// line is complete or the peer has sent too much without one.
class GreetingReader
{
public:
    enum class Progress
    {
        NeedMore, // no complete seed line yet: read another chunk
        Complete, // seedLine() is there
        TooLong,  // more than MaxGreetingBytes and still no seed line
    };

    Progress add(const QByteArray& chunk);

    // Everything received so far (the login reply may follow the seed line).
    const QByteArray& received() const { return m_received; }
    // The seed line; only once add() has returned Complete.
    const SeedLine& seedLine() const { return *m_seedLine; }

private:
    QByteArray m_received;
    std::optional<SeedLine> m_seedLine;
};

// The 16 bytes after the 17-byte prefix of the seed line; shorter (down to
// empty) when the line ends sooner.
QByteArray seedFromLine(const QByteArray& line);

// What the login digest covers: the seed's bytes exactly as they came (never
// decoded and encoded again, which would change any byte outside ASCII), then
// the password in the local code page. The digest itself stops at the first
// NUL byte (TMD5::MDString), so a NUL in the seed leaves the rest of the seed
// and the password out.
// The bytes are the password's, so they come in a SecretText: the login
// digests them and they are wiped when it lets them go.
SecretText digestInput(const QByteArray& seed, const QString& password);

// What a seed held that a refused login should name: a console that was given
// the right password and still refused may not digest such a seed as we do.
enum class SeedBytes
{
    Ascii,
    BeyondAscii, // bytes 0x80-0xFF, digested as received
    Nul,         // a NUL byte, where the digest ends
};
SeedBytes seedBytes(const QByteArray& seed);

// "login " + digest + LF.
QByteArray loginLine(const QString& digest);

// The quoted part of a say command ("Server: " and the text) is at most this
// many bytes: the server cuts a longer one, and its console closes a
// connection that sends 1024 bytes without a line feed.
inline constexpr qsizetype MaxQuotedSayBytes = 243;
inline constexpr qsizetype MaxSayTextBytes = MaxQuotedSayBytes - 8; // "Server: "

// A message text as it goes out: NFC-normalised, in the game's code page
// (GameCodePage.h: what the game cannot show goes out as a look-alike; control
// characters and line or paragraph separators as blanks, since a line feed
// would end the command early and make the rest a console command of its own),
// and cut after at most MaxSayTextBytes bytes, between two characters. Quotes
// and backslashes go out as they are.
// A text for one team goes out with game.sayTeam, the engine's team say, with
// the same limits.
struct SayText
{
    QByteArray bytes;
    bool replaced = false; // some character went out as a look-alike, or not at all
    bool cut = false;      // the text was too long
    int team = 0;          // 1 or 2: to that team only; 0: to everyone
};
SayText sayText(const QString& text, int team = 0);

// exec game.sayall "Server: <text>" + LF, with the text's bytes as they are;
// exec game.sayTeam <team> "Server: <text>" + LF for a team.
QByteArray sayLine(const SayText& text);
// The same for a text not yet in the game's code page: sayLine(sayText(text)).
QByteArray sayLine(const QString& text);

enum class LoginReply
{
    Pending,    // no complete reply line yet
    Accepted,   // "Authentication successful, rcon ready."
    Refused,    // "Authentication failed."
    Unexpected, // some other line: not a Battlefield 2 console, or not what we expect
};

// Classifies the bytes the server sent after the greeting's seed line. Empty
// lines (the greeting's closing empty line) are skipped; the first other
// complete line decides.
LoginReply classifyLoginReply(const QByteArray& received);

// A command line that starts with this byte asks the server to end its answer
// with AnswerEnd; the server strips it before it runs the command, so what
// players see does not change.
inline constexpr char NonInteractivePrefix = '\x02';
inline constexpr char AnswerEnd = '\x04';

// The non-interactive form of a command line: 0x02, then the line byte for byte.
QByteArray nonInteractive(const QByteArray& line);

// The answer to a say command is empty; a console that says more than this
// before its 0x04 is not answering a say.
inline constexpr qsizetype MaxAnswerBytes = 4096;

// An answer to a query of the server's state is longer: a player list of 64
// players takes about 7 KiB. More than this is no answer of the engine's.
inline constexpr qsizetype MaxQueryAnswerBytes = qsizetype{64} * 1024;

// exec <command> + LF, the command as it is.
QByteArray execLine(const QByteArray& command);

struct CommandAnswer
{
    enum class State
    {
        Pending, // no 0x04 yet
        Empty,   // nothing but blanks and line breaks before the 0x04: the command ran
        Text,    // the server said something instead: an error ("unknown command"...)
        TooLong, // more than MaxAnswerBytes and still no 0x04
    };
    State state = State::Pending;
    QByteArray text; // Text: the answer without the blanks around it
};

// Reads the answer to one non-interactive command out of the bytes received
// since it was sent.
CommandAnswer readAnswer(const QByteArray& received);

// An answer as it may go into a log line, read in the game's code page: control
// bytes (C0, DEL, 0x80-0x9F) shown as \xNN, and cut short, since it comes from
// the other side of the network.
QString answerForLog(const QByteArray& text);

} // namespace RconWire
