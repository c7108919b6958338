// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/HostLookup.h"

#include "seams/TestSeams.h"

// The system's resolver: net/HostLookupSystem_unix.h or _win.h.
#include VB_HOST_LOOKUP_SYSTEM_H

#include <QUrl>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// Turns a host name into addresses by handing the blocking resolver call to one detached thread
// and waiting for its answer in short slices. lookUpHost queues a Job and sleeps on the shared
// condition variable; work takes jobs in order, resolves each with the mutex released and reports
// back through done. Caller and thread each hold a reference to the Job, so either may let go
// first. The Worker's mutex guards the queue, the jobs' results and the replaceable lookup
// function.
struct Job
{
    std::string name;
    HostLookupAnswer answer;
    bool done = false;
    bool abandoned = false; // its caller stopped waiting
};

// Shared by the callers and the worker; the worker holds its own reference, so
// this outlives the program's static objects for as long as the worker runs.
struct Worker
{
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<Job>> queue;
    BlockingHostLookup lookup;
    bool started = false;
};

void work(const std::shared_ptr<Worker> worker)
{
    std::unique_lock lock(worker->mutex);
    for (;;) {
        worker->changed.wait(lock, [&] { return !worker->queue.empty(); });
        const std::shared_ptr<Job> job = worker->queue.front();
        worker->queue.pop_front();
        if (job->abandoned)
            continue;
        // Copied under the lock, so setBlockingHostLookup can swap the function while this call is
        // still running.
        const BlockingHostLookup lookup = worker->lookup ? worker->lookup : systemHostLookup;
        lock.unlock();
        // The name is not written again once the job is queued, so it can be read here without the
        // lock.
        HostLookupAnswer answer = lookup(job->name);
        lock.lock();
        job->answer = std::move(answer);
        job->done = true;
        // Callers and the worker share one condition variable; waking a single waiter could pick a
        // caller whose job is not done.
        worker->changed.notify_all();
    }
}

const std::shared_ptr<Worker>& theWorker()
{
    static const std::shared_ptr<Worker> worker = std::make_shared<Worker>();
    return worker;
}

} // namespace

HostLookupAnswer systemHostLookup(const std::string& name)
{
    if (std::string why = HostLookupSystem::unavailable(); !why.empty())
        return {{}, why};
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int status = ::getaddrinfo(name.c_str(), nullptr, &hints, &found);
    if (status != 0)
        return {{}, HostLookupSystem::errorText(status)};
    HostLookupAnswer answer;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        char text[NI_MAXHOST] = {};
        if (::getnameinfo(entry->ai_addr, static_cast<socklen_t>(entry->ai_addrlen), text,
                          sizeof(text), nullptr, 0, NI_NUMERICHOST) != 0)
            continue;
        if (std::find(answer.addresses.begin(), answer.addresses.end(), text) ==
            answer.addresses.end())
            answer.addresses.emplace_back(text);
    }
    ::freeaddrinfo(found);
    if (answer.addresses.empty())
        answer.error = "no address";
    return answer;
}

QList<QHostAddress> lookUpHost(const QString& host, const QDeadlineTimer& deadline,
                               const StopCheck& stop)
{
    // A name with other letters goes to the resolver in its ASCII form: "bücher" becomes
    // "xn--bcher-kva".
    const QByteArray ascii = QUrl::toAce(host);
    if (ascii.isEmpty())
        throw VbError(
            QStringLiteral("The server address \"%1\" is not a valid host name.").arg(host));

    const std::shared_ptr<Worker>& worker = theWorker();
    const auto job = std::make_shared<Job>();
    job->name = ascii.toStdString();
    {
        std::unique_lock lock(worker->mutex);
        if (!worker->started) {
            try {
                std::thread(work, worker).detach();
            } catch (const std::system_error&) {
                throw VbError(QStringLiteral("Could not start looking up \"%1\".").arg(host));
            }
            // Set only once the thread exists, so after a failed start nothing is queued and the
            // next call tries again.
            worker->started = true;
        }
        worker->queue.push_back(job);
        worker->changed.notify_all();

        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0));
        // In short pieces, so that a stop is seen while the resolver stalls.
        while (!job->done) {
            // Not while holding the lock the resolver thread needs; what the
            // check throws goes on once the job is given up.
            lock.unlock();
            std::exception_ptr stopping;
            try {
                stop();
            } catch (...) {
                stopping = std::current_exception();
            }
            lock.lock();
            if (job->done)
                break; // a stop is seen by the caller's next check
            const auto now = std::chrono::steady_clock::now();
            if (stopping || now >= until) {
                job->abandoned = true;
                // Removes a job that is still queued; one the worker has already taken is not
                // found here and finishes unread.
                std::erase(worker->queue, job);
                if (stopping)
                    std::rethrow_exception(stopping);
                throw HostLookupTimeout(
                    QStringLiteral("Looking up the server address \"%1\" took too long.")
                        .arg(host));
            }
            // With 250 ms left and a slice of 100 ms the waits are 100, 100 and about 50 ms.
            // Wake-ups for other jobs do not end them.
            worker->changed.wait_until(lock, std::min(until, now + stop.slice),
                                       [&] { return job->done; });
        }
    }

    // Read without the lock: the worker leaves a job alone once done is set.
    QList<QHostAddress> addresses;
    for (const std::string& text : job->answer.addresses) {
        const QHostAddress address(QString::fromStdString(text));
        if (!address.isNull())
            addresses.append(address);
    }
    if (addresses.isEmpty())
        throw VbError(QStringLiteral("The server address \"%1\" could not be found (%2).")
                          .arg(host, QString::fromStdString(job->answer.error)));
    return addresses;
}

BlockingHostLookup setBlockingHostLookup(BlockingHostLookup lookup)
{
    const std::shared_ptr<Worker>& worker = theWorker();
    const std::lock_guard lock(worker->mutex);
    // The parameter now holds the former function, which goes back to the caller so that it can be
    // restored.
    std::swap(worker->lookup, lookup);
    return lookup;
}
