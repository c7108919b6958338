// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless/RunFiles.h"

#include "headless/PasswordSources.h"
#include "layout/MessageLines.h"
#include "settings/MessageFile.h"
#include "settings/Paths.h"
#include "settings/SettingsFile.h"
#include "system/Logging.h"

namespace {

// The window reads whatever it finds; a service must not broadcast defaults it
// was never given, so its settings file has to be there and readable.
void checkSettingsFileRead(const SettingsFileRead& read)
{
    switch (read.status) {
    case SettingsFileRead::Status::Read:
        return;
    case SettingsFileRead::Status::Refused:
        throw BadSettingsError(read.problem);
    case SettingsFileRead::Status::Missing:
        throw BadSettingsError(
            QStringLiteral("No settings file %1: save the settings from the window, or write it.")
                .arg(SettingsPath()));
    }
}

// The list a service broadcasts must be there and hold a line: an empty chat
// line is no message, and a service that sends nothing for weeks helps no one.
QString loadMessagesToSend()
{
    const MessageFileRead messages = readMessageFile();
    switch (messages.status) {
    case MessageFileRead::Status::Missing:
        throw BadSettingsError(QStringLiteral("No message file %1: there is nothing to broadcast.")
                                   .arg(MessagesPath()));
    case MessageFileRead::Status::Refused:
        throw BadSettingsError(messages.notice);
    case MessageFileRead::Status::Partial:
        qCWarning(lcRun).noquote() << messages.notice << "Only what was read is broadcast.";
        break;
    case MessageFileRead::Status::Whole:
        break;
    }
    if (messages.text.trimmed().isEmpty())
        throw BadSettingsError(
            QStringLiteral("The message file %1 has no line to send.").arg(MessagesPath()));
    return messages.text;
}

} // namespace

RunPlan readRunPlan(const QString& passwordFile)
{
    const SettingsFileRead settings = readSettingsFile();
    checkSettingsFileRead(settings);
    TLoginSettings login = settings.server;
    // A port that can never work is found now rather than at the first tick.
    CheckedEndpoint(login).endpoint();

    auto lines = std::make_shared<MessageLines>();
    lines->setPlainText(loadMessagesToSend());

    const PasswordSourceResult password =
        findServicePassword(passwordFile, login, settings.legacyPassword);
    if (!password.password)
        throw BadSettingsError(password.error);
    login.RconPassword = *password.password;
    qCInfo(lcRun).noquote() << "Console password from" << password.source;
    return RunPlan(login, intervalForLabel(settings.run.Interval).value_or(StartupInterval),
                   settings.run.Multi, settings.run.SkipEmptyServer, std::move(lines));
}
