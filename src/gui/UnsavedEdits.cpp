// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/UnsavedEdits.h"

#include "gui/MessageBox.h"

#include <QAbstractButton>
#include <QIcon>
#include <QMessageBox>

// Asks in a modal box what to do with unsaved edits and turns the button pressed into a
// CloseChoice. Nothing is saved or closed here; the caller acts on the answer.
QString unsavedEditsText()
{
    return QStringLiteral("The message list, the interval or the mode has changed since it "
                          "was last saved.");
}

CloseChoice askToSaveBeforeClosing(QWidget* parent)
{
    // As the program's other boxes: its caption, no icon, none on the buttons either.
    QMessageBox box(QMessageBox::NoIcon, MessageBox::caption(), unsavedEditsText(),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(QStringLiteral("Save the changes before closing?"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    // Styles may put icons on standard buttons, so they are cleared once the box has made them.
    for (QAbstractButton* button : box.buttons())
        button->setIcon(QIcon());
    switch (box.exec()) {
    case QMessageBox::Save:
        return CloseChoice::Save;
    case QMessageBox::Discard:
        return CloseChoice::Discard;
    // Everything but Save and Discard counts as Cancel, so no other result drops the edits.
    default:
        return CloseChoice::Cancel;
    }
}
