// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/SettingsFile.h"

#include "files/AtomicFile.h"
#include "secrets/PasswordStore.h"
#include "secrets/SecretStore.h"
#include "settings/Paths.h"
#include "settings/ProfileFile.h"
#include "system/Logging.h"

#include <QFileInfo>

namespace {

const QString LoginSection = QStringLiteral("Login");
const QString HostIPKey = QStringLiteral("Host-IP");
const QString RconPortKey = QStringLiteral("RCON-Port");
// Only read, from files of earlier versions that kept the password in plain text.
const QString LegacyPasswordKey = QStringLiteral("Password");

const QString BellcastSection = QStringLiteral("Bellcast");
const QString IntervalKey = QStringLiteral("Interval");
const QString MultiKey = QStringLiteral("Multi");
const QString SkipEmptyServerKey = QStringLiteral("SkipEmptyServer");

TLoginSettings serverSettingsFrom(const ProfileFile& file)
{
    TLoginSettings settings;
    settings.HostIP = file.ReadString(LoginSection, HostIPKey, Defaults::hostIP());
    settings.RconPort = file.ReadString(LoginSection, RconPortKey, Defaults::rconPort());
    settings.RconPassword.clear();
    return settings;
}

// Puts the store's entry back as the read before the write found it.
void restoreEntry(const QString& key, const SecretStore::ReadResult& before)
{
    SecretStore& store = passwordStore();
    const bool restored = before.status == SecretStore::Status::Found
                              ? store.write(key, before.secret)
                              : store.remove(key);
    if (!restored)
        qCWarning(lcSettings, "the stored password could not be put back after a failed save");
}

} // namespace

bool settingsFileExists()
{
    return QFileInfo(SettingsPath()).isFile();
}

std::optional<QString> settingsFileReadProblem()
{
    return ProfileFile(SettingsPath()).readProblem();
}

TLoginSettings loadServerSettings()
{
    return serverSettingsFrom(ProfileFile(SettingsPath()));
}

std::optional<QString> readLegacyPassword()
{
    // A value never holds a line break, so this default tells a missing key
    // from one that is present and empty.
    const QString missing = QStringLiteral("\n");
    const QString value =
        ProfileFile(SettingsPath()).ReadString(LoginSection, LegacyPasswordKey, missing);
    if (value == missing)
        return std::nullopt;
    return value;
}

QString loadLegacyPassword()
{
    return readLegacyPassword().value_or(QString());
}

QString passwordFromAnswer(const SecretStore::ReadResult& answer)
{
    return answer.status == SecretStore::Status::Found ? answer.secret : loadLegacyPassword();
}

LoadedLoginSettings loadLoginSettings()
{
    LoadedLoginSettings settings;
    static_cast<TLoginSettings&>(settings) = loadServerSettings();
    const SecretStore::ReadResult stored =
        passwordStore().read(passwordEntryKey(settings.HostIP, settings.RconPort));
    settings.RconPassword = passwordFromAnswer(stored);
    settings.PasswordStatus = stored.status;
    return settings;
}

PasswordSaveResult saveLoginSettings(const TLoginSettings& settings, PasswordChange change)
{
    const ProfileFile file(SettingsPath());
    ProfileText text = file.readForEdit();
    // Values the file cannot hold are refused here, before anything changes.
    text.setValue(LoginSection, HostIPKey, settings.HostIP);
    text.setValue(LoginSection, RconPortKey, settings.RconPort);
    if (change == PasswordChange::Keep) {
        writeFileAtomically(file.fileName(), text.toBytes());
        return PasswordSaveResult::LeftAlone;
    }
    // The file never keeps a plain-text password after a save, also when the
    // store cannot be reached: it would leak, and it would come back in place of
    // the password just typed.
    text.removeKey(LoginSection, LegacyPasswordKey);

    // The new file is written and flushed beside the old one first, so a full
    // disk is found out before the store changes.
    AtomicFileWriter writer(file.fileName());
    writer.write(text.toBytes());

    SecretStore& store = passwordStore();
    const QString key = passwordEntryKey(settings.HostIP, settings.RconPort);
    const SecretStore::ReadResult before = store.read(key);
    const bool stored = before.status != SecretStore::Status::Unreachable &&
                        store.write(key, settings.RconPassword);
    try {
        writer.commit();
    } catch (...) {
        if (stored)
            restoreEntry(key, before);
        throw;
    }
    return stored ? PasswordSaveResult::Stored : PasswordSaveResult::NotRemembered;
}

RunSettings loadRunSettings()
{
    const ProfileFile file(SettingsPath());
    RunSettings settings;
    settings.Interval = file.ReadString(BellcastSection, IntervalKey, settings.Interval);
    settings.Multi = file.ReadBool(BellcastSection, MultiKey, settings.Multi);
    settings.SkipEmptyServer =
        file.ReadBool(BellcastSection, SkipEmptyServerKey, settings.SkipEmptyServer);
    return settings;
}

void saveRunSettings(const RunSettings& settings)
{
    ProfileFile(SettingsPath()).edit([&](ProfileText& text) {
        text.setValue(BellcastSection, IntervalKey, settings.Interval);
        text.setValue(BellcastSection, MultiKey,
                      settings.Multi ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

QString passwordNotRememberedText()
{
    return QStringLiteral("The password could not be stored securely on this computer, because "
                          "no password storage (keyring) could be reached. It is used until "
                          "Vaskel-Bellcast closes, but it will not be remembered after that.");
}
