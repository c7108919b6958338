// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <unistd.h>

// A POSIX file descriptor, closed when it goes out of scope; -1 holds nothing.
// The file readers open with flags QFile cannot give (O_NONBLOCK, O_NOFOLLOW)
// and judge the opened file with fstat, so they hold the descriptor themselves.
// POSIX only: included by the unix files alone.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};
