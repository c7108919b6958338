// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "net/HostLookup.h"
#include "seams/TestSeams.h"
#include "settings/Paths.h"

#include <QString>
#include <functional>
#include <utility>

// Guards for the program's test seams below the windows (seams/TestSeams.h),
// one for each. Each puts its seam in place for as long as it lives and puts
// the old state back when it goes, also when an assertion leaves the test early.

// Points the start directory (and so both files) somewhere else.
class ScopedStartDir
{
public:
    explicit ScopedStartDir(const QString& dir) : m_previous(StartDir()) { setStartDir(dir); }
    ~ScopedStartDir() { setStartDir(m_previous); }
    ScopedStartDir(const ScopedStartDir&) = delete;
    ScopedStartDir& operator=(const ScopedStartDir&) = delete;

private:
    QString m_previous;
};

// Puts another secret store in place of the desktop's.
class ScopedPasswordStore
{
public:
    explicit ScopedPasswordStore(SecretStore& store) : m_previous(setPasswordStore(&store)) {}
    ~ScopedPasswordStore() { setPasswordStore(m_previous); }
    ScopedPasswordStore(const ScopedPasswordStore&) = delete;
    ScopedPasswordStore& operator=(const ScopedPasswordStore&) = delete;

private:
    SecretStore* m_previous;
};

// Runs the hook after a file's new content is written and before it replaces
// the old file: throw to act out a failure there, or end the process.
class ScopedReplaceHook
{
public:
    explicit ScopedReplaceHook(std::function<void()> hook)
    {
        setBeforeAtomicReplaceHook(std::move(hook));
    }
    ~ScopedReplaceHook() { setBeforeAtomicReplaceHook({}); }
    ScopedReplaceHook(const ScopedReplaceHook&) = delete;
    ScopedReplaceHook& operator=(const ScopedReplaceHook&) = delete;
};

// Answers host lookups with the given resolver instead of the system's. The
// resolver runs on the lookup worker: it must be done before the guard goes.
class ScopedHostLookup
{
public:
    explicit ScopedHostLookup(BlockingHostLookup lookup)
        : m_previous(setBlockingHostLookup(std::move(lookup)))
    {}
    ~ScopedHostLookup() { setBlockingHostLookup(std::move(m_previous)); }
    ScopedHostLookup(const ScopedHostLookup&) = delete;
    ScopedHostLookup& operator=(const ScopedHostLookup&) = delete;

private:
    BlockingHostLookup m_previous;
};

// The "password storage could not be read" notice is due while it lives, and
// due again afterwards, whatever the test did with it.
class StoreNoticeDue
{
public:
    StoreNoticeDue() { resetStoreUnreadableNotice(); }
    ~StoreNoticeDue() { resetStoreUnreadableNotice(); }
    StoreNoticeDue(const StoreNoticeDue&) = delete;
    StoreNoticeDue& operator=(const StoreNoticeDue&) = delete;
};

// Forgets any stop request when it goes, so the next test starts unstopped.
class ClearStopRequest
{
public:
    ClearStopRequest() = default;
    ~ClearStopRequest() { StopRequest::clearForTests(); }
    ClearStopRequest(const ClearStopRequest&) = delete;
    ClearStopRequest& operator=(const ClearStopRequest&) = delete;
};
