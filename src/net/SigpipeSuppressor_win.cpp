// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/SigpipeSuppressor.h"

// Windows has no SIGPIPE: a write into a reset connection fails with an error.
struct SigpipeSuppressor::Blocked
{
};

SigpipeSuppressor::SigpipeSuppressor() = default;

SigpipeSuppressor::~SigpipeSuppressor() = default;
