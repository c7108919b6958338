// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Puts in place the store the window program keeps its passwords in, before
// any window exists. On Linux and the other Unix systems that is the desktop's
// store asked through a helper process of the program itself
// (secrets/HelperProcessSecretStore.h), so the keyring's libraries never load
// into the window, which runs for weeks; on Windows the Credential Manager is
// asked in process, which loads nothing new. The run without a window and the
// tests keep the store in process.
void useWindowPasswordStore();
