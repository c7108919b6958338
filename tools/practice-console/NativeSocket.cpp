// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "NativeSocket.h"

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

// Sets two options on a native socket descriptor, hiding that Windows wants a SOCKET and a char
// pointer where other systems take an int and an untyped pointer.
void setResetOnClose(qintptr descriptor)
{
    linger option{};
    // Lingering switched on with a time of zero is what makes close drop unsent data and reset.
    option.l_onoff = 1;
    option.l_linger = 0;
#ifdef Q_OS_WIN
    ::setsockopt(static_cast<SOCKET>(descriptor), SOL_SOCKET, SO_LINGER,
                 reinterpret_cast<const char*>(&option), sizeof(option));
#else
    ::setsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_LINGER, &option, sizeof(option));
#endif
}

void setReceiveBufferSize(qintptr descriptor, int bytes)
{
#ifdef Q_OS_WIN
    ::setsockopt(static_cast<SOCKET>(descriptor), SOL_SOCKET, SO_RCVBUF,
                 reinterpret_cast<const char*>(&bytes), sizeof(bytes));
#else
    ::setsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof(bytes));
#endif
}
