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

// Looks up the addresses of a host name, waiting until the deadline at most.
//
// The system resolver can stall for a long time on a broken DNS set-up and
// cannot be interrupted. So lookups run on one worker thread that the whole
// program shares and keeps: a lookup given up on finishes there and its answer
// is dropped, and later lookups queue behind it (each within its own deadline)
// instead of each leaving a thread behind. The worker uses nothing of Qt, so one
// still inside the resolver when the program ends touches nothing torn down.
//
// Throws HostLookupTimeout when the deadline passes, VbError when the name is not
// found, and what the stop check throws within one slice of its throwing.
QList<QHostAddress> lookUpHost(const QString& host, const QDeadlineTimer& deadline,
                               const StopCheck& stop);
