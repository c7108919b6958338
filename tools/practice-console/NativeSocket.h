// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

// The two socket options Qt does not offer, set on the native descriptor.

// Makes the next close send a reset (RST) instead of an orderly FIN.
void setResetOnClose(qintptr descriptor);

// Sets the receive buffer size (SO_RCVBUF); on a listening socket, connections
// accepted later inherit it, so a small window is advertised from the start.
void setReceiveBufferSize(qintptr descriptor, int bytes);
