// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/ProfileFile.h"

#include "files/AtomicFile.h"
#include "files/RegularFile.h"
#include "text/IntegerText.h"
#include "text/VbError.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Reads single keys from a settings file, and changes the file in one cycle of read, change and
// replace. A file that exists but is refused is treated in opposite ways: ReadString() and
// ReadBool() fall back to the default, while edit(), WriteString() and readForEdit() get their
// bytes from currentBytesForEdit() and throw. Since each call reads the disk again, two reads in a
// row may see different contents.
const QString NoValue; // null, to tell a missing key from an empty value

QString valueOr(const std::optional<QString>& value, const QString& defaultValue)
{
    return value ? *value : defaultValue;
}

} // namespace

ProfileFile::ProfileFile(QString path) : m_path(std::move(path))
{}

QString ProfileFile::ReadString(const QString& section, const QString& key,
                                const QString& defaultValue) const
{
    const RegularFileRead file = readRegularFile(m_path, MaxFileSize);
    if (file.status != RegularFileRead::Status::Read)
        return defaultValue;
    return valueOr(ProfileText(file.bytes).value(section, key), defaultValue);
}

bool ProfileFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    // The null default comes back only when no value was read, so "0" under a default of true
    // still gives false.
    const QString text = ReadString(section, key, NoValue);
    if (text.isNull())
        return defaultValue;
    const std::optional<qint32> number = integerFromText(text);
    return number ? *number != 0 : defaultValue;
}

void ProfileFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    edit([&](ProfileText& text) { text.setValue(section, key, value); });
}

namespace {

QByteArray currentBytesForEdit(const QString& path)
{
    // A directory in the way is left for the write to report.
    if (QFileInfo(path).isDir())
        return {};
    const RegularFileRead file = readRegularFile(path, ProfileFile::MaxFileSize);
    // Anything else that cannot be read is not replaced: the new file would
    // lack every key of the old one.
    if (file.status == RegularFileRead::Status::Refused)
        throw VbError(
            QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), file.reason));
    return file.bytes;
}

} // namespace

std::optional<QString> ProfileFile::readProblem() const
{
    const RegularFileRead file = readRegularFile(m_path, MaxFileSize);
    if (file.status != RegularFileRead::Status::Refused)
        return std::nullopt;
    // Both texts go into one arg() call: with chained calls, a path containing "%2" would have the
    // reason put into it.
    return QStringLiteral("Cannot read %1: %2 It is read as if it were missing.")
        .arg(QDir::toNativeSeparators(m_path), file.reason);
}

ProfileText ProfileFile::readForEdit() const
{
    return ProfileText(currentBytesForEdit(m_path));
}

void ProfileFile::edit(const std::function<void(ProfileText&)>& change)
{
    const QByteArray before = currentBytesForEdit(m_path);
    ProfileText text(before);
    // Changes work on the text in memory, so an exception from here leaves the file as it was.
    change(text);
    const QByteArray after = text.toBytes();
    // Equal bytes alone are not enough: a file deleted since the read above is written again,
    // unless its text is empty.
    if (after == before && (QFileInfo::exists(m_path) || after.isEmpty()))
        return;
    writeFileAtomically(m_path, after);
}
