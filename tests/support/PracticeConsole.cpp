// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PracticeConsole.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTest>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif
#ifdef Q_OS_UNIX
#include <csignal>
#endif
#ifdef Q_OS_WIN
// clang-format off
#include <windows.h>
#include <tlhelp32.h>
// clang-format on
#endif

#ifndef VB_PRACTICE_CONSOLE
#error "VB_PRACTICE_CONSOLE must name the practice-console executable"
#endif

namespace {

// Runs a console server as a child process and turns its standard output into a list of events
// that tests can query or wait for. start(), startWith() and restart() first stop a running
// server, then go through launch(), which blocks until the port is known. readOutput() alone adds
// to m_events, called by the readyRead signal or directly where no event loop runs. says(),
// queries() and sayBytes() filter that list anew on each call.
const QByteArray ListeningPrefix = "listening 127.0.0.1:";
const QString SayPrefix = QStringLiteral("say ");
const QString QueryPrefix = QStringLiteral("query ");
// Used twice in launch(), for the process start and then for the port line, so a failing launch
// can block for about 20 seconds.
constexpr int StartTimeoutMs = 10000;

// Undoes the server's \\ and \xNN escapes of what a client sent: each \xNN
// is the character of that code, as the game shows the byte.
QString unescaped(const QString& line)
{
    QString text;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // The doubled backslash is tested first and consumed whole, so an escaped backslash
        // followed by x41 stays the text \x41 and does not become "A".
        if (line[i] == u'\\' && i + 1 < line.size() && line[i + 1] == u'\\') {
            text += u'\\';
            ++i;
        } else if (line[i] == u'\\' && i + 3 < line.size() && line[i + 1] == u'x') {
            // For \x1b the two digits give 27, one character. Skipping 3 here and 1 in the loop
            // header passes all four; an escape cut short at the end is copied as it stands.
            text += QChar(char16_t(line.mid(i + 2, 2).toUInt(nullptr, 16)));
            i += 3;
        } else {
            text += line[i];
        }
    }
    return text;
}

} // namespace

PracticeConsole::PracticeConsole(QObject* parent) : QObject(parent)
{
    // The server's complaints go to the test's own log.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &PracticeConsole::readOutput);
#ifdef Q_OS_LINUX
    // A test that crashes must not leave its server running.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
}

PracticeConsole::~PracticeConsole()
{
    stop();
}

bool PracticeConsole::start(const QStringList& extraArgs, const QString& password)
{
    stop();
    m_arguments = (password.isEmpty() ? QStringList{QStringLiteral("--empty-password")}
                                      : QStringList{QStringLiteral("--password"), password}) +
                  extraArgs;
    return launch(QStringList{QStringLiteral("--port"), QStringLiteral("0")} + m_arguments);
}

bool PracticeConsole::startWith(const QStringList& args, const QProcessEnvironment& environment)
{
    stop();
    m_arguments = args;
    // The environment stays set on m_process, so a later restart() runs in it too.
    m_process.setProcessEnvironment(environment);
    return launch(QStringList{QStringLiteral("--port"), QStringLiteral("0")} + m_arguments);
}

bool PracticeConsole::restart()
{
    // Zero means that no server has reported a port yet. stop() keeps the port, so a server
    // already stopped can be brought back here as well.
    if (m_port == 0)
        return false;
    const quint16 port = m_port;
    stop();
    return launch(QStringList{QStringLiteral("--port"), QString::number(port)} + m_arguments);
}

bool PracticeConsole::launch(const QStringList& arguments)
{
    // readOutput() takes a port only while this is false. The half line is dropped too, or it
    // would be joined to the new server's first line.
    m_listening = false;
    m_partialLine.clear();
    m_process.start(QStringLiteral(VB_PRACTICE_CONSOLE), arguments);
    if (!m_process.waitForStarted(StartTimeoutMs)) {
        qWarning("practice console did not start: %s", qPrintable(m_process.errorString()));
        return false;
    }
    // Blocking here is fine: nothing of the test needs to run before the server is up.
    const QDeadlineTimer deadline(StartTimeoutMs);
    // waitForReadyRead() emits readyRead, so readOutput() runs inside this loop and sets
    // m_listening. A server that exits early ends the wait before the deadline.
    while (!m_listening && m_process.state() == QProcess::Running && !deadline.hasExpired())
        m_process.waitForReadyRead(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)));
    readOutput();
    if (!m_listening) {
        qWarning("practice console did not report its port");
        stop();
        return false;
    }
    return true;
}

qint64 PracticeConsole::processId() const
{
    return m_process.processId();
}

#ifdef Q_OS_WIN
namespace {

// Windows has no SIGSTOP: every thread of the process is suspended (or
// resumed) one by one, which freezes it just as well.
bool suspendThreadsOf(qint64 processId, bool suspend)
{
    // A thread snapshot covers the whole system whatever process is asked for, hence the owner
    // check in the loop.
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    bool any = false;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != static_cast<DWORD>(processId))
            continue;
        const HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
        if (!thread)
            continue;
        // Both calls return the previous suspend count, or -1 as a DWORD on failure. One thread
        // changed is enough for a true result.
        const DWORD previous = suspend ? SuspendThread(thread) : ResumeThread(thread);
        any = any || previous != static_cast<DWORD>(-1);
        CloseHandle(thread);
    }
    CloseHandle(snapshot);
    return any;
}

} // namespace
#endif

bool PracticeConsole::freeze()
{
    if (m_process.state() != QProcess::Running)
        return false;
#ifdef Q_OS_UNIX
    m_frozen = ::kill(static_cast<pid_t>(m_process.processId()), SIGSTOP) == 0;
#else
    m_frozen = suspendThreadsOf(m_process.processId(), true);
#endif
    return m_frozen;
}

bool PracticeConsole::thaw()
{
    if (!m_frozen)
        return false;
    m_frozen = false;
#ifdef Q_OS_UNIX
    return ::kill(static_cast<pid_t>(m_process.processId()), SIGCONT) == 0;
#else
    return suspendThreadsOf(m_process.processId(), false);
#endif
}

void PracticeConsole::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    thaw(); // a stopped process would not hear the terminate
#ifdef Q_OS_WIN
    // terminate() asks a Windows program's windows to close, and a console
    // program has none: it would only wait out the five seconds. The console
    // writes each event out as it happens, so ending it at once loses nothing.
    m_process.kill();
#else
    m_process.terminate();
#endif
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // Lines printed on the way out are collected now, before a following launch() clears the
    // partial line.
    readOutput();
}

bool PracticeConsole::isRunning() const
{
    return m_process.state() == QProcess::Running;
}

quint16 PracticeConsole::port() const
{
    return m_port;
}

QStringList PracticeConsole::events() const
{
    return m_events;
}

QStringList PracticeConsole::says() const
{
    QStringList texts;
    for (const QString& event : m_events) {
        if (event.startsWith(SayPrefix))
            texts += event.mid(SayPrefix.size());
    }
    return texts;
}

QStringList PracticeConsole::queries() const
{
    QStringList commands;
    for (const QString& event : m_events) {
        if (event.startsWith(QueryPrefix))
            commands += event.mid(QueryPrefix.size());
    }
    return commands;
}

QList<QByteArray> PracticeConsole::sayBytes() const
{
    const bool hex = m_arguments.contains(QStringLiteral("--hex-says"));
    QList<QByteArray> bytes;
    // Each character of a say stands for one byte, so toLatin1() gives the byte back: U+00E4
    // becomes 0xE4. With hex says, "4142" becomes the bytes "AB".
    for (const QString& text : says())
        bytes += hex ? QByteArray::fromHex(text.toLatin1()) : text.toLatin1();
    return bytes;
}

void PracticeConsole::clearEvents()
{
    // Output already received is read first, or it would turn up as new events after the clearing.
    readOutput();
    m_events.clear();
}

bool PracticeConsole::waitForSays(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return says().size() >= count; }, timeoutMs);
}

bool PracticeConsole::waitForEvent(const QString& event, int timeoutMs, int occurrence)
{
    // Events since the last clearEvents() count, also those seen before this call. To await a
    // second "connected", pass 2 as occurrence.
    return QTest::qWaitFor([&] { return m_events.count(event) >= occurrence; }, timeoutMs);
}

bool PracticeConsole::waitForEventBlocking(const QString& event, int timeoutMs, int occurrence)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Reading comes before the deadline and state checks, so output already received still
        // counts when time is up or the server has ended.
        readOutput();
        if (m_events.count(event) >= occurrence)
            return true;
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            return false;
        m_process.waitForReadyRead(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)));
    }
}

void PracticeConsole::readOutput()
{
    m_partialLine += m_process.readAllStandardOutput();
    qsizetype start = 0;
    // Only whole lines become events. With "connected\nlog" held, "connected" is added, start
    // becomes 10, and "log" waits for the rest of its line.
    for (qsizetype end; (end = m_partialLine.indexOf('\n', start)) >= 0; start = end + 1) {
        const QByteArray line = m_partialLine.mid(start, end - start);
        if (!m_listening && line.startsWith(ListeningPrefix)) {
            m_port = static_cast<quint16>(line.mid(ListeningPrefix.size()).toUInt());
            m_listening = true;
        } else {
            m_events += unescaped(QString::fromUtf8(line));
        }
    }
    m_partialLine.remove(0, start);
}

bool spinUntilSays(const PracticeConsole& server, int count, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (server.says().size() < count) {
        if (clock.elapsed() > timeoutMs)
            return false;
        // Returns once nothing is pending, with 5 ms as a bound and not a sleep. It also delivers
        // the readyRead that lets says() grow.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}
