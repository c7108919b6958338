// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "console/RconConnection.h"
#include "net/TcpClient.h"

#include <QtGlobal>

// Received bytes a console connection holds in memory and has not yet dropped:
// those of its TCP client, its child.
inline qint64 pendingReplyBytes(const RconConnection& connection)
{
    const auto* client =
        connection.findChild<const TcpClient*>(QString(), Qt::FindDirectChildrenOnly);
    if (!client)
        qFatal("the console connection has no TCP client among its children");
    return client->bufferedBytes();
}
