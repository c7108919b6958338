// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/WindowsFile.h"

#include <QDir>
#include <algorithm>
#include <windows.h>

namespace WindowsFile {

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

Outcome failed(DWORD error)
{
    Outcome outcome;
    outcome.kind = Kind::Failed;
    outcome.error = qt_error_string(int(error));
    return outcome;
}

Outcome ofKind(Kind kind)
{
    Outcome outcome;
    outcome.kind = kind;
    return outcome;
}

} // namespace

Outcome read(const QString& path, qint64 maxSize, bool followLinks)
{
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    // Backup semantics let a directory be opened, so that it is told as one
    // rather than as a refusal to open; others may go on writing or deleting.
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
    if (!followLinks)
        flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    const Handle file(CreateFileW(name.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, flags, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return ofKind(Kind::Missing);
        return failed(error);
    }

    switch (GetFileType(file.get())) {
    case FILE_TYPE_DISK:
        break;
    case FILE_TYPE_PIPE:
        return ofKind(Kind::Pipe);
    case FILE_TYPE_CHAR:
        return ofKind(Kind::Device);
    default:
        return ofKind(Kind::Other);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.get(), &info))
        return failed(GetLastError());
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return ofKind(Kind::Link);
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return ofKind(Kind::Directory);

    Outcome outcome;
    outcome.kind = Kind::Regular;
    outcome.size = qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    if (outcome.size > maxSize)
        return outcome;
    // Room for one byte more than the file has, to see its end, and never more
    // than one byte past the limit, to see a file that grew while it is read.
    qint64 capacity = outcome.size + 1;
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
            return failed(GetLastError());
        if (got == 0)
            break;
        total += got;
    }
    outcome.bytes.truncate(total);
    return outcome;
}

} // namespace WindowsFile
