// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/DiskFlush.h"

#include <QtGlobal>
#include <io.h>
#include <qt_windows.h>

namespace DiskFlush {

QString flushFile(int handle)
{
    // Qt hands out a C run-time descriptor made over the file's Windows handle.
    const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(handle));
    if (file == INVALID_HANDLE_VALUE)
        return QStringLiteral("the file is not open");
    if (!::FlushFileBuffers(file))
        return qt_error_string(int(::GetLastError()));
    return {};
}

QString flushDirectory(const QString& path)
{
    // NTFS journals a rename itself; a directory handle cannot be flushed.
    Q_UNUSED(path);
    return {};
}

} // namespace DiskFlush
