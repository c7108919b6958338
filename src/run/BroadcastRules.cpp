// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "run/BroadcastRules.h"

#include "console/RconConnection.h"
#include "text/HostPort.h"
#include "text/IntegerText.h"

#include <limits>

ConsoleEndpoint consoleEndpoint(const TLoginSettings& login)
{
    const std::optional<qint32> port = integerFromText(login.RconPort);
    if (!port || *port < 1 || *port > 65535)
        throw BadSettingsError(
            QStringLiteral("'%1' is not a valid console port; it must be a number from 1 to 65535.")
                .arg(login.RconPort));
    return {login.HostIP, static_cast<quint16>(*port)};
}

QString endpointText(const TLoginSettings& login)
{
    return hostPortText(login.HostIP, login.RconPort);
}

std::optional<int> intervalRow(const QString& label)
{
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
    if (rotation.LineIndex < std::numeric_limits<qint32>::max())
        ++rotation.LineIndex;
    if (rotation.LineIndex == rotation.LineCount)
        rotation.LineIndex = 0;
}

RunFailure runFailureOf(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const BadSettingsError& error) {
        return {RunFailureKind::BadSettings, error.text()};
    } catch (const LoginRefusedError& error) {
        return {RunFailureKind::LoginRefused, error.text()};
    } catch (const VbError& error) {
        return {RunFailureKind::ServerUnavailable, error.text()};
    } catch (const std::exception& error) {
        return {RunFailureKind::ServerUnavailable, QString::fromLocal8Bit(error.what())};
    } catch (...) {
        return {RunFailureKind::ServerUnavailable, QStringLiteral("An unexpected error occurred.")};
    }
}
