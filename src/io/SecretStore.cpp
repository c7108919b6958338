#include "io/SecretStore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

struct JobOutcome
{
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString secret; // read jobs only
};

// Starts the job and waits for its answer, at most timeLimit. Jobs are made
// with new and own themselves: each deletes itself once it has answered, also
// when that is after the wait gave up, so no caller may hold or delete one.
JobOutcome runJob(QKeychain::Job* job, std::chrono::milliseconds timeLimit)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);

    JobOutcome outcome;
    QEventLoop loop;
    // The loop is the context: once this call returns, a late answer reaches nothing.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* done) {
        outcome.finished = true;
        outcome.error = done->error();
        if (const auto* readJob = qobject_cast<QKeychain::ReadPasswordJob*>(done))
            outcome.secret = readJob->textData();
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

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service, QString key,
                                         std::chrono::milliseconds timeLimit)
    : m_service(std::move(service)), m_key(std::move(key)), m_timeLimit(timeLimit)
{}

SecretStore::ReadResult KeychainSecretStore::read()
{
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(m_key);
    const JobOutcome outcome = runJob(job, m_timeLimit);
    m_lastCallTimedOut = !outcome.finished;
    if (!outcome.finished)
        return {Status::Unreachable, {}};
    switch (outcome.error) {
    case QKeychain::NoError:
        return {Status::Found, outcome.secret};
    case QKeychain::EntryNotFound:
        return {Status::NotFound, {}};
    default:
        return {Status::Unreachable, {}};
    }
}

bool KeychainSecretStore::write(const QString& secret)
{
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(m_key);
    job->setTextData(secret);
    const JobOutcome outcome = runJob(job, m_timeLimit);
    m_lastCallTimedOut = !outcome.finished;
    return outcome.finished && outcome.error == QKeychain::NoError;
}

bool KeychainSecretStore::remove()
{
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(m_key);
    const JobOutcome outcome = runJob(job, m_timeLimit);
    m_lastCallTimedOut = !outcome.finished;
    return outcome.finished &&
           (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound);
}
