// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "settings/LoginSettings.h"
#include "settings/ReadSnapshot.h"
#include "settings/SettingsFile.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The settings dialog: server address, console port and console password.
class TForm2 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit1 = nullptr;     // Host-IP
    QLineEdit* Edit2 = nullptr;     // RCON-Port
    QLineEdit* Edit3 = nullptr;     // password, masked
    QPushButton* Button1 = nullptr; // Save
    QPushButton* Button2 = nullptr; // Cancel

    // Loads the login settings from the file into the fields and shows the dialog
    // modally; returns when it closes.
    void showWithSettings();
    // First start: as showWithSettings, after choosing "15 minutes" in the main window's
    // interval choice.
    void showOnFirstRun(QComboBox* intervalChoice);

    void Button1Click();
    void Button2Click();

signals:
    // Save wrote the login; with Keep, its password is the one in the store,
    // not what the field showed.
    void loginSaved(const TLoginSettings& login, PasswordChange change);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void loadFields();
    void showModally();

    // True while Save waits for the settings file and the secret store; the
    // secret store answers through the event loop, so the dialog must not go
    // away or save twice meanwhile.
    bool m_saving = false;
    // The password is saved only when it was typed, or when the field shows what
    // the store holds: a store that could not be read must not be overwritten
    // with the empty field it left.
    bool m_passwordTyped = false;
    bool m_storeReadable = true;
    // What the dialog read of its keys of the settings file (gui/SaveConflict.h).
    ReadSnapshot m_loginRead;
    bool m_pictureShown = false;
};
