// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/ReadSnapshot.h"

#include "files/RegularFile.h"
#include "settings/MessageFile.h"
#include "settings/Paths.h"
#include "settings/ProfileFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

// A value no key of the file can hold: a missing key.
const QString Missing = QStringLiteral("\u0000missing");

// The result is 32 bytes for any input, even an empty one, and never null, which leaves null free
// to mean "missing" in the lists of digests.
QByteArray digest(const QByteArray& state)
{
    return QCryptographicHash::hash(state, QCryptographicHash::Sha256);
}

QByteArray messageFileState()
{
    const RegularFileRead file = readRegularFile(MessagesPath(), MaxMessagesFileSize);
    switch (file.status) {
    case RegularFileRead::Status::Missing:
        return {};
    case RegularFileRead::Status::Read:
        // The prefix keeps an empty file from looking like a missing one, and a file that was read
        // from matching one that was refused.
        return QByteArrayLiteral("read:") + file.bytes;
    case RegularFileRead::Status::Refused:
        break;
    }
    // Not read (too large, not a file, unreadable): what the system says of it.
    const QFileInfo info(MessagesPath());
    // A refused file counts as changed when its reason, size or modification time differs; its
    // content is not compared.
    return QByteArrayLiteral("refused:") + file.reason.toUtf8() + '\0' +
           QByteArray::number(info.size()) + '\0' +
           QByteArray::number(info.lastModified().toMSecsSinceEpoch());
}

QList<QByteArray> keyValues(const QString& section, const QStringList& keys)
{
    const ProfileFile file(SettingsPath());
    QList<QByteArray> digests;
    for (const QString& key : keys) {
        const QString value = file.ReadString(section, key, Missing);
        // A key that is present but empty gives the digest of an empty text, not null, so emptying
        // a value counts as a change while removing the key does not.
        digests << (value == Missing ? QByteArray() : digest(value.toUtf8()));
    }
    return digests;
}

} // namespace

QList<QByteArray> ReadSnapshot::digestsOf(Part part)
{
    switch (part) {
    case Part::MessageFile: {
        const QByteArray state = messageFileState();
        return {state.isNull() ? QByteArray() : digest(state)};
    }
    case Part::RunSettings:
        // "SkipEmptyServer" is left out because saveRunSettings() does not write it.
        return keyValues(QStringLiteral("Bellcast"),
                         {QStringLiteral("Interval"), QStringLiteral("Multi")});
    case Part::LoginSettings:
        // "Password" belongs here because saveLoginSettings() removes that key unless it is told
        // to keep the password.
        return keyValues(
            QStringLiteral("Login"),
            {QStringLiteral("Host-IP"), QStringLiteral("RCON-Port"), QStringLiteral("Password")});
    }
    return {};
}

ReadSnapshot ReadSnapshot::take(Part part)
{
    ReadSnapshot snapshot;
    snapshot.m_part = part;
    snapshot.m_digests = digestsOf(part);
    snapshot.m_taken = true;
    return snapshot;
}

bool ReadSnapshot::unchangedOnDisk() const
{
    if (!m_taken)
        return true;
    const QList<QByteArray> now = digestsOf(m_part);
    // digestsOf() lists a part's keys in a fixed order, so index i means the same key in both
    // lists. If only "Interval" was there when the snapshot was taken, a "Multi" added since
    // compares a digest with null and gives false; an "Interval" removed since is null now and is
    // skipped.
    for (qsizetype i = 0; i < now.size() && i < m_digests.size(); ++i)
        if (!now.at(i).isNull() && now.at(i) != m_digests.at(i))
            return false;
    return true;
}

QString ReadSnapshot::fileName() const
{
    return QDir::toNativeSeparators(m_part == Part::MessageFile ? MessagesPath() : SettingsPath());
}
