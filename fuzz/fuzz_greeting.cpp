// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Greeting reader: any bytes from a server, cut into chunks of any size, as a
// socket may hand them over. The reader must find the seed the greeting holds
// (the same whatever the chunking) or give up cleanly after MaxGreetingBytes,
// and never read past what it was given. The login reply that follows is
// classified the way a plain reading of its first non-empty line says, and the
// login digest covers the seed's bytes exactly as they came.

#include "Tmd5.h"
#include "console/RconWire.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>

using RconWire::GreetingReader;

namespace {

[[noreturn]] void fail(const char* what)
{
    fprintf(stderr, "invariant broken: %s\n", what);
    abort();
}

// Where the seed line ends in the whole stream (just past its line feed), or -1.
qsizetype seedLineEnd(const QByteArray& stream)
{
    const qsizetype first = stream.indexOf('\n');
    if (first < 0)
        return -1;
    const qsizetype second = stream.indexOf('\n', first + 1);
    return second < 0 ? -1 : second + 1;
}

RconWire::LoginReply modelReply(const QByteArray& rest)
{
    for (QByteArray line : rest.split('\n').mid(0, rest.count('\n'))) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (line == "Authentication successful, rcon ready.")
            return RconWire::LoginReply::Accepted;
        if (line == "Authentication failed.")
            return RconWire::LoginReply::Refused;
        return RconWire::LoginReply::Unexpected;
    }
    return RconWire::LoginReply::Pending;
}

// The digest covers the seed's bytes as they came, up to a NUL, then the password.
void checkLogin(const QByteArray& seed)
{
    TMD5 md5;
    md5.MDString(RconWire::digestInput(seed, QStringLiteral("password")).bytes());
    const qsizetype nul = seed.indexOf('\0');
    const QByteArray covered = nul < 0 ? seed + "password" : seed.left(nul);
    if (md5.OutputString.toLatin1() !=
        QCryptographicHash::hash(covered, QCryptographicHash::Md5).toHex().toUpper())
        fail("the digest does not cover the seed as received");
    const QByteArray line = RconWire::loginLine(md5.OutputString.toLower());
    if (line.size() != 6 + 32 + 1 || !line.startsWith("login ") || !line.endsWith('\n'))
        fail("login line malformed");
    for (char c : line.mid(6, 32)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            fail("digest not lower-case hexadecimal");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider provider(data, size);
    // Chunk sizes come from the end of the input, the bytes from the front.
    const size_t chunkCount = provider.ConsumeIntegralInRange<size_t>(1, 64);
    std::vector<size_t> chunkSizes;
    for (size_t i = 0; i < chunkCount; ++i)
        chunkSizes.push_back(provider.ConsumeIntegralInRange<size_t>(1, 8192));
    const std::string bytes = provider.ConsumeRemainingBytesAsString();
    const QByteArray stream(bytes.data(), qsizetype(bytes.size()));
    const qsizetype end = seedLineEnd(stream);

    GreetingReader reader;
    GreetingReader::Progress progress = GreetingReader::Progress::NeedMore;
    qsizetype fed = 0;
    // The last chunk size repeats until the stream runs out, as a socket would go on.
    for (size_t i = 0; fed < stream.size() && progress == GreetingReader::Progress::NeedMore; ++i) {
        const qsizetype take = std::min<qsizetype>(
            qsizetype(chunkSizes[std::min(i, chunkCount - 1)]), stream.size() - fed);
        progress = reader.add(stream.mid(fed, take));
        fed += take;
        if (reader.received() != stream.first(fed))
            fail("received bytes differ from what was fed");
        if (progress == GreetingReader::Progress::NeedMore && end >= 0 && end <= fed)
            fail("a complete seed line was not seen");
    }

    switch (progress) {
    case GreetingReader::Progress::Complete: {
        const RconWire::SeedLine& seedLine = reader.seedLine();
        if (seedLine.end != end)
            fail("seed line ends elsewhere");
        const qsizetype start = stream.indexOf('\n') + 1;
        if (seedLine.line != stream.mid(start, end - 1 - start))
            fail("seed line differs");
        const QByteArray seed = RconWire::seedFromLine(seedLine.line);
        const QByteArray expected =
            seedLine.line.size() <= RconWire::SeedPrefixLength
                ? QByteArray()
                : seedLine.line.mid(RconWire::SeedPrefixLength, RconWire::SeedLength);
        if (seed != expected)
            fail("seed cut wrongly");
        checkLogin(seed);
        const QByteArray rest = reader.received().mid(seedLine.end);
        if (RconWire::classifyLoginReply(rest) != modelReply(rest))
            fail("login reply classified wrongly");
        break;
    }
    case GreetingReader::Progress::TooLong:
        if (reader.received().size() <= RconWire::MaxGreetingBytes)
            fail("gave up before the limit");
        if (end >= 0 && end <= reader.received().size())
            fail("gave up although the seed line was there");
        break;
    case GreetingReader::Progress::NeedMore:
        if (fed != stream.size() || (end >= 0 && end <= fed))
            fail("wants more although everything was fed");
        break;
    }
    return 0;
}
