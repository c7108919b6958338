// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/BoundedRead.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <windows.h>

// On Windows' own file API: GetFileType tells a file on disk from a pipe or a
// device (NUL, CON, COM1: names that exist in every folder), which would block
// a read or never end; the handle's attributes tell a directory or a link.
namespace {

// A handle closed when it goes out of scope.
class Handle
{
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle()
    {
        if (valid())
            CloseHandle(m_handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

BoundedRead failed(BoundedRead::Step step, DWORD error)
{
    return BoundedRead::failedAt(step, qt_error_string(int(error)));
}

} // namespace

BoundedRead readBounded(const QString& path, const BoundedReadRules& rules)
{
    // A shortcut is a file of its own to the system; not followed, it is told
    // by its name, as a link.
    if (!rules.followFinalLink && QFileInfo(path).isShortcut())
        return BoundedRead::of(BoundedRead::Kind::Shortcut);
    // The owner and the access list are not judged here (see the header).
    const qint64 maxSize = rules.maxBytes;
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    // Backup semantics let a directory be opened, so that it is told as one
    // rather than as a refusal to open; others may go on writing or deleting.
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
    if (!rules.followFinalLink)
        flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    const Handle file(CreateFileW(name.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, flags, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return {};
        return failed(BoundedRead::Step::Open, error);
    }

    switch (GetFileType(file.get())) {
    case FILE_TYPE_DISK:
        break;
    case FILE_TYPE_PIPE:
        return BoundedRead::of(BoundedRead::Kind::NamedPipe);
    case FILE_TYPE_CHAR:
        return BoundedRead::of(BoundedRead::Kind::Device);
    default:
        return BoundedRead::of(BoundedRead::Kind::Other);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.get(), &info))
        return failed(BoundedRead::Step::Examine, GetLastError());
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return BoundedRead::of(BoundedRead::Kind::Link);
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return BoundedRead::of(BoundedRead::Kind::Directory);

    const qint64 size = qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    if (size > maxSize)
        return BoundedRead::overLimit();
    BoundedRead outcome = BoundedRead::of(BoundedRead::Kind::Regular);
    // Room for one byte more than the file has, to see its end, and never more
    // than one byte past the limit, to see a file that grew while it is read.
    qint64 capacity = size + 1;
    outcome.bytes.resize(capacity);
    qint64 total = 0;
    for (;;) {
        if (total == capacity) {
            if (capacity > maxSize)
                break;
            capacity = std::min(maxSize + 1, capacity * 2);
            outcome.bytes.resize(capacity);
        }
        const DWORD want = DWORD(std::min<qint64>(capacity - total, 1 << 20));
        DWORD got = 0;
        if (!ReadFile(file.get(), outcome.bytes.data() + total, want, &got, nullptr))
            return failed(BoundedRead::Step::Read, GetLastError());
        if (got == 0)
            break;
        total += got;
    }
    if (total > maxSize)
        return BoundedRead::overLimit();
    outcome.bytes.truncate(total);
    return outcome;
}
