#include "platform/AtomicFile.h"

#include "platform/VbError.h"

#include <QDir>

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
    if (!m_file.open(QIODevice::WriteOnly))
        fail();
}

void AtomicFileWriter::commit(const QByteArray& bytes)
{
    if (m_file.write(bytes) != bytes.size())
        fail();
    if (const auto& hook = beforeReplaceHook())
        hook();
    // commit() flushes, syncs the data to disk and renames; on failure it
    // removes the temporary file and leaves the target as it was.
    if (!m_file.commit())
        fail();
}

void AtomicFileWriter::fail()
{
    const QString reason = m_file.errorString();
    // An abandoned QSaveFile removes its temporary file when it is destroyed.
    throw VbError(
        QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(m_path), reason));
}

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    AtomicFileWriter(path).commit(bytes);
}

void setBeforeAtomicReplaceHook(std::function<void()> hook)
{
    beforeReplaceHook() = std::move(hook);
}
