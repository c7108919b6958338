#include "console/RconWire.h"

namespace RconWire {

namespace {

constexpr char LineFeed = '\n';

} // namespace

std::optional<SeedLine> findSeedLine(const QByteArray& received)
{
    const qsizetype bannerEnd = received.indexOf(LineFeed);
    if (bannerEnd < 0)
        return std::nullopt;
    const qsizetype seedStart = bannerEnd + 1;
    const qsizetype seedEnd = received.indexOf(LineFeed, seedStart);
    if (seedEnd < 0)
        return std::nullopt;
    return SeedLine{received.mid(seedStart, seedEnd - seedStart), seedEnd + 1};
}

QByteArray seedFromLine(const QByteArray& line)
{
    if (line.size() <= SeedPrefixLength)
        return {};
    return line.mid(SeedPrefixLength, SeedLength);
}

QByteArray loginLine(const QString& digest)
{
    return QByteArray("login ") + digest.toLatin1() + LineFeed;
}

QByteArray sayLine(const QString& text)
{
    QByteArray message = text.toLocal8Bit();
    message.replace('\n', ' ');
    message.replace('\r', ' ');
    return QByteArray("exec game.sayall \"Server: ") + message + QByteArray("\"\n");
}

LoginReply classifyLoginReply(const QByteArray& received)
{
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = received.indexOf(LineFeed, start);
        if (end < 0)
            return LoginReply::Pending;
        QByteArray line = received.mid(start, end - start);
        start = end + 1;
        // Be lenient about a carriage return before the line feed.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (line == "Authentication successful, rcon ready.")
            return LoginReply::Accepted;
        if (line == "Authentication failed.")
            return LoginReply::Refused;
        return LoginReply::Unexpected;
    }
}

} // namespace RconWire
