#pragma once

#include <QString>
#include <chrono>

// Where a secret is kept between runs, behind a small interface so tests can
// put a store in place that is empty, full or out of reach.
class SecretStore
{
public:
    enum class Status
    {
        Found,      // the store holds a secret; it may be the empty text
        NotFound,   // the store answered and holds no secret under this entry
        Unreachable // no store answered in time, or it refused (e.g. a locked keyring)
    };

    struct ReadResult
    {
        Status status = Status::Unreachable;
        QString secret;
    };

    virtual ~SecretStore() = default;

    virtual ReadResult read() = 0;
    // True when the store now holds the secret.
    virtual bool write(const QString& secret) = 0;
};

// The desktop's own secret store through QtKeychain (the Secret Service or
// KWallet on Linux, the Credential Manager on Windows, the Keychain on macOS),
// one entry named by service and key. Never falls back to a plain-text file.
//
// QtKeychain works asynchronously; each call here waits for its job in a local
// event loop that ignores user input (so a second click cannot start a second
// save inside the first) but still runs timers. Calls may therefore nest, e.g.
// from a timer that fires during the wait; each call keeps its own state.
//
// No call waits longer than the time limit. With no store reachable QtKeychain
// fails within a fraction of a second; the limit is for a store that does not
// answer. It is generous enough to answer a keyring's unlock prompt on a
// desktop. A job cut off by the limit cannot be cancelled (QtKeychain would call
// back into a deleted job); it is left to finish and delete itself, and its
// late answer is ignored.
class KeychainSecretStore final : public SecretStore
{
public:
    static constexpr std::chrono::milliseconds DefaultTimeLimit{10000};

    KeychainSecretStore(QString service, QString key,
                        std::chrono::milliseconds timeLimit = DefaultTimeLimit);

    ReadResult read() override;
    bool write(const QString& secret) override;
    // True when the store holds no entry afterwards.
    bool remove();

    const QString& service() const { return m_service; }
    const QString& key() const { return m_key; }

    // Whether the last call gave up because the time limit ran out.
    bool lastCallTimedOut() const { return m_lastCallTimedOut; }

private:
    QString m_service;
    QString m_key;
    std::chrono::milliseconds m_timeLimit;
    bool m_lastCallTimedOut = false;
};
