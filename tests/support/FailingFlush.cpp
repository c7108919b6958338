// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Preloaded into a test's child process (LD_PRELOAD), this makes the flush to
// disk fail with EIO, as on a network or FUSE home directory or a failing disk
// where a write is taken into the cache and lost at the flush. No real fault of
// that kind can be made on a test machine. VB_FAILING_FLUSH chooses what fails:
// "file" (regular files) or "directory"; every other flush goes to the system.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool flushFails(int fd)
{
    const char* which = std::getenv("VB_FAILING_FLUSH");
    struct stat status = {};
    if (!which || ::fstat(fd, &status) != 0)
        return false;
    if (std::strcmp(which, "file") == 0)
        return S_ISREG(status.st_mode);
    if (std::strcmp(which, "directory") == 0)
        return S_ISDIR(status.st_mode);
    return false;
}

} // namespace

extern "C" {

int fsync(int fd)
{
    if (flushFails(fd)) {
        errno = EIO;
        return -1;
    }
    return int(::syscall(SYS_fsync, fd));
}

int fdatasync(int fd)
{
    if (flushFails(fd)) {
        errno = EIO;
        return -1;
    }
    return int(::syscall(SYS_fdatasync, fd));
}
}
