// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "secrets/SecretStore.h"
#include "settings/LoginSettings.h"

#include <QObject>
#include <chrono>
#include <optional>

// Reads the console password of the login in use from the secret store in the
// background (a locked keyring may hold the answer for as long as its prompt is
// open), so the window never waits; the answer comes as passwordRead(). The owner
// says which login lacks its password (expect()) and when it holds one (settle());
// an answer for a login no longer wanted is dropped. The store answers through
// the event loop, so a read under way lets timers and other events in.
class PasswordLoader final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The login now in use lacks its password: the next start() reads it.
    void expect(const TLoginSettings& login);
    // The login now in use holds its password: nothing more is read for it.
    void settle();
    // Starts reading the password, unless it is known, not wanted, or already being read.
    void start();
    // Waits for the read (started here when none is under way) at most the time
    // limit. True when the login's password may be used: the store's answer,
    // the legacy key of a store that cannot be reached, or a password that was
    // set by other means.
    bool waitForPassword(std::chrono::milliseconds limit);

    // Whether login's server is the one last expected, its password read or to
    // be read here; any other login holds its own password.
    bool expects(const TLoginSettings& login) const
    {
        return m_wanted && sameServer(*m_wanted, login);
    }
    bool isReading() const { return m_reading; }
    // True when the login's password is the store's answer or was set by other means.
    bool isKnown() const { return !m_wanted || m_known; }

signals:
    // The password of the server last expected (its login as given to expect(),
    // without a password: the loader keeps none):
    // the store's answer, or the fallback (the legacy key or empty) when the
    // store could not be read.
    void passwordRead(const TLoginSettings& login, const QString& password);
    void answered(SecretStore::Status status);

private:
    void takeAnswer(const TLoginSettings& askedFor, const SecretStore::ReadResult& answer);

    std::optional<TLoginSettings> m_wanted; // the server whose password is being read
    bool m_known = false;
    bool m_fallbackUsable = false;
    bool m_reading = false;
    bool m_answered = false; // the wanted login's own answer came during a wait
};

// Whether the user is still to be told that the password storage could not be
// read: true once per run of the program.
bool takeStoreUnreadableNotice();
// Said once, plainly, when the stored password could not be read.
QString storeUnreadableText();
