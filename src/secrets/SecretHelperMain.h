// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "secrets/SecretHelperExchange.h"

#include <optional>

// The helper's side of secrets/SecretHelperExchange.h: the operation when the
// program was started as the secret-store helper (its one argument is one of
// the helper's switches), otherwise nullopt.
std::optional<SecretHelper::Operation> secretHelperOperation(int argc, char** argv);

// Reads the request from stdin, asks the desktop's store in this process,
// writes the answer to stdout and returns the exit status: 0 when an answer
// went out, whatever the store said; otherwise non-zero with nothing on stdout
// (a request that is not one, an answer that could not be written).
int runSecretHelper(int& argc, char** argv, SecretHelper::Operation operation);
