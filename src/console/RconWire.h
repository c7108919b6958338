#pragma once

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

// "login " + digest + LF.
QByteArray loginLine(const QString& digest);

// exec game.sayall "Server: <text>" + LF. The text goes out as it is (quotes and
// backslashes included); only control characters (C0 including tab, CR and LF,
// DEL, C1) and line or paragraph separators are turned into blanks, because a
// line feed inside the text would end the command early and make the rest of
// the text a console command of its own, and the others show as garbage.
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

} // namespace RconWire
