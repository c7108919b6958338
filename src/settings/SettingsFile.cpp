#include "settings/SettingsFile.h"

#include "io/AtomicFile.h"
#include "io/ProfileFile.h"
#include "io/SecretStore.h"
#include "settings/PasswordStore.h"
#include "settings/Paths.h"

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

} // namespace

bool settingsFileExists()
{
    return QFileInfo(SettingsPath()).isFile();
}

TLoginSettings loadLoginSettingsFromFile()
{
    const ProfileFile file(SettingsPath());
    TLoginSettings settings;
    settings.HostIP = file.ReadString(LoginSection, HostIPKey, Defaults::hostIP());
    settings.RconPort = file.ReadString(LoginSection, RconPortKey, Defaults::rconPort());
    settings.RconPassword = file.ReadString(LoginSection, LegacyPasswordKey, QString());
    return settings;
}

TLoginSettings loadLoginSettings()
{
    TLoginSettings settings = loadLoginSettingsFromFile();
    const SecretStore::ReadResult stored = passwordStore().read();
    if (stored.status == SecretStore::Status::Found)
        settings.RconPassword = stored.secret;
    return settings;
}

PasswordSaveResult saveLoginSettings(const TLoginSettings& settings)
{
    const ProfileFile file(SettingsPath());
    ProfileText text = file.ReadForEdit();
    // Values the file cannot hold are refused here, and a file that cannot be
    // written is found out by the writer, both before the store changes.
    text.setValue(LoginSection, HostIPKey, settings.HostIP);
    text.setValue(LoginSection, RconPortKey, settings.RconPort);
    AtomicFileWriter writer(file.FileName());
    // The store first: were the program to end right here, an old plain-text
    // password would still be in the file rather than lost. The file never keeps
    // one after a save, also when the store could not be reached: it would leak,
    // and it would come back in place of the password just typed.
    const bool stored = passwordStore().write(settings.RconPassword);
    text.removeKey(LoginSection, LegacyPasswordKey);
    writer.commit(text.toBytes());
    return stored ? PasswordSaveResult::Stored : PasswordSaveResult::NotRemembered;
}

RunSettings loadRunSettings()
{
    const ProfileFile file(SettingsPath());
    RunSettings settings;
    settings.Interval = file.ReadString(BellcastSection, IntervalKey, settings.Interval);
    settings.Multi = file.ReadBool(BellcastSection, MultiKey, settings.Multi);
    return settings;
}

void saveRunSettings(const RunSettings& settings)
{
    ProfileFile(SettingsPath()).Edit([&](ProfileText& text) {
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
