// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Every place below the windows where a test may put something of its own in
// place of the real thing; the program itself never calls these. Each has an
// RAII guard in tests/support/CoreSeams.h that puts the old state back, also
// when an assertion leaves a test early. (The start directory is set the same
// way by --headless's --directory: setStartDir() in settings/Paths.h, guarded
// by ScopedStartDir.)

#include <functional>
#include <string>

class SecretStore;
struct HostLookupAnswer;

// The secret store the console passwords are kept in; null puts the desktop's
// own back. Returns the one in place before (null: the desktop's).
SecretStore* setPasswordStore(SecretStore* store);

// Runs after a file's new content is written and before it replaces the old
// file, so a test can interrupt a save at the worst moment (throw to act out a
// failure, or end the process). An empty function removes it.
void setBeforeAtomicReplaceHook(std::function<void()> hook);

// The blocking lookup the host-lookup worker runs: the system's getaddrinfo, or
// a resolver that never answers. Takes the name in its ASCII (IDNA) form.
using BlockingHostLookup = std::function<HostLookupAnswer(const std::string& name)>;
// Sets the worker's lookup and returns the one it had; an empty one means the system's.
BlockingHostLookup setBlockingHostLookup(BlockingHostLookup lookup);

// Makes the "password storage could not be read" notice due again, as at the
// start of the program.
void resetStoreUnreadableNotice();

namespace StopRequest {
// Forgets a stop request, so that one process can request and clear it again.
void clearForTests() noexcept;
} // namespace StopRequest
