// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/StderrSink.h"

#include <QChar>
#include <algorithm>
#include <cstdio>
#include <io.h>
#include <windows.h>

namespace {

// The handle behind the C runtime's stream: the program may have pointed it at
// the console it joined (freopen of CONOUT$), which the process's standard
// handle does not follow in a program without a console of its own.
HANDLE streamHandle(StderrSink::Stream stream)
{
    const bool error = stream == StderrSink::Stream::Error;
    const int fd = _fileno(error ? stderr : stdout);
    const intptr_t runtime = fd >= 0 ? _get_osfhandle(fd) : -1;
    if (runtime != -1 && runtime != -2)
        return reinterpret_cast<HANDLE>(runtime);
    return GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
}

// A console takes at most this many characters in one call on older Windows.
constexpr qsizetype ConsolePiece = 8192;

enum class ConsoleWrite
{
    Written,
    NotAConsole, // nothing written: the handle is a file, a pipe or a device
    Failed,
};

// Tried on whatever stderr is: GetConsoleMode cannot tell, since it needs read
// access that a console opened for writing alone (the C runtime's freopen of
// CONOUT$) lacks; WriteConsoleW fails at once, writing nothing, on anything
// that is not a console.
ConsoleWrite writeConsole(HANDLE console, const QString& lines)
{
    if (GetFileType(console) != FILE_TYPE_CHAR)
        return ConsoleWrite::NotAConsole;
    const auto* next = reinterpret_cast<const wchar_t*>(lines.utf16());
    qsizetype left = lines.size();
    bool first = true;
    while (left > 0) {
        qsizetype piece = std::min(left, ConsolePiece);
        // Never split a surrogate pair between two calls.
        if (piece < left && QChar::isHighSurrogate(next[piece - 1]))
            --piece;
        DWORD written = 0;
        if (!WriteConsoleW(console, next, DWORD(piece), &written, nullptr) || written == 0)
            return first ? ConsoleWrite::NotAConsole : ConsoleWrite::Failed;
        first = false;
        next += written;
        left -= qsizetype(written);
    }
    return ConsoleWrite::Written;
}

StderrSink::Written writeBytes(HANDLE file, const QByteArray& bytes)
{
    const char* next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        DWORD written = 0;
        if (!WriteFile(file, next, DWORD(left), &written, nullptr) || written == 0)
            return left == bytes.size() ? StderrSink::Written::Nothing : StderrSink::Written::Part;
        next += written;
        left -= qsizetype(written);
    }
    return StderrSink::Written::Whole;
}

} // namespace

namespace StderrSink {

void prepareWriterThread()
{}

Written write(Stream stream, const QString& lines)
{
    const HANDLE handle = streamHandle(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return Written::Nothing;
    switch (writeConsole(handle, lines)) {
    case ConsoleWrite::Written:
        return Written::Whole;
    case ConsoleWrite::Failed:
        return Written::Part;
    case ConsoleWrite::NotAConsole:
        break;
    }
    // A file or a pipe: UTF-8, as every current tool reads it, with no
    // byte-order mark, so that appended runs and `type` show plain text, and
    // Windows' line ends, as the C runtime's text mode wrote them before.
    QByteArray bytes = lines.toUtf8();
    bytes.replace("\n", "\r\n");
    return writeBytes(handle, bytes);
}

} // namespace StderrSink
