// Placeholder until the settings files land; remove when they do.
#include "settings/MessageFile.h"
#include "settings/Paths.h"
#include "settings/SettingsFile.h"

#include <QDir>
#include <QFile>

// Builds the paths of the settings and message files on one shared directory, StartDir, so
// captureStartDir must run before any path is asked for. The load and save functions here touch no
// file.
QString StartDir;
// Taken once, so a later change of the working directory does not move the files.
void captureStartDir() { StartDir = QDir::currentPath(); }
QString SettingsPath() { return StartDir + QStringLiteral("/VaskelBellcast.ini"); }
QString MessagesPath() { return StartDir + QStringLiteral("/VaskelBellcast_Messages.txt"); }
bool settingsFileExists() { return QFile::exists(SettingsPath()); }
TLoginSettings loadLoginSettings() { return {}; }
PasswordSaveResult saveLoginSettings(const TLoginSettings&) { return PasswordSaveResult::Stored; }
RunSettings loadRunSettings() { return {}; }
void saveRunSettings(const RunSettings&) {}
QString passwordNotRememberedText() { return {}; }
std::optional<QString> loadMessages() { return std::nullopt; }
void saveMessages(const QString&) {}
