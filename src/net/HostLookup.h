// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "net/StopCheck.h"
#include "text/VbError.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QList>
#include <functional>
#include <string>
#include <vector>

// What one system lookup found: the addresses as numeric texts, or why none.
struct HostLookupAnswer
{
    std::vector<std::string> addresses;
    std::string error;
};

// The system resolver's answer for a host name (getaddrinfo), the addresses as
// numeric texts; it blocks for as long as the resolver takes.
HostLookupAnswer systemHostLookup(const std::string& name);

// The lookup did not answer before its deadline.
class HostLookupTimeout : public VbError
{
public:
    using VbError::VbError;
};

// Looks up the addresses of a host name, waiting until the deadline at most. The
// resolver cannot be interrupted, so lookups run on one worker thread that the
// program keeps: a lookup given up on finishes there unheard, without leaving a
// thread behind. Throws HostLookupTimeout when the deadline passes, VbError when
// the name is not found, and what the stop check throws within one slice.
QList<QHostAddress> lookUpHost(const QString& host, const QDeadlineTimer& deadline,
                               const StopCheck& stop);
