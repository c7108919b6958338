// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Message file: bytes -> message box text -> bytes, and text -> bytes -> text.
// Line breaks of any kind become CR LF on disk and "\n" in the box; nothing
// else is added, dropped or moved, and one round trip is as good as many. A
// file that reads whole, loaded into a real message box and saved unedited,
// gives the same bytes, line ends aside; one that does not is never replaced,
// so nothing of it is lost either.

#include "settings/MessageEncoding.h"
#include "settings/MessageFile.h"
#include "text/PieceDecoding.h"

#include <QApplication>
#include <QByteArray>
#include <QPlainTextEdit>
#include <QString>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Made once and never destroyed: the fuzzer ends the process with exit(), and
// tearing Qt down from static destructors crashes in its font code.
QApplication* application = nullptr;
QPlainTextEdit* memo = nullptr;

[[noreturn]] void fail(const char* what)
{
    fprintf(stderr, "invariant broken: %s\n", what);
    abort();
}

template <typename Text> bool onlyCrLfBreaks(const Text& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            return false;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return false;
    }
    return true;
}

// Breaks are looked for in the characters, not the bytes: in UTF-16 a 0x0D
// byte is half of some other character.
bool savedWithCrLfBreaks(const QByteArray& saved)
{
    return onlyCrLfBreaks(decodeMessageBytes(saved).text);
}

bool isBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The text as the box holds it after a save and a load: every break one "\n".
QString withPlainBreaks(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isBreak(text[i])) {
            out += text[i];
            continue;
        }
        out += u'\n';
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    return out;
}

bool hasLoneSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

bool isUnitBreak(char16_t unit)
{
    return unit == u'\n' || unit == u'\r' || unit == 0x2028 || unit == 0x2029;
}

// The file as an unedited Save must write it, worked out on its code units
// (the bytes, or pairs of them after a UTF-16 byte-order mark): every line end
// (CR LF, a lone CR or LF, U+2028, U+2029) one CR LF, every other unit as it was.
QByteArray withCrLfLineEnds(const QByteArray& bytes)
{
    const bool little = bytes.startsWith("\xFF\xFE");
    const bool big = bytes.startsWith("\xFE\xFF");
    QByteArray out;
    if (little || big) {
        const auto unitAt = [&](qsizetype i) {
            const auto first = static_cast<unsigned char>(bytes[i]);
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            return char16_t(little ? first | second << 8 : first << 8 | second);
        };
        out = bytes.first(2);
        const QByteArray crlf = little ? QByteArray("\r\0\n\0", 4) : QByteArray("\0\r\0\n", 4);
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
            const char16_t unit = unitAt(i);
            if (!isUnitBreak(unit)) {
                out += bytes.sliced(i, 2);
                continue;
            }
            out += crlf;
            if (unit == u'\r' && i + 3 < bytes.size() && unitAt(i + 2) == u'\n')
                i += 2;
        }
        if (bytes.size() % 2 != 0)
            out += bytes.back(); // half a character: a Save must keep it too
        return out;
    }
    // utf8Piece keeps a U+FEFF in front, where fromUtf8 would drop it and
    // take a UTF-8 file with a byte-order mark for one that is not UTF-8.
    const bool utf8 = utf8Piece(bytes).toUtf8() == bytes;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char byte = bytes[i];
        if (utf8 && byte == '\xE2' && i + 2 < bytes.size() && bytes[i + 1] == '\x80' &&
            (bytes[i + 2] == '\xA8' || bytes[i + 2] == '\xA9')) {
            out += "\r\n";
            i += 2;
        } else if (byte == '\r' || byte == '\n') {
            out += "\r\n";
            if (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            out += byte;
        }
    }
    return out;
}

// Load into the box, Save unedited: as the window does it.
void checkUneditedSave(const QByteArray& bytes)
{
    if (!messagesNotRead(bytes).isEmpty())
        return; // never replaced: Save refuses it
    memo->setPlainText(messagesFromFileBytes(bytes));
    const QByteArray saved =
        messagesToFileBytes(memo->document()->toRawText(), decodeMessageBytes(bytes).encoding);
    if (saved != withCrLfLineEnds(bytes))
        fail("a file read whole changed in an unedited Save");
}

void checkFileBytes(const QByteArray& bytes)
{
    checkUneditedSave(bytes);

    const QString text = messagesFromFileBytes(bytes);
    if (text.contains(u'\r') || text.contains(QChar(u'\0')))
        fail("loaded text holds a CR or a NUL");

    // As Save does: back in the encoding the file was read in, and the next
    // Save in the encoding of what the first one wrote.
    const QByteArray saved = messagesToFileBytes(text, decodeMessageBytes(bytes).encoding);
    if (!savedWithCrLfBreaks(saved))
        fail("saved bytes hold a lone CR or LF");
    if (messagesToFileBytes(messagesFromFileBytes(saved), decodeMessageBytes(saved).encoding) !=
        saved)
        fail("a second round trip changed the file");

    // A file the program wrote itself (valid UTF-8, CR LF only, no NUL, no
    // Unicode separators) must come back byte for byte.
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArray kept = nul < 0 ? bytes : bytes.first(nul);
    const QString decoded = QString::fromUtf8(kept);
    if (decoded.toUtf8() == kept && onlyCrLfBreaks(kept) &&
        !decoded.contains(QChar::LineSeparator) && !decoded.contains(QChar::ParagraphSeparator) &&
        saved != kept)
        fail("a clean file did not survive a load and a save");
}

void checkBoxText(const QString& text)
{
    const QByteArray bytes = messagesToFileBytes(text);
    if (!onlyCrLfBreaks(bytes))
        fail("saved bytes hold a lone CR or LF");
    // NUL ends the text on loading and a lone surrogate has no encoding: both
    // are left out of the exact comparison.
    if (text.contains(QChar(u'\0')) || hasLoneSurrogate(text))
        return;
    // A byte order mark in front is taken as one when the file is read (editors
    // on Windows write one), so a text that begins with U+FEFF loses it.
    QString expected = withPlainBreaks(text);
    if (expected.startsWith(QChar(0xFEFF)))
        expected.remove(0, 1);
    if (messagesFromFileBytes(bytes) != expected)
        fail("the box text did not survive a save and a load");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    application = new QApplication(*argc, *argv);
    memo = new QPlainTextEdit;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (data[0] & 1) {
        checkFileBytes(bytes);
    } else {
        std::u16string units(bytes.size() / 2, u'\0');
        memcpy(units.data(), bytes.constData(), units.size() * 2);
        checkBoxText(QString::fromStdU16String(units));
    }
    return 0;
}
