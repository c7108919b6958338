// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "run/RotationState.h"
#include "settings/IntervalChoices.h"
#include "settings/LoginSettings.h"
#include "text/VbError.h"

#include <QString>
#include <chrono>
#include <exception>
#include <optional>

// The decisions of a broadcast run, apart from any window: where the console
// is, which interval a label names, how the rotation moves on, and what kind of
// failure ended a run.

// A setting that can never work, such as a port that is not a number: the
// admin has to change it, and trying again would only fail again.
class BadSettingsError : public VbError
{
public:
    using VbError::VbError;
};

// The password the login needs could not be had from the secret store.
class PasswordUnavailableError : public VbError
{
public:
    using VbError::VbError;
};

// The console's address as the connection takes it: the host as given and a
// port from 1 to 65535.
struct ConsoleEndpoint
{
    QString host;
    quint16 port = 0;
};

// The endpoint of the login settings, converted once when a run takes them up
// and carried by it to every login: the port text converted as the settings
// file's integers are (integerFromText), or why it cannot work (not a number,
// or outside 1-65535). The window's run reports that at its first tick, as it
// reports every failure of a tick; the run without a window refuses such
// settings when it reads them.
class CheckedEndpoint
{
public:
    CheckedEndpoint() : CheckedEndpoint(TLoginSettings{}) {}
    explicit CheckedEndpoint(const TLoginSettings& login);

    // The endpoint; throws BadSettingsError naming the port text when it cannot work.
    const ConsoleEndpoint& endpoint() const;

private:
    std::optional<ConsoleEndpoint> m_endpoint;
    QString m_problem;
};

// "host:port" as the settings give them, for log lines: also for a port that
// does not convert.
QString endpointText(const TLoginSettings& login);

// The row of IntervalChoices whose label is exactly the text, if any.
std::optional<int> intervalRow(const QString& label);
// The milliseconds of that row, if any.
std::optional<std::chrono::milliseconds> intervalForLabel(const QString& label);

// The interval a run starts with when its label names no choice.
inline constexpr std::chrono::milliseconds StartupInterval{5000};

// The pause between the lines of a multi-mode pass, so each line can be read
// before the next one pushes it up the players' chat.
inline constexpr std::chrono::milliseconds PauseBetweenLines{3000};

// Moves the rotation on by one line. The wrap is a test for equality, so with
// an empty list the index only grows (and stops at the largest value).
void advanceRotation(TRotationState& rotation);

// What ended a run, and so what the one who runs it should do about it.
enum class RunFailureKind
{
    BadSettings,      // a setting that cannot work: change it
    LoginRefused,     // the console refused the password: change it
    ServerUnavailable // unreachable, silent or lost: may work again later
};

// What failed, finer than the kind: it decides what the admin is told to check.
enum class RunFailureCause
{
    Settings,            // a setting that cannot work (the port)
    LoginRefused,        // the password
    Unreachable,         // address, port, firewall
    NoAnswer,            // a time limit ran out: the server may be frozen
    ConnectionClosed,    // closed or reset by the server or on the way
    PasswordUnavailable, // the secret store could not be read
    Other                // an answer that is no console's, a refused line...
};

// The kind, the cause and the readable reason of a failure, from the exception
// that carried it; call from a catch block with std::current_exception().
struct RunFailure
{
    RunFailureKind kind = RunFailureKind::ServerUnavailable;
    RunFailureCause cause = RunFailureCause::Other;
    QString reason;
};
RunFailure runFailureOf(std::exception_ptr failure);

// The one sentence that says what failed at which server ("host:port") and
// what to check, the same words in the log and under the failure box's text.
QString failureSentence(const TLoginSettings& login, const RunFailure& failure);
