// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "secrets/HelperProcessSecretStore.h"

#include "secrets/SecretHelperExchange.h"
#include "system/Logging.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <functional>
#include <optional>
#include <utility>

using SecretHelper::Answer;
using SecretHelper::Operation;
using SecretHelper::Outcome;

namespace {

using AnswerCallback = std::function<void(const std::optional<Answer>&)>;

// One helper process and its one answer. The answer (nullopt for any failure
// of the helper) reaches the callback once, and never after this object is
// gone: a helper still running then is killed and waited for.
class HelperCall final : public QObject
{
public:
    // Only prepares the process. Nothing runs until start(), so the callback can be in place
    // before a signal arrives.
    HelperCall(const QString& program, const QStringList& arguments, QByteArray request,
               QObject* parent = nullptr)
        : QObject(parent), m_request(std::move(request))
    {
        m_process.setProgram(program);
        m_process.setArguments(arguments);
        // Its log lines go where this program's go.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }

    ~HelperCall() override
    {
        // Cleared first because waitForFinished() below can emit finished(), whose handler would
        // otherwise call back into a caller that is going away.
        m_done = nullptr;
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            // -1 means no time limit: the calling thread blocks until the killed process has
            // really ended.
            m_process.waitForFinished(-1);
        }
        // Output that the finished() handler did not take may hold a secret, and so may a request
        // that was never sent.
        QByteArray unread = m_process.readAllStandardOutput();
        SecretHelper::wipe(unread);
        SecretHelper::wipe(m_request);
    }

    HelperCall(const HelperCall&) = delete;
    HelperCall& operator=(const HelperCall&) = delete;

    // May answer before it returns, when the helper cannot be started.
    void start(AnswerCallback done)
    {
        // Stored before the process starts, since a failed start can be reported from inside
        // m_process.start().
        m_done = std::move(done);
        connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            // A crash or a kill comes with finished() too; a helper that never ran does not.
            if (error == QProcess::FailedToStart) {
                qCWarning(lcSettings, "the secret-store helper could not be started: %s",
                          qPrintable(m_process.errorString()));
                answer(std::nullopt);
            }
        });
        // Nothing is read before the helper exits, so bytesAvailable() is the whole output so far.
        // Exactly MaxMessageBytes still passes; one byte more kills the helper, which then ends as
        // a crash and gives nullopt.
        connect(&m_process, &QProcess::readyReadStandardOutput, this, [this] {
            if (m_process.bytesAvailable() > SecretHelper::MaxMessageBytes)
                m_process.kill(); // no answer is this long
        });
        connect(&m_process, &QProcess::finished, this,
                [this](int exitCode, QProcess::ExitStatus status) {
                    QByteArray output = m_process.readAllStandardOutput();
                    std::optional<Answer> reply;
                    // Output counts only after a normal exit with status 0. A helper that prints
                    // an answer and exits with 3 still gives nullopt.
                    if (status == QProcess::NormalExit && exitCode == 0)
                        reply = SecretHelper::decodeAnswer(output);
                    SecretHelper::wipe(output);
                    if (!reply)
                        qCWarning(lcSettings, "the secret-store helper gave no answer (%s %d)",
                                  status == QProcess::NormalExit ? "exit status" : "crashed,",
                                  exitCode);
                    // The callback reads the secret through this reference, so the wipe has to
                    // come after it returns.
                    answer(reply);
                    if (reply)
                        SecretHelper::wipe(reply->secret);
                });
        m_process.start();
        // The start failed at once and errorOccurred has dealt with it; there is no process to
        // write to. The destructor wipes the request.
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.write(m_request);
        SecretHelper::wipe(m_request);
        // The channel closes once the pending request is written, which gives the helper the end
        // of its input.
        m_process.closeWriteChannel();
    }

private:
    void answer(const std::optional<Answer>& reply)
    {
        // Emptied before the call, so a second signal, or one that arrives while the callback
        // runs, finds nothing to call.
        if (AnswerCallback done = std::exchange(m_done, nullptr))
            done(reply);
    }

    QProcess m_process;
    // Holds the encoded request, which can include a secret, until start() hands it over.
    QByteArray m_request;
    // Empty before start(), once answered, and during destruction.
    AnswerCallback m_done;
};

// NotFound is returned only when the helper said so. Each failure becomes Unreachable, so a stored
// password is not taken for none.
SecretStore::ReadResult readResultOf(const std::optional<Answer>& reply)
{
    if (!reply)
        return {SecretStore::Status::Unreachable, {}};
    switch (reply->outcome) {
    case Outcome::Found:
        return {SecretStore::Status::Found, reply->secret};
    case Outcome::NotFound:
        return {SecretStore::Status::NotFound, {}};
    case Outcome::Unreachable:
    case Outcome::Done: // not an answer to a read
        break;
    }
    return {SecretStore::Status::Unreachable, {}};
}

// Runs one helper and waits for its answer, at most timeLimit.
std::optional<Answer> runHelper(const QString& program, const QStringList& arguments,
                                QByteArray request, std::chrono::milliseconds timeLimit)
{
    std::optional<Answer> reply;
    // Kept apart from reply, because a helper that failed has answered too, with nullopt; only a
    // wait that ran out leaves this false.
    bool answered = false;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Declared after the loop: it goes first, killing a helper that did not answer in time.
    HelperCall call(program, arguments, std::move(request));
    // Started before the helper, so the time spent starting it counts towards the limit.
    limit.start(timeLimit);
    call.start([&](const std::optional<Answer>& result) {
        reply = result;
        answered = true;
        loop.quit();
    });
    // start() may have answered already. Its quit() had no effect on a loop not yet running, so
    // entering the loop now would wait out the whole limit: 5 seconds for a limit of 5000 ms.
    if (!answered)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!answered)
        qCWarning(lcSettings, "the secret-store helper did not answer within %lld ms",
                  static_cast<long long>(timeLimit.count()));
    // After a timeout this is still nullopt, which callers turn into Unreachable or false. Leaving
    // the scope then destroys the call and ends the helper.
    return reply;
}

} // namespace

HelperProcessSecretStore::HelperProcessSecretStore(QString program, QStringList leadingArguments,
                                                   std::chrono::milliseconds timeLimit)
    : m_program(std::move(program)), m_leadingArguments(std::move(leadingArguments)),
      m_timeLimit(timeLimit)
{}

// The operation's switch comes last: leading arguments A and B give A, B, switch.
QStringList HelperProcessSecretStore::argumentsFor(SecretHelper::Operation operation) const
{
    return m_leadingArguments + QStringList{SecretHelper::switchFor(operation)};
}

// No time limit applies here. The context owns the call, so deleting the context kills a running
// helper and drops its answer. A helper that cannot be started may make done run before this
// returns.
void HelperProcessSecretStore::startRead(const QString& key, QObject* context, ReadCallback done)
{
    auto* call = new HelperCall(m_program, argumentsFor(Operation::Read),
                                SecretHelper::encodeRequest({key}), context);
    call->start([call, done = std::move(done)](const std::optional<Answer>& reply) {
        ReadResult result = readResultOf(reply);
        done(result);
        // The result is wiped as soon as done returns, so done must take what it needs during the
        // call.
        SecretHelper::wipe(result.secret);
        // This runs inside the call's own start() or signal handler, which still has work to do
        // afterwards; deleting it directly would pull the object from under them.
        call->deleteLater();
    });
}

SecretStore::ReadResult HelperProcessSecretStore::read(const QString& key)
{
    std::optional<Answer> reply = runHelper(m_program, argumentsFor(Operation::Read),
                                            SecretHelper::encodeRequest({key}), m_timeLimit);
    ReadResult result = readResultOf(reply);
    // The decoded answer is wiped here; the secret in the returned result is the caller's to wipe.
    if (reply)
        SecretHelper::wipe(reply->secret);
    return result;
}

bool HelperProcessSecretStore::write(const QString& key, const QString& secret)
{
    const std::optional<Answer> reply =
        runHelper(m_program, argumentsFor(Operation::Write),
                  SecretHelper::encodeRequest({key, secret}), m_timeLimit);
    // True only for Done. False after a timeout does not prove that nothing was stored, as the
    // helper may have been killed after saving.
    return reply && reply->outcome == Outcome::Done;
}

bool HelperProcessSecretStore::remove(const QString& key)
{
    const std::optional<Answer> reply = runHelper(m_program, argumentsFor(Operation::Remove),
                                                  SecretHelper::encodeRequest({key}), m_timeLimit);
    // No answer, or an outcome other than Done, counts as failure.
    return reply && reply->outcome == Outcome::Done;
}
