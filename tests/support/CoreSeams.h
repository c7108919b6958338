// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "io/AtomicFile.h"
#include "settings/PasswordStore.h"
#include "settings/Paths.h"

#include <QString>
#include <functional>
#include <utility>

// Guards for the program's test seams below the windows. Each puts its seam in
// place for as long as it lives and puts the old state back when it goes, also
// when an assertion leaves the test early. (The secret store has its own guard,
// ScopedPasswordStore.)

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
