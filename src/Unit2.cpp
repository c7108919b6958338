// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Unit2.h"

#include "gui/Application.h"
#include "gui/Look.h"
#include "gui/MessageBox.h"
#include "gui/PasswordLoader.h"
#include "gui/SaveConflict.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <limits>
#include <utility>

TForm2::TForm2(QWidget* parent) : QDialog(parent)
{
    Look::makeFixedDialog(this, QStringLiteral("Vaskel-Bellcast - Settings"), {320, 110});
    setFont(Look::msSansSerif());
    createControls();
}

void TForm2::createControls()
{
    Image1 = new QLabel(this);
    // Its picture comes at the first opening (showEvent).
    Image1->setGeometry(0, 0, 320, 110);

    const auto label = [this](const QString& text, int left, int top, int width) {
        auto* created = new QLabel(text, this);
        created->setGeometry(left, top, width, 13);
        Look::makeSilverText(created);
        return created;
    };
    Label1 = label(QStringLiteral("Host-IP:"), 14, 15, 47);
    Label3 = label(QStringLiteral("RCON-Port:"), 192, 15, 67);
    Label2 = label(QStringLiteral("Password:"), 6, 40, 59);

    const auto field = [this](int left, int top, int width) {
        auto* created = new QLineEdit(this);
        created->setGeometry(left, top, width, 21);
        Look::makeSilverField(created);
        // Whatever is typed is kept: QLineEdit would otherwise cut it at 32767 characters.
        created->setMaxLength(std::numeric_limits<int>::max());
        return created;
    };
    Edit1 = field(70, 11, 110);
    Edit2 = field(264, 11, 50);
    Edit3 = field(70, 36, 110);
    Edit3->setEchoMode(QLineEdit::Password);
    // Only the user's own edits: loading the field from the settings does not count.
    connect(Edit3, &QLineEdit::textEdited, this, [this] { m_passwordTyped = true; });

    const auto button = [this](const QString& text, int left) {
        auto* created = new QPushButton(text, this);
        created->setGeometry(left, 72, 75, 25);
        // Enter presses the button that has the focus, as on every desktop.
        created->setAutoDefault(true);
        return created;
    };
    Button1 = button(QStringLiteral("Save"), 78);
    Button2 = button(QStringLiteral("Cancel"), 166);
    // ... and Save when a field has it.
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);

    Image1->lower();
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, Button1);
    setTabOrder(Button1, Button2);
}

void TForm2::showWithSettings()
{
    loadFields();
    showModally();
}

void TForm2::showOnFirstRun(QComboBox* intervalChoice)
{
    loadFields();
    if (intervalChoice)
        intervalChoice->setCurrentIndex(DefaultIntervalRow);
    showModally();
}

void TForm2::loadFields()
{
    // Always from the file, so that what was typed and cancelled last time is gone.
    m_loginRead = ReadSnapshot::take(ReadSnapshot::Part::LoginSettings);
    const LoadedLoginSettings stored = loadLoginSettings();
    Edit1->setText(stored.HostIP);
    Edit2->setText(stored.RconPort);
    Edit3->setText(stored.RconPassword);
    m_passwordTyped = false;
    m_storeReadable = stored.PasswordStatus != SecretStore::Status::Unreachable;
    // With no settings file nothing was saved that could be missing (the first
    // start): the notice would only stand in front of the dialog. It is kept
    // for when a password is needed.
    if (!m_storeReadable && settingsFileExists() && takeStoreUnreadableNotice())
        MessageBox::show(this, storeUnreadableText());
}

void TForm2::showModally()
{
    Edit1->setFocus();
    Look::centreOnScreen(this);
    exec();
}

void TForm2::Button1Click()
{
    if (m_saving)
        return;
    const QScopedValueRollback saving(m_saving, true);

    const TLoginSettings typed{Edit1->text(), Edit2->text(), Edit3->text()};
    const PasswordChange change =
        m_passwordTyped || m_storeReadable ? PasswordChange::Replace : PasswordChange::Keep;
    // Server settings that changed on disk since the dialog read them are kept
    // unless the user says otherwise; the dialog then stays open with what was
    // typed, to Cancel or to Save over them.
    if (!SaveConflict::mayWrite(this, m_loginRead,
                                QStringLiteral("this dialog's server address and port")))
        return;
    try {
        if (saveLoginSettings(typed, change) == PasswordSaveResult::NotRemembered)
            MessageBox::show(this, passwordNotRememberedText());
    } catch (...) {
        // The dialog stays open with what was typed, and the connection keeps the
        // settings it had, so the user can put the problem right and save again.
        Application::reportCurrentException();
        return;
    }
    emit loginSaved(typed, change);
    accept();
}

void TForm2::Button2Click()
{
    if (m_saving)
        return;
    reject();
}

void TForm2::showEvent(QShowEvent* event)
{
    // Decoded when first needed: most runs never open the dialog.
    if (!std::exchange(m_pictureShown, true))
        Look::showPicture(Image1, QStringLiteral(":/art/settings-background.png"));
    QDialog::showEvent(event);
}

void TForm2::keyPressEvent(QKeyEvent* event)
{
    // Escape is Cancel, and like it waits while a save is under way (QDialog
    // would close the dialog at once).
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        Button2Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm2::closeEvent(QCloseEvent* event)
{
    // The close box is Cancel, except while a save is under way.
    if (m_saving) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
