// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "FakeSecretStore.h"
#include "GuiSeams.h"
#include "TempStartDir.h"
#include "settings/PasswordStore.h"

#include <QStringList>
#include <memory>

class QLineEdit;
class TForm1;
class TForm2;
struct TLoginSettings;

// The dialog's three fields, in order: address, port, password.
QStringList fieldsOf(const TLoginSettings& settings);
QStringList fieldsOf(const TForm2& dialog);
// What the dialog shows when nothing was saved yet.
QStringList defaultLoginFields();

// Replaces a field's text the way the user does it: by typing.
void retype(QLineEdit* field, const QString& text);

// The settings file's lines, trimmed; none when there is no file.
QStringList settingsFileLines();

// What a test of the settings dialog needs: a fresh start directory, empty login
// settings, the main window as the dialog's caller, message boxes recorded in
// m_boxes, and a secret store of its own, in memory. The desktop's store
// outlives a test and is shared by test programs running side by side. Set it
// up in init() and tear it down in cleanup(); every seam is put back then.
class SettingsDialogFixture
{
protected:
    void setUpSettingsDialog();
    void tearDownSettingsDialog();

    std::unique_ptr<TempStartDir> m_dir;
    FakeSecretStore m_store;
    std::unique_ptr<ScopedPasswordStore> m_useStore;
    std::unique_ptr<TForm1> m_mainWindow;
    QStringList m_boxes;
    std::unique_ptr<ScopedMessageBoxInterceptor> m_recordBoxes;
};
