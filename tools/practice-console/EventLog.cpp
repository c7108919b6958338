// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "EventLog.h"

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <cstdio>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

EventLog::EventLog()
{
#ifdef Q_OS_WIN
    // Say texts are written byte for byte; no CR may be slipped in before the LF.
    _setmode(_fileno(stdout), _O_BINARY);
    // The lines are UTF-8: a console window shows them as such (in its own code
    // page, 437 say, ü would come out as ├╝). Output to a file or a pipe is the
    // same bytes either way.
    SetConsoleOutputCP(CP_UTF8);
#endif
}

void EventLog::event(const QByteArray& line)
{
    if (m_timestamps) {
        const auto sinceBoot = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        // 1234567 microseconds print as "1234.567 "; the remainder is padded to three digits.
        std::fprintf(stdout, "%lld.%03lld ", static_cast<long long>(sinceBoot.count() / 1000),
                     static_cast<long long>(sinceBoot.count() % 1000));
    }
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QByteArray EventLog::shownAsInGame(const QByteArray& bytes)
{
    QByteArray shown;
    shown.reserve(bytes.size());
    for (const char byte : bytes) {
        // Where char is signed, 0xfc would compare as negative and pass for a control byte.
        const auto code = static_cast<unsigned char>(byte);
        if (byte == '\\')
            shown += "\\\\";
        else if (code < 0x20 || (code >= 0x7f && code < 0xa0))
            shown += QByteArrayLiteral("\\x").append(
                QByteArray::number(code, 16).rightJustified(2, '0'));
        else if (code < 0x80)
            shown += byte;
        else
            shown += QString(QChar(char16_t(code))).toUtf8();
    }
    return shown;
}
