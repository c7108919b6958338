// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>

// For as long as it lives, a write into a connection the server has reset
// cannot end the program with SIGPIPE on this thread. No process-wide setting
// is changed. Where there is no SIGPIPE, it does nothing.
class SigpipeSuppressor
{
public:
    SigpipeSuppressor();
    ~SigpipeSuppressor();
    SigpipeSuppressor(const SigpipeSuppressor&) = delete;
    SigpipeSuppressor& operator=(const SigpipeSuppressor&) = delete;

private:
    struct Blocked;
    std::unique_ptr<Blocked> m_blocked;
};
