// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/SigpipeSuppressor.h"

#include <csignal>
#include <pthread.h>

// Qt writes to sockets with plain write(), so writing into a connection the
// server has reset raises SIGPIPE, whose default action ends the program
// without a word. Qt 6.4 happens to set SIGPIPE to "ignore" for the whole
// process at its first socket write, but nothing stops other code from setting
// it back. So while one of our writes runs, the signal is blocked for this
// thread, and one that the write raised is taken off again before the block is
// lifted.
struct SigpipeSuppressor::Blocked
{
    sigset_t sigpipe;
    sigset_t previousMask;
    bool alreadyPending = false;

    static bool isPending()
    {
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        return sigismember(&pending, SIGPIPE) == 1;
    }
};

SigpipeSuppressor::SigpipeSuppressor() : m_blocked(std::make_unique<Blocked>())
{
    sigemptyset(&m_blocked->sigpipe);
    sigaddset(&m_blocked->sigpipe, SIGPIPE);
    m_blocked->alreadyPending = Blocked::isPending();
    pthread_sigmask(SIG_BLOCK, &m_blocked->sigpipe, &m_blocked->previousMask);
}

SigpipeSuppressor::~SigpipeSuppressor()
{
    if (!m_blocked->alreadyPending && Blocked::isPending()) {
        int taken = 0;
        sigwait(&m_blocked->sigpipe, &taken); // returns at once: the signal is pending
    }
    pthread_sigmask(SIG_SETMASK, &m_blocked->previousMask, nullptr);
}
