// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "secrets/HelperProcessSecretStore.h"
#include "secrets/PasswordStore.h"
#include "secrets/WindowPasswordStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <memory>

void useWindowPasswordStore()
{
    // The running program's own file, also after a package upgrade has replaced
    // or removed the file at its path: the helper then speaks the window's
    // version of the exchange. Where /proc is missing, the path it started from.
    const QString self = QStringLiteral("/proc/self/exe");
    const QString program =
        QFileInfo::exists(self) ? self : QCoreApplication::applicationFilePath();
    setDesktopPasswordStore(std::make_unique<HelperProcessSecretStore>(program));
}
