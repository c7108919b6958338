// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console/RconWire.h"

#include "text/GameCodePage.h"

namespace RconWire {

namespace {

// Builds the lines sent to the console and interprets the bytes that come back; RconConnection
// does the sending and receiving. A login passes through GreetingReader, seedFromLine, digestInput
// and loginLine, then classifyLoginReply. Later commands come from sayLine or execLine and are
// wrapped by nonInteractive. GreetingReader gathers chunks itself, while classifyLoginReply and
// readAnswer must be given everything received so far.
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
    // For "hi\nabc\n" bannerEnd is 2 and seedEnd is 6: the line is "abc" and end is 7, where an
    // early login reply would start.
    return SeedLine{received.mid(seedStart, seedEnd - seedStart), seedEnd + 1};
}

GreetingReader::Progress GreetingReader::add(const QByteArray& chunk)
{
    m_received += chunk;
    m_seedLine = findSeedLine(m_received);
    // Checked before the size, so a complete greeting is accepted even when its last chunk takes
    // the buffer past MaxGreetingBytes.
    if (m_seedLine)
        return Progress::Complete;
    return m_received.size() > MaxGreetingBytes ? Progress::TooLong : Progress::NeedMore;
}

QByteArray seedFromLine(const QByteArray& line)
{
    if (line.size() <= SeedPrefixLength)
        return {};
    return line.mid(SeedPrefixLength, SeedLength);
}

SecretText digestInput(const QByteArray& seed, const QString& password)
{
    const SecretText passwordBytes = SecretText::fromLocal8Bit(password);
    SecretText input(seed.size() + passwordBytes.size());
    input.append(seed);
    input.append(passwordBytes);
    return input;
}

SeedBytes seedBytes(const QByteArray& seed)
{
    if (seed.contains('\0'))
        return SeedBytes::Nul;
    for (const char byte : seed) {
        // Where char is signed, bytes from 0x80 up are negative; without the cast none would
        // match.
        if (static_cast<unsigned char>(byte) >= 0x80)
            return SeedBytes::BeyondAscii;
    }
    return SeedBytes::Ascii;
}

QByteArray loginLine(const QString& digest)
{
    return QByteArray("login ") + digest.toLatin1() + LineFeed;
}

SayText sayText(const QString& text, int team)
{
    // Composing first lets a letter followed by a combining accent reach the encoder as one
    // character where Unicode has one.
    const GameCodePage::Encoded encoded =
        GameCodePage::encode(text.normalized(QString::NormalizationForm_C), MaxSayTextBytes);
    return {encoded.bytes, encoded.replaced, encoded.cut, team};
}

QByteArray sayLine(const SayText& text)
{
    // Team 2 and the text "hi" give: exec game.sayTeam 2 "Server: hi"
    const QByteArray command = text.team == 0
                                   ? QByteArray("exec game.sayall")
                                   : "exec game.sayTeam " + QByteArray::number(text.team);
    return command + " \"Server: " + text.bytes + QByteArray("\"\n");
}

QByteArray sayLine(const QString& text)
{
    return sayLine(sayText(text));
}

QByteArray execLine(const QByteArray& command)
{
    return QByteArray("exec ") + command + LineFeed;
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
        // The first line that isn't blank decides: "\r\nAuthentication failed.\r\n" skips the
        // empty line, then is Refused. Without its last line feed it stays Pending.
        if (line.isEmpty())
            continue;
        if (line == "Authentication successful, rcon ready.")
            return LoginReply::Accepted;
        if (line == "Authentication failed.")
            return LoginReply::Refused;
        return LoginReply::Unexpected;
    }
}

QByteArray nonInteractive(const QByteArray& line)
{
    return NonInteractivePrefix + line;
}

CommandAnswer readAnswer(const QByteArray& received)
{
    const qsizetype end = received.indexOf(AnswerEnd);
    if (end < 0) {
        if (received.size() > MaxAnswerBytes)
            return {CommandAnswer::State::TooLong, received.left(MaxAnswerBytes)};
        return {};
    }
    // Blanks and line ends alone count as Empty; bytes after the end marker are ignored here.
    const QByteArray text = received.left(end).trimmed();
    if (text.isEmpty())
        return {CommandAnswer::State::Empty, {}};
    return {CommandAnswer::State::Text, text};
}

QString answerForLog(const QByteArray& text)
{
    // Counts bytes of the answer, not of the result: 200 control bytes become 800 characters, as
    // 0x07 turns into \x07.
    constexpr qsizetype MaxShown = 200;
    QByteArray shown;
    for (const char byte : text.left(MaxShown)) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x20 || (code >= 0x7f && code <= 0x9f))
            shown += QByteArrayLiteral("\\x").append(
                QByteArray::number(code, 16).rightJustified(2, '0'));
        else
            shown += byte;
    }
    if (text.size() > MaxShown)
        shown += "...";
    // The server speaks the game's code page, one byte a character.
    return GameCodePage::shown(shown);
}

} // namespace RconWire
