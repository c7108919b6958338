// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "run/BroadcastRules.h"

#include "console/RconConnection.h"
#include "net/TcpClient.h"
#include "text/HostPort.h"
#include "text/IntegerText.h"

#include <limits>

// Turns login settings, interval labels, the rotation position and caught exceptions into the
// plain values a run works with. The port text is converted once, at construction; a bad one is
// kept as a message and thrown only when the endpoint is asked for. Failures take two steps: the
// exception becomes a kind, a cause and a reason, and failureSentence then joins that reason with
// the server's address and any advice for the cause. Nothing here opens a connection or writes to
// the log.
CheckedEndpoint::CheckedEndpoint(const TLoginSettings& login)
{
    const std::optional<qint32> port = integerFromText(login.RconPort);
    if (!port || *port < 1 || *port > 65535)
        m_problem =
            QStringLiteral(
                "'%1' is not a valid console port for %2; it must be a number from 1 to 65535.")
                .arg(login.RconPort, endpointText(login));
    else
        m_endpoint = ConsoleEndpoint{login.HostIP, static_cast<quint16>(*port)};
}

const ConsoleEndpoint& CheckedEndpoint::endpoint() const
{
    // The constructor fills either m_endpoint or m_problem, so an empty endpoint has its
    // explanation ready. The returned reference lives only as long as this object.
    if (!m_endpoint)
        throw BadSettingsError(m_problem);
    return *m_endpoint;
}

QString endpointText(const TLoginSettings& login)
{
    return hostPortText(login.HostIP, login.RconPort);
}

std::optional<int> intervalRow(const QString& label)
{
    // The match is exact, case included, and the first equal label wins.
    for (int row = 0; row < int(IntervalChoices.size()); ++row) {
        if (label == intervalLabel(IntervalChoices[row]))
            return row;
    }
    return std::nullopt;
}

std::optional<std::chrono::milliseconds> intervalForLabel(const QString& label)
{
    if (const std::optional<int> row = intervalRow(label))
        return std::chrono::milliseconds(IntervalChoices[*row].milliseconds);
    return std::nullopt;
}

void advanceRotation(TRotationState& rotation)
{
    // Stopping at the largest value avoids signed overflow. With LineCount 3, index 1 becomes 2,
    // and index 2 becomes 3 and then wraps to 0 below.
    if (rotation.LineIndex < std::numeric_limits<qint32>::max())
        ++rotation.LineIndex;
    if (rotation.LineIndex == rotation.LineCount)
        rotation.LineIndex = 0;
}

RunFailure runFailureOf(std::exception_ptr failure)
{
    using Kind = RunFailureKind;
    using Cause = RunFailureCause;
    // Rethrowing lets the catch clauses sort the failure by type, so the pointer must not be null.
    // Clauses are tried from top to bottom: BadSettingsError and PasswordUnavailableError derive
    // from VbError and would end up as Other if its clause came first.
    try {
        std::rethrow_exception(failure);
    } catch (const BadSettingsError& error) {
        return {Kind::BadSettings, Cause::Settings, error.text()};
    } catch (const LoginRefusedError& error) {
        return {Kind::LoginRefused, Cause::LoginRefused, error.text()};
    } catch (const PasswordUnavailableError& error) {
        return {Kind::ServerUnavailable, Cause::PasswordUnavailable, error.text()};
    } catch (const TcpConnectError& error) {
        return {Kind::ServerUnavailable, Cause::Unreachable, error.text()};
    } catch (const TcpLookupTimeout& error) {
        return {Kind::ServerUnavailable, Cause::Unreachable, error.text()};
    } catch (const TcpTimeoutError& error) {
        return {Kind::ServerUnavailable, Cause::NoAnswer, error.text()};
    } catch (const RconLineUnconfirmed& error) {
        return {Kind::ServerUnavailable, Cause::NoAnswer, error.text()};
    } catch (const TcpClosedError& error) {
        return {Kind::ServerUnavailable, Cause::ConnectionClosed, error.text()};
    } catch (const VbError& error) {
        return {Kind::ServerUnavailable, Cause::Other, error.text()};
    } catch (const std::exception& error) {
        return {Kind::ServerUnavailable, Cause::Other, QString::fromLocal8Bit(error.what())};
    } catch (...) {
        return {Kind::ServerUnavailable, Cause::Other,
                QStringLiteral("An unexpected error occurred.")};
    }
}

namespace {

// What to check, for the causes whose reasons say only what happened. The
// reasons of the others (a refused login, a bad port, the secret store) carry
// their own advice.
QString adviceFor(RunFailureCause cause)
{
    // With no default case, a compiler can warn when a new cause is not handled here.
    switch (cause) {
    case RunFailureCause::Unreachable:
        return QStringLiteral("check the server address, the port and the firewall");
    case RunFailureCause::NoAnswer:
        return QStringLiteral("the server may be frozen");
    case RunFailureCause::ConnectionClosed:
        return QStringLiteral("check that the server is still running");
    case RunFailureCause::Settings:
    case RunFailureCause::LoginRefused:
    case RunFailureCause::PasswordUnavailable:
    case RunFailureCause::Other:
        break;
    }
    return {};
}

} // namespace

QString failureSentence(const TLoginSettings& login, const RunFailure& failure)
{
    QString sentence = failure.reason.trimmed();
    // The full stop comes off so that advice can follow, and goes back on at the end. For server
    // "game:2000", the reason "Connection lost." with cause ConnectionClosed becomes "game:2000:
    // connection lost; check that the server is still running."
    if (sentence.endsWith(QLatin1Char('.')))
        sentence.chop(1);
    // A reason that does not name the server (a name lookup names only the
    // address) gets it in front, so a box from a window in the tray says which.
    const QString server = endpointText(login);
    if (!sentence.contains(server)) {
        // An empty reason has no first character to change.
        if (!sentence.isEmpty())
            sentence[0] = sentence[0].toLower();
        sentence = server + QStringLiteral(": ") + sentence;
    }
    if (const QString advice = adviceFor(failure.cause); !advice.isEmpty())
        sentence += QStringLiteral("; ") + advice;
    return sentence + QLatin1Char('.');
}
