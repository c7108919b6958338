// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless/HeadlessMain.h"

#include <QDir>
#include <QString>
#include <cstdio>
#include <windows.h>

// Prepares the process for a run without a window, through its standard streams and environment.
void useParentConsole()
{
    // Read before attaching, so it describes the handle the program was started with.
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    const bool redirected = err != nullptr && err != INVALID_HANDLE_VALUE;
    if (!AttachConsole(ATTACH_PARENT_PROCESS) || redirected)
        return;
    FILE* ignored = nullptr;
    freopen_s(&ignored, "CONOUT$", "w", stdout);
    freopen_s(&ignored, "CONOUT$", "w", stderr);
}

void useSystemFontsOffscreen()
{
    // A font folder already named wins; otherwise a SystemRoot of C:\Windows gives
    // C:\Windows\Fonts.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
        return;
    QString windows = qEnvironmentVariable("SystemRoot");
    if (windows.isEmpty())
        windows = qEnvironmentVariable("WINDIR");
    if (!windows.isEmpty())
        qputenv("QT_QPA_FONTDIR",
                QDir::toNativeSeparators(QDir(windows).filePath(QStringLiteral("Fonts")))
                    .toLocal8Bit());
}
