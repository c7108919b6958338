// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/PasswordLoader.h"

#include "seams/TestSeams.h"
#include "secrets/PasswordStore.h"
#include "settings/SettingsFile.h"
#include "system/Logging.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

bool& storeNoticeDue()
{
    static bool due = true;
    return due;
}

} // namespace

void PasswordLoader::expect(const TLoginSettings& login)
{
    // The server alone: the password, once read, is kept by the owner only.
    m_wanted = TLoginSettings{login.HostIP, login.RconPort, {}};
    m_known = false;
    m_fallbackUsable = false;
}

void PasswordLoader::settle()
{
    m_wanted.reset();
}

void PasswordLoader::start()
{
    if (!m_wanted || m_known || m_reading)
        return;
    m_reading = true;
    const TLoginSettings askedFor = *m_wanted;
    qCDebug(lcSettings, "reading the stored password in the background");
    passwordStore().startRead(
        passwordEntryKey(askedFor.HostIP, askedFor.RconPort), this,
        [this, askedFor](const SecretStore::ReadResult& answer) { takeAnswer(askedFor, answer); });
}

void PasswordLoader::takeAnswer(const TLoginSettings& askedFor,
                                const SecretStore::ReadResult& answer)
{
    m_reading = false;
    if (!m_wanted) {
        // Set by other means meanwhile (saved in the dialog): they hold their password.
    } else if (!sameServer(askedFor, *m_wanted)) {
        // Another server is wanted now: this answer is not its password.
        start();
    } else {
        const QString password = passwordFromAnswer(answer);
        m_known = answer.status != SecretStore::Status::Unreachable;
        m_fallbackUsable = !m_known && !password.isEmpty();
        m_answered = true;
        if (!m_known)
            qCWarning(lcSettings, "the password storage could not be read; tried again later");
        emit passwordRead(askedFor, password);
    }
    emit answered(answer.status);
}

bool PasswordLoader::waitForPassword(std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit);
    m_answered = false;
    // Until this server's own answer has come: an answer for settings that were
    // replaced meanwhile starts another read.
    while (!isKnown() && !m_answered) {
        start();
        if (!m_reading)
            break;
        QEventLoop loop;
        connect(this, &PasswordLoader::answered, &loop, &QEventLoop::quit);
        QTimer timeLimit;
        timeLimit.setSingleShot(true);
        connect(&timeLimit, &QTimer::timeout, &loop, &QEventLoop::quit);
        timeLimit.start(
            std::chrono::ceil<std::chrono::milliseconds>(deadline.remainingTimeAsDuration()));
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (m_reading) {
            // The read goes on (a prompt may be open); this wait is over.
            qCWarning(lcSettings, "the password storage did not answer within %lld ms",
                      static_cast<long long>(limit.count()));
            break;
        }
    }
    return isKnown() || m_fallbackUsable;
}

bool takeStoreUnreadableNotice()
{
    return std::exchange(storeNoticeDue(), false);
}

void resetStoreUnreadableNotice()
{
    storeNoticeDue() = true;
}

QString storeUnreadableText()
{
    return QStringLiteral(
        "The saved console password could not be read, because the password storage "
        "(keyring) of this computer did not answer. Vaskel-Bellcast tries again before it "
        "next logs in to the server. Until then the password field in Settings may be empty: "
        "the stored password is replaced only if you type a new one there.");
}
