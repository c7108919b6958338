// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "secrets/DesktopSecretStore.h"
#include "secrets/KeyringLock.h"
#include "text/PieceDecoding.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <qt6keychain/keychain.h>

namespace {

struct JobOutcome
{
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString secret; // read jobs only
};

JobOutcome outcomeOf(QKeychain::Job* done)
{
    JobOutcome outcome;
    outcome.finished = true;
    outcome.error = done->error();
    if (const auto* readJob = qobject_cast<QKeychain::ReadPasswordJob*>(done))
        outcome.secret = utf8Piece(readJob->binaryData()); // textData() drops a U+FEFF in front
    return outcome;
}

SecretStore::ReadResult readResultOf(const JobOutcome& outcome)
{
    if (!outcome.finished)
        return {SecretStore::Status::Unreachable, {}};
    switch (outcome.error) {
    case QKeychain::NoError:
        return {SecretStore::Status::Found, outcome.secret};
    case QKeychain::EntryNotFound:
        return {SecretStore::Status::NotFound, {}};
    default:
        return {SecretStore::Status::Unreachable, {}};
    }
}

// Jobs are made with new and own themselves: each deletes itself once it has
// answered, also when that is after a wait gave up, so no caller may hold or
// delete one.
template <typename JobType> JobType* newJob(const QString& service, const QString& key)
{
    auto* job = new JobType(service);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Starts the job and waits for its answer, at most timeLimit.
JobOutcome runJob(QKeychain::Job* job, std::chrono::milliseconds timeLimit)
{
    JobOutcome outcome;
    QEventLoop loop;
    // The loop is the context: once this call returns, a late answer reaches nothing.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* done) {
        outcome = outcomeOf(done);
        loop.quit();
    });
    // A timer of this call's own: it stops when the call returns, instead of waking
    // the program once more when the time limit runs out after a quick answer.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(timeLimit);
    job->start();
    if (!outcome.finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return outcome;
}

// Whether the keyring is locked, waiting at most timeLimit; nullopt when it did not say in time.
std::optional<KeyringLockState> keyringLocked(std::chrono::milliseconds timeLimit)
{
    std::optional<KeyringLockState> locked;
    QEventLoop loop;
    askWhetherKeyringLocked(&loop, [&](KeyringLockState answer) {
        locked = answer;
        loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(std::max(timeLimit, std::chrono::milliseconds(0)));
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return locked;
}

} // namespace

bool secretStoreReachable()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

DesktopSecretStore::DesktopSecretStore(QString service, std::chrono::milliseconds timeLimit)
    : m_service(std::move(service)), m_timeLimit(timeLimit)
{}

void DesktopSecretStore::startRead(const QString& key, QObject* context, ReadCallback done)
{
    auto* job = newJob<QKeychain::ReadPasswordJob>(m_service, key);
    QObject::connect(
        job, &QKeychain::Job::finished, context,
        [context, done = std::move(done)](QKeychain::Job* finished) {
            const ReadResult result = readResultOf(outcomeOf(finished));
            if (result.status != Status::NotFound) {
                done(result);
                return;
            }
            // A locked keyring's entries look missing: a stored password
            // is not to be taken for none.
            askWhetherKeyringLocked(context, [done](KeyringLockState lock) {
                done({lock == KeyringLockState::Unlocked ? Status::NotFound : Status::Unreachable,
                      {}});
            });
        });
    job->start();
}

SecretStore::ReadResult DesktopSecretStore::read(const QString& key)
{
    QElapsedTimer clock;
    clock.start();
    const JobOutcome outcome =
        runJob(newJob<QKeychain::ReadPasswordJob>(m_service, key), m_timeLimit);
    m_lastCallTimedOut = !outcome.finished;
    ReadResult result = readResultOf(outcome);
    if (result.status == Status::NotFound) {
        // A locked keyring's entries look missing (see KeyringLock.h).
        const std::optional<KeyringLockState> lock =
            keyringLocked(m_timeLimit - std::chrono::milliseconds(clock.elapsed()));
        m_lastCallTimedOut = !lock.has_value();
        if (lock.value_or(KeyringLockState::Unknown) != KeyringLockState::Unlocked)
            result = {Status::Unreachable, {}};
    }
    return result;
}

bool DesktopSecretStore::write(const QString& key, const QString& secret)
{
    auto* job = newJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(secret);
    const JobOutcome outcome = runJob(job, m_timeLimit);
    m_lastCallTimedOut = !outcome.finished;
    return outcome.finished && outcome.error == QKeychain::NoError;
}

bool DesktopSecretStore::remove(const QString& key)
{
    const JobOutcome outcome =
        runJob(newJob<QKeychain::DeletePasswordJob>(m_service, key), m_timeLimit);
    m_lastCallTimedOut = !outcome.finished;
    return outcome.finished &&
           (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound);
}
