// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DialogTestHelpers.h"

#include "Unit2.h"
#include "settings/LoginSettings.h"
#include "settings/Paths.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

QStringList fieldsOf(const TLoginSettings& settings)
{
    return {settings.HostIP, settings.RconPort, settings.RconPassword};
}

QStringList fieldsOf(const TForm2& dialog)
{
    return {dialog.Edit1->text(), dialog.Edit2->text(), dialog.Edit3->text()};
}

QStringList defaultLoginFields()
{
    return {QStringLiteral("127.0.0.1"), QStringLiteral("6711"), QString()};
}

void retype(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    // Deletes the selection by key, because typing an empty text sends no keys and would leave the
    // old one standing.
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

QStringList settingsFileLines()
{
    QFile file(SettingsPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    // Trimming also takes the CR of a CRLF line end. A file that ends in a newline yields a last
    // empty entry: "a\r\nb\r\n" gives "a", "b" and "".
    for (const QByteArray& line : file.readAll().split('\n'))
        lines << QString::fromLocal8Bit(line.trimmed());
    return lines;
}
