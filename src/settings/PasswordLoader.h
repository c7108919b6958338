// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "io/SecretStore.h"
#include "settings/LoginSettings.h"

#include <QObject>
#include <chrono>
#include <optional>

// Fills in the console password of the login settings in memory from the
// secret store, in the background, so the main window never waits for the store
// to show itself (a locked keyring may keep the answer back for as long as its
// unlock prompt is open).
//
// The loader completes the settings it was given by expect(), as long as they
// stay as they were: once anything else sets them (the settings dialog's Save),
// the loader's answer is no longer wanted and is dropped. The store answers
// through the event loop, so a read under way lets timers and other events in.
class PasswordLoader final : public QObject
{
    Q_OBJECT
public:
    explicit PasswordLoader(TLoginSettings& settings, QObject* parent = nullptr);

    // The settings as they are now lack their password: the next start() reads it.
    void expect();
    // Starts reading the password, unless it is known, not wanted, or already being read.
    void start();
    // Waits for the read (started here when none is under way) at most the time
    // limit. True when the settings' password may be used: the store's answer,
    // the legacy key of a store that cannot be reached, or a password that was
    // set by other means.
    bool waitForPassword(std::chrono::milliseconds limit);

    bool isReading() const { return m_reading; }
    // True when the settings' password is the store's answer or was set by other means.
    bool isKnown() const;
    // The last answer: Unreachable also after a wait that ran out of time.
    SecretStore::Status lastStatus() const { return m_lastStatus; }

signals:
    void answered(SecretStore::Status status);

private:
    bool isWanted() const;
    void takeAnswer(const TLoginSettings& askedFor, const SecretStore::ReadResult& answer);

    TLoginSettings& m_settings;
    std::optional<TLoginSettings> m_wanted; // the settings whose password is being filled in
    bool m_known = false;
    bool m_fallbackUsable = false;
    bool m_reading = false;
    bool m_answered = false; // the wanted settings' own answer came during a wait
    SecretStore::Status m_lastStatus = SecretStore::Status::NotFound;
};

// Whether the user is still to be told that the password storage could not be
// read: true once per run of the program.
bool takeStoreUnreadableNotice();
// Tests start every case with the notice still due.
void resetStoreUnreadableNotice();
// Said once, plainly, when the stored password could not be read.
QString storeUnreadableText();
