// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/Logging.h"
#include "system/ProcessHardening.h"

#include <QtGlobal>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#ifdef Q_OS_LINUX // one step more than other unixes have
#include <sys/prctl.h>
#endif

namespace {

void warnFailed(const char* step)
{
    qCWarning(lcRun, "cannot %s at start: %s", step, std::strerror(errno));
}

} // namespace

void hardenProcess()
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    if (::sigaction(SIGXFSZ, &ignore, nullptr) != 0)
        warnFailed("ignore SIGXFSZ");

    // Both limits: a soft limit of 0 could be raised again by anything loaded later.
    const rlimit noCore = {0, 0};
    if (::setrlimit(RLIMIT_CORE, &noCore) != 0)
        warnFailed("turn core dumps off");
#ifdef Q_OS_LINUX
    if (::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0)
        warnFailed("mark the process non-dumpable");
#endif
}
