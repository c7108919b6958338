#pragma once

#include <QString>

// The directory the program keeps its two files in: the working directory the
// program was started from, captured once before any window exists.
extern QString StartDir;

// Captures the current working directory into StartDir.
void captureStartDir();

QString SettingsPath(); // <StartDir>/VaskelBellcast.ini
QString MessagesPath(); // <StartDir>/VaskelBellcast_Messages.txt
