// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "HeadlessProgram.h"

#include <QProcessEnvironment>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

// Runs a program as a child process in a prepared environment and gathers what it writes. start()
// reads the extra variables and the descriptors, so both have to be set before it. The handlers
// connected in the constructor append to one buffer per stream as output arrives, and
// waitForFinished() takes in what is left, so the lines are best read after it.
HeadlessProgram::HeadlessProgram(QString program) : m_program(std::move(program))
{
    QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                     [this] { m_log += m_process.readAllStandardError(); });
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process,
                     [this] { m_output += m_process.readAllStandardOutput(); });
}

HeadlessProgram::~HeadlessProgram()
{
    // Members are destroyed in reverse order, the two buffers before m_process, so the process is
    // ended here, while the read handlers still have buffers to append to.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool HeadlessProgram::start(const QString& directory, const QStringList& extraArgs)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The test may itself run in a desktop session or under a service manager, whose variables the
    // child would inherit. The extra ones go in afterwards, so a NOTIFY_SOCKET set by a test
    // survives the removal.
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "QT_QPA_PLATFORM",
          "JOURNAL_STREAM", "CREDENTIALS_DIRECTORY", "NOTIFY_SOCKET", "WATCHDOG_USEC",
          "WATCHDOG_PID", "VASKEL_BELLCAST_PASSWORD_SOURCE"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(m_extraEnvironment);
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(directory);
#ifdef Q_OS_UNIX
    if (m_stderrFd >= 0)
        m_process.setStandardErrorFile(QProcess::nullDevice());
    if (m_stdoutFd >= 0)
        m_process.setStandardOutputFile(QProcess::nullDevice());
    // The copy dup2 makes has no close-on-exec flag, so the program gets the stream even if the
    // test's descriptor carries that flag.
    if (m_stderrFd >= 0 || m_stdoutFd >= 0) {
        // In the child, after Qt has set up its channels and before the program runs.
        m_process.setChildProcessModifier([err = m_stderrFd, out = m_stdoutFd] {
            if (err >= 0)
                ::dup2(err, STDERR_FILENO);
            if (out >= 0)
                ::dup2(out, STDOUT_FILENO);
        });
    }
#endif
    m_process.start(m_program, QStringList{QStringLiteral("--headless")} + extraArgs);
    return m_process.waitForStarted(10000);
}

void HeadlessProgram::setEnvironmentVariable(const QString& name, const QString& value)
{
    m_extraEnvironment.insert(name, value);
}

void HeadlessProgram::signal(Signal which)
{
#ifdef Q_OS_UNIX
    const int number = which == Signal::Terminate   ? SIGTERM
                       : which == Signal::Interrupt ? SIGINT
                                                    : SIGHUP;
    ::kill(static_cast<pid_t>(m_process.processId()), number);
#else
    Q_UNUSED(which);
#endif
}

bool HeadlessProgram::waitForFinished(int timeoutMs)
{
    const bool finished =
        QTest::qWaitFor([this] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
    // Also after a time-out: what has arrived so far is kept for a failure message.
    m_log += m_process.readAllStandardError();
    m_output += m_process.readAllStandardOutput();
    return finished;
}

bool HeadlessProgram::finishedNormally() const
{
    // Says nothing of the exit code: a program that returns 3 ended normally, one killed by a
    // signal did not.
    return m_process.state() == QProcess::NotRunning &&
           m_process.exitStatus() == QProcess::NormalExit;
}

int HeadlessProgram::exitCode() const
{
    return m_process.exitCode();
}

namespace {

// The program writes its log and its output in UTF-8, its lines ending as text
// lines end on the platform (CR LF on Windows).
QStringList textLines(const QByteArray& bytes)
{
    // Decoding the whole buffer at once keeps a character split between two reads intact. Blank
    // lines are dropped: "a\r\n\r\nb" gives "a" and "b".
    return QString::fromUtf8(QByteArray(bytes).replace("\r\n", "\n"))
        .split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

QStringList HeadlessProgram::logLines() const
{
    return textLines(m_log);
}

QStringList HeadlessProgram::outputLines() const
{
    return textLines(m_output);
}

QByteArray settingsFileBytes(const QString& port, const QString& password, const QString& interval,
                             bool multi)
{
    QByteArray bytes = "[Login]\r\nHost-IP=127.0.0.1\r\nRCON-Port=" + port.toLocal8Bit() + "\r\n";
    if (!password.isEmpty())
        bytes += "Password=" + password.toLocal8Bit() + "\r\n";
    bytes += "[Bellcast]\r\nInterval=" + interval.toLocal8Bit() +
             "\r\nMulti=" + (multi ? "1" : "0") + "\r\n";
    return bytes;
}
