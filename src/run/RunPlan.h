// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "run/BroadcastRules.h"
#include "run/MessageList.h"
#include "settings/LoginSettings.h"

#include <chrono>
#include <memory>

// What a run works from, put together once when it starts: by the window from
// its controls at Start, without a window from the two files (RunFiles.h).
// Nothing else reads a run's settings.
class RunPlan
{
public:
    RunPlan();
    RunPlan(const TLoginSettings& login, std::chrono::milliseconds interval, bool multi,
            bool skipEmptyServer, std::shared_ptr<const MessageList> messages);

    // The login texts (they name the server in the log; the password logs in)
    // and their endpoint, converted once here: a port that cannot work is found
    // by the first login, which throws BadSettingsError.
    const TLoginSettings& login() const { return m_login; }
    const CheckedEndpoint& endpoint() const { return m_endpoint; }
    // A login saved while the run goes on (its endpoint converted again), or the
    // password once the secret store has handed it over.
    void setLogin(const TLoginSettings& login);
    void setPassword(const QString& password) { m_login.RconPassword = password; }

    std::chrono::milliseconds interval() const { return m_interval; }
    bool multi() const { return m_multi; }
    // Ask the server for its players first, and send nothing while nobody is on.
    bool skipEmptyServer() const { return m_skipEmptyServer; }
    // Never null: an empty list when none was given.
    const MessageList& messages() const { return *m_messages; }

private:
    TLoginSettings m_login;
    CheckedEndpoint m_endpoint;
    std::chrono::milliseconds m_interval{StartupInterval};
    bool m_multi = false;
    bool m_skipEmptyServer = false;
    std::shared_ptr<const MessageList> m_messages;
};
