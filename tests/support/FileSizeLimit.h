// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>
#include <csignal>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

// For as long as it lives, no file of this process may grow: every write that
// would make a file bigger fails with EFBIG, as on a full disk. SIGXFSZ is
// ignored meanwhile, or the first such write would end the process. Pipes and
// sockets (the test's output, the session bus) are not files and go on working.
class FileSizeLimit
{
public:
    FileSizeLimit()
    {
#ifdef Q_OS_UNIX
        m_active = getrlimit(RLIMIT_FSIZE, &m_previous) == 0;
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = m_previous;
        none.rlim_cur = 0;
        m_active = m_active && setrlimit(RLIMIT_FSIZE, &none) == 0;
#endif
    }
    ~FileSizeLimit()
    {
#ifdef Q_OS_UNIX
        if (m_active)
            setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
#endif
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // False where the system has no such limit: the test cannot make the fault.
    bool isActive() const
    {
        return m_active;
    }

private:
    bool m_active = false;
#ifdef Q_OS_UNIX
    rlimit m_previous{};
    void (*m_previousHandler)(int) = SIG_DFL;
#endif
};
