#include "io/AtomicFile.h"

#include "text/VbError.h"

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
    // Unbuffered, so every write reaches the system at once and its error is seen
    // here. A buffered QSaveFile writes only inside commit(), and Qt 6.4 then
    // renames the empty temporary file over the target even though that write
    // failed (QTBUG-75077): a full disk would empty the file.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail();
}

void AtomicFileWriter::write(const QByteArray& bytes)
{
    if (m_file.write(bytes) != bytes.size() || m_file.error() != QFileDevice::NoError)
        fail();
}

void AtomicFileWriter::commit()
{
    if (const auto& hook = beforeReplaceHook())
        hook();
    // commit() syncs the data to disk and renames; on failure, or after any
    // failed write, it removes the temporary file and leaves the target as it was.
    if (!m_file.commit())
        fail();
}

void AtomicFileWriter::commit(const QByteArray& bytes)
{
    write(bytes);
    commit();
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
