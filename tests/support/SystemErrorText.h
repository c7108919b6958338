// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The system's own words for the file errors the tests provoke, as error
// texts quote them: strerror's on POSIX, FormatMessage's on Windows (where
// Wine's words differ from Windows' own, so none is written out here).

#include <QString>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#endif

// A folder on the way to the file does not exist.
inline QString pathNotFoundText()
{
#ifdef Q_OS_WIN
    return qt_error_string(ERROR_PATH_NOT_FOUND);
#else
    return qt_error_string(ENOENT);
#endif
}

// A regular file stands where a folder on the way should be; Windows says
// the path was not found.
inline QString notADirectoryText()
{
#ifdef Q_OS_WIN
    return qt_error_string(ERROR_PATH_NOT_FOUND);
#else
    return qt_error_string(ENOTDIR);
#endif
}
