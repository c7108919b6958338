// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/WindowClaim.h"

#include "gui/MessageBox.h"
#include "system/Logging.h"

#include <QDir>

// Decides whether a window may open on a directory, and words the refusal. The claim is tried
// once; of its outcomes only "held by another" refuses, first in the log and then in a box.
QString directoryInUseText(const QString& directory)
{
    return QStringLiteral("Vaskel-Bellcast is already open on the folder %1 in another window "
                          "(perhaps in the notification area). Two windows on one folder would "
                          "save over each other's message list and settings, so this one does "
                          "not open: use the window that is open.")
        .arg(QDir::toNativeSeparators(directory));
}

bool claimWindowDirectory(DirectoryClaim& claim, const QString& directory)
{
    switch (claim.take()) {
    case DirectoryClaim::Result::Taken:
        return true;
    case DirectoryClaim::Result::HeldByAnother:
        qCWarning(lcSettings).noquote().nospace()
            << "Another window is open on " << directory << ": this one does not open";
        MessageBox::show(nullptr, directoryInUseText(directory));
        return false;
    // A claim that fails is no proof of a second window, so it counts as a yes and only the log
    // shows it.
    case DirectoryClaim::Result::Unavailable:
        qCWarning(lcSettings).noquote().nospace()
            << "Cannot tell whether another window is open on " << directory << " ("
            << claim.errorText() << "): opening all the same";
        return true;
    }
    // Each case returns, so only a value outside the three gets here; it is answered like
    // Unavailable.
    return true;
}
