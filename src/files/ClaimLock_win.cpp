// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/ClaimLock.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <windows.h>

namespace {

QString systemError(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString message = length > 0 ? QString::fromWCharArray(text, length).trimmed()
                                 : QStringLiteral("error %1").arg(code);
    LocalFree(text);
    return message;
}

std::wstring native(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

HANDLE handleOf(qintptr value)
{
    return reinterpret_cast<HANDLE>(value);
}

} // namespace

namespace ClaimLock {

QString claimsDirectory(QString& error, Missing missing)
{
    // The user's own local application data, private to the user by the
    // profile's access list.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) {
        error = QStringLiteral("the user's application data folder is unknown");
        return {};
    }
    const QString claims = QDir(base).filePath(QStringLiteral("VaskelBellcast/claims"));
    if (missing == Missing::Leave) {
        if (QFileInfo(claims).isDir())
            return claims;
        error = QStringLiteral("%1 is not there").arg(QDir::toNativeSeparators(claims));
        return {};
    }
    if (!QDir().mkpath(claims)) {
        error = QStringLiteral("%1 could not be made").arg(QDir::toNativeSeparators(claims));
        return {};
    }
    return claims;
}

QString folderIdentity(const QString& directory, QString& error)
{
    // A folder opens only with backup semantics; reading its attributes needs no access.
    const HANDLE folder = CreateFileW(native(directory).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        error = QStringLiteral("%1 cannot be looked at: %2")
                    .arg(QDir::toNativeSeparators(directory), systemError(GetLastError()));
        return {};
    }
    BY_HANDLE_FILE_INFORMATION info = {};
    const bool known = GetFileInformationByHandle(folder, &info);
    const DWORD infoError = GetLastError();
    CloseHandle(folder);
    if (!known) {
        error = QStringLiteral("%1 cannot be looked at: %2")
                    .arg(QDir::toNativeSeparators(directory), systemError(infoError));
        return {};
    }
    const quint64 index = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return QStringLiteral("%1-%2").arg(info.dwVolumeSerialNumber, 0, 16).arg(index, 0, 16);
}

} // namespace ClaimLock

HeldLock::~HeldLock()
{
    release();
}

void HeldLock::release()
{
    if (m_handle == -1)
        return;
    CloseHandle(handleOf(m_handle));
    m_handle = -1;
    // Once closed: a process that opens it in between finds no lock to fear.
    // A read-only file (it was one before this took it over) is not deleted.
    SetFileAttributesW(native(m_path).c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(native(m_path).c_str());
}

HeldLock::Result HeldLock::take(const QString& path)
{
    release();
    m_error.clear();
    // Opened for writing while nobody else may write: a second holder's open
    // fails with a sharing violation until the first one's handle is closed,
    // which the system does when its process ends, however it ends. Readers
    // may look at the process id.
    const auto open = [&] {
        return CreateFileW(native(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE file = open();
    // A file in the way that cannot be written (made read-only, a folder) is
    // no claim: removed, and made anew.
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
        SetFileAttributesW(native(path).c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileW(native(path).c_str()))
            RemoveDirectoryW(native(path).c_str());
        file = open();
    }
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION)
            return Result::HeldByAnother;
        m_error = QStringLiteral("%1 could not be made: %2")
                      .arg(QDir::toNativeSeparators(path), systemError(code));
        return Result::Failed;
    }
    const QByteArray pid = QByteArray::number(qint64(GetCurrentProcessId())) + "\r\n";
    DWORD written = 0;
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    WriteFile(file, pid.constData(), DWORD(pid.size()), &written, nullptr);
    m_handle = reinterpret_cast<qintptr>(file);
    m_path = path;
    return Result::Taken;
}

bool HeldLock::isHeld(const QString& path)
{
    const HANDLE file =
        CreateFileW(native(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}
