// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Real write failures for the tests, each undone when the guard goes out of
// scope. Both are POSIX-only; isActive() says whether the fault is in place, so
// a test can skip where the machine cannot make it.

// Limits the size of every file this process writes (RLIMIT_FSIZE), with
// SIGXFSZ ignored: a write past the limit then fails with EFBIG, as a write to
// a full disk fails with ENOSPC, instead of killing the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool isActive() const { return m_active; }

private:
    bool m_active = false;
    unsigned long long m_previousLimit = 0;
    void (*m_previousHandler)(int) = nullptr;
};

// A small tmpfs mounted on a fresh directory and filled to the last byte, so the
// next write fails with ENOSPC. Needs root; inactive otherwise. Filler files
// are removed again with free(), to put files in place first.
class FullTmpfs
{
public:
    FullTmpfs();
    ~FullTmpfs();
    FullTmpfs(const FullTmpfs&) = delete;
    FullTmpfs& operator=(const FullTmpfs&) = delete;

    bool isActive() const { return m_mounted; }
    QString path() const { return m_path; }
    QString whyInactive() const { return m_whyInactive; }

    // Removes the filler, so files can be put in place; fill() fills up again.
    void free();
    bool fill();

private:
    QString m_path;
    QString m_whyInactive;
    bool m_mounted = false;
};
