// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/AtomicFile.h"

#include "files/DiskFlush.h"
#include "seams/TestSeams.h"
#include "system/Logging.h"
#include "text/VbError.h"

#include <QDir>
#include <QFileInfo>

namespace {

std::function<void()>& beforeReplaceHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const QString& path) : m_path(path), m_file(path)
{
    // Never falls back to writing the target in place: that is exactly the
    // half-written file this class exists to prevent.
    m_file.setDirectWriteFallback(false);
    // QSaveFile follows a symbolic link and renames over whatever it finds: a
    // FIFO or a device (a link to /dev/zero, written as root) would be replaced
    // by a regular file. A directory is left for QSaveFile to report.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir())
        throw VbError(QStringLiteral("Cannot write %1: it is not a regular file.")
                          .arg(QDir::toNativeSeparators(m_path)));
    // Unbuffered, so every write reaches the system at once and its error is seen
    // here. A buffered QSaveFile writes only inside commit(), and Qt 6.4 then
    // renames the empty temporary file over the target even though that write
    // failed (QTBUG-75077): a full disk would empty the file.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(m_file.errorString());
}

void AtomicFileWriter::write(const QByteArray& bytes)
{
    // A disk that fills up midway, or a size limit, takes the first part of the
    // bytes and reports the failure only at the next write: write on until the
    // system says why, so the user reads the reason and not "Unknown error".
    qsizetype written = 0;
    while (written < bytes.size()) {
        const qint64 result = m_file.write(bytes.constData() + written, bytes.size() - written);
        if (result <= 0 || m_file.error() != QFileDevice::NoError)
            fail(m_file.errorString());
        written += result;
    }
}

void AtomicFileWriter::commit()
{
    // Flushed and checked here: QSaveFile::commit() flushes too but ignores the
    // result, and would put a file whose bytes never reached the disk in place.
    if (const QString reason = DiskFlush::flushFile(m_file.handle()); !reason.isEmpty())
        fail(reason);
    if (const auto& hook = beforeReplaceHook())
        hook();
    // commit() renames; on failure, or after any failed write, it removes the
    // temporary file and leaves the target as it was.
    if (!m_file.commit())
        fail(m_file.errorString());
    // The new name in the directory is on disk too. The new content is already
    // in place, so a failure here is no failed save: the old file is gone and
    // the new one whole; only a power cut right now could bring the old one back.
    const QString directory = QFileInfo(m_path).absolutePath();
    if (const QString reason = DiskFlush::flushDirectory(directory); !reason.isEmpty())
        qCWarning(lcSettings).noquote() << "Saved" << QDir::toNativeSeparators(m_path)
                                        << "but could not flush its folder to disk:" << reason;
}

void AtomicFileWriter::commit(const QByteArray& bytes)
{
    write(bytes);
    commit();
}

void AtomicFileWriter::fail(const QString& reason)
{
    const QString text =
        QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(m_path), reason);
    qCWarning(lcSettings).noquote() << text;
    // An abandoned QSaveFile removes its temporary file when it is destroyed.
    throw VbError(text);
}

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    AtomicFileWriter(path).commit(bytes);
}

void setBeforeAtomicReplaceHook(std::function<void()> hook)
{
    beforeReplaceHook() = std::move(hook);
}
