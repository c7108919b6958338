// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/SaveConflict.h"

#include "gui/MessageBox.h"
#include "gui/TestSeams.h"
#include "system/Logging.h"

#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace {

// Decides whether a save may go ahead when the file on disk no longer matches what was read. An
// unchanged snapshot passes at once; otherwise the question is built from the file name and the
// caller's wording, put to the replacement answer if one is set or else to a modal box, and the
// result is logged and returned. Nothing here writes a file: the caller acts on the returned bool.
SaveConflict::Answer& answer()
{
    static SaveConflict::Answer current;
    return current;
}

bool askWhetherToWrite(QWidget* parent, const QString& text)
{
    if (answer())
        return answer()(text);
    QMessageBox box(QMessageBox::NoIcon, MessageBox::caption(), text, QMessageBox::NoButton,
                    parent);
    // Plain text, so that markup characters in a file name are shown as they are.
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPushButton* keep = box.addButton(SaveConflict::keepButtonText(), QMessageBox::RejectRole);
    QPushButton* write = box.addButton(SaveConflict::writeButtonText(), QMessageBox::AcceptRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == write;
}

} // namespace

namespace SaveConflict {

QString questionText(const QString& fileName, const QString& whose)
{
    // Both values go into one arg() call, so a %2 inside the file name stays as it is instead of
    // being replaced.
    return QStringLiteral("%1 has changed on disk since it was read here (another window, a text "
                          "editor or another computer saved it). Keep the file as it is on disk, "
                          "or write %2 over it?")
        .arg(fileName, whose);
}

QString keepButtonText()
{
    return QStringLiteral("Keep the file");
}

QString writeButtonText()
{
    return QStringLiteral("Write over it");
}

bool mayWrite(QWidget* parent, const ReadSnapshot& read, const QString& whose)
{
    if (read.unchangedOnDisk())
        return true;
    const bool write = askWhetherToWrite(parent, questionText(read.fileName(), whose));
    qCInfo(lcSettings).noquote().nospace()
        << read.fileName() << " changed on disk since it was read: "
        << (write ? "written over, as chosen" : "kept as it is on disk");
    return write;
}

Answer setAnswer(Answer replacement)
{
    return std::exchange(answer(), std::move(replacement));
}

} // namespace SaveConflict
