// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Idle cost of the program running without a window (--headless), as a service
// runs it: ten instances side by side on the 1-minute interval, each with its
// own directory and a private password file, against one practice console.
// Beside them, started at the same moment: a bare QGuiApplication that lays out
// one line of text (bare-text-app, the least a program needs that lays text out
// as the window does) and the desktop program with its window shown and no run.
// Each process is read from outside through /proc over the last minute: CPU time
// of all its threads (one tick falls into that minute), resident memory at its
// end.

#include "BenchConsole.h"
#include "BenchSupport.h"
#include "Benchmarks.h"
#include "ProcessCounters.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <stdexcept>

#ifndef VB_BARE_TEXT_APP
#error "VB_BARE_TEXT_APP must name the bare-text-app executable"
#endif

namespace {

// Goes with the "Interval=1 minute" written by writeServerDirectory: the measured stretch must be
// as long as the interval to hold one tick for each instance.
constexpr int MinuteMs = 60000;
// Some row titles and the messages about them say "Ten" in words, so a change here needs those
// texts changed too.
constexpr int Instances = 10;
// Samples are taken this long after a whole minute: every instance's tick,
// due a minute after its own start-up, then lies inside the measured minute.
constexpr int SampleOffsetMs = 10000;

// One measured process with its two samples. It is built from a name and a directory alone; the
// process object starts out idle until start() is called, and the samples stay zero until
// sampleAll fills them.
struct Subject
{
    QString name;
    QString directory;
    // Held by pointer because a QProcess can be neither copied nor moved, while a Subject has to
    // move when the vector of instances grows.
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    ProcessSample first = {};
    ProcessSample last = {};
    // The system's CPU count runs from the start of the process, so only the difference belongs to
    // the measured minute: 120 ms at first and 126.5 ms at last make 6.5 ms. Memory is a state and
    // not a sum, so the two figures below use the last sample alone.
    double cpuMs() const { return last.cpuMs - first.cpuMs; }
    double residentMib() const { return double(last.residentKib) / 1024; }
    double proportionalMib() const { return double(last.proportionalKib) / 1024; }
};

// Throws if opening, writing in full or setting the permissions fails, so that no process is
// measured with settings other than the ones meant for it.
void writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
        !file.setPermissions(permissions))
        throw std::runtime_error("cannot write " + path.toStdString());
}

// As under the service manager: offscreen, no display, and for the headless
// instances no session bus, so the secret store is not asked.
QProcessEnvironment environment(bool withSessionBus)
{
    // Starts from the benchmark's own environment and changes only what matters here, so paths and
    // library settings still reach the children.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (!withSessionBus)
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return env;
}

// A build from before the command line starts the window whatever it is given.
bool headlessModeAvailable()
{
    QProcess help;
    help.setProcessEnvironment(environment(false));
    help.start(QStringLiteral(VB_PROGRAM), {QStringLiteral("--help")});
    // A build that opens its window instead of printing help does not end by itself; the 5 second
    // limit turns that into a "no" instead of a hang.
    const bool finished = help.waitForFinished(5000);
    if (!finished) {
        // The window must be gone before the measuring starts, or it would take CPU time beside
        // the measured processes.
        help.kill();
        help.waitForFinished(5000);
    }
    // Both channels are searched, so it does not matter on which of them the help is printed.
    const QByteArray output = help.readAllStandardOutput() + help.readAllStandardError();
    return finished && output.contains("--headless");
}

// Fills a directory with what a run needs: settings that point at the practice console's port, the
// message list and the console's password. mkpath also succeeds when the directory is already
// there.
void writeServerDirectory(const QString& directory, quint16 port)
{
    if (!QDir().mkpath(directory))
        throw std::runtime_error("cannot make " + directory.toStdString());
    const QFile::Permissions privateFile = QFile::ReadOwner | QFile::WriteOwner;
    // The interval of one minute is what the expected count of say lines in runServiceIdle rests
    // on: one line per instance and minute.
    writeFile(directory + QStringLiteral("/VaskelBellcast.ini"),
              "[Login]\r\nHost-IP=127.0.0.1\r\nRCON-Port=" + QByteArray::number(port) +
                  "\r\n\r\n[Bellcast]\r\nInterval=1 minute\r\nMulti=0\r\n",
              privateFile);
    writeFile(directory + QStringLiteral("/VaskelBellcast_Messages.txt"),
              "Welcome to the server\r\nNo team killing\r\nVisit our site for ban appeals",
              privateFile);
    writeFile(directory + QStringLiteral("/rcon.password"), BenchConsole::password().toUtf8(),
              privateFile);
}

// The directory must exist before this is called, as it becomes the working directory and takes
// stderr.txt. Environment, directory and redirections are set first because QProcess applies them
// only at launch.
void start(Subject& subject, const QString& program, const QStringList& arguments,
           bool withSessionBus)
{
    subject.process->setProcessEnvironment(environment(withSessionBus));
    subject.process->setWorkingDirectory(subject.directory);
    // Output sent to the null device and to a file does not pass through pipes that the benchmark
    // would have to read during the measurement. The error file is also what runServiceIdle prints
    // if the process ends early.
    subject.process->setStandardOutputFile(QProcess::nullDevice());
    subject.process->setStandardErrorFile(subject.directory + QStringLiteral("/stderr.txt"));
    subject.process->start(program, arguments);
    if (!subject.process->waitForStarted(10000))
        throw std::runtime_error("cannot start " + subject.name.toStdString());
}

// Asks the process to end and kills it if it has not done so after 5 seconds. For a process that
// is no longer running, the calls return at once.
void stop(Subject& subject)
{
    subject.process->terminate();
    if (!subject.process->waitForFinished(5000)) {
        subject.process->kill();
        subject.process->waitForFinished(5000);
    }
}

QString mib(double value)
{
    return QStringLiteral("%1 MiB").arg(value, 0, 'f', 1);
}

// Unlike Bench::printRow, which takes a pass or fail condition, this one takes the verdict as
// text, for rows that are only a reference or could not be measured. Unqualified calls in this
// file come here.
void printRow(const QString& measurement, const QString& figure, const QString& reference,
              const QString& ratioText, const QString& goal, const QString& verdict)
{
    std::printf("| %s | %s | %s | %s | %s | %s |\n", qPrintable(measurement), qPrintable(figure),
                qPrintable(reference), qPrintable(ratioText), qPrintable(goal),
                qPrintable(verdict));
    // A run takes minutes; flushing makes each row appear at once even when the output goes to a
    // pipe or file.
    std::fflush(stdout);
}

} // namespace

// Expects minutes to be 1 or more, since the last whole minute is the one measured. Returns 1 only
// if the build has a headless mode and a process ended early; a build without that mode gets
// placeholder rows and 0.
int runServiceIdle(int minutes)
{
    Bench::printHeading(QStringLiteral("Idle cost without a window: %1 headless instances on the "
                                       "1-minute interval, minute %2")
                            .arg(Instances)
                            .arg(minutes));
    const bool headless = headlessModeAvailable();
    if (!headless)
        Bench::printDetail(QStringLiteral("this build has no --headless mode: the headless rows "
                                          "are left to be taken"));
    BenchConsole console;
    // Declared before the subjects and so destroyed after them: if something throws, the QProcess
    // destructors end the children before their directories are removed.
    QTemporaryDir root;
    if (!root.isValid())
        throw std::runtime_error("cannot make a temporary directory");

    Subject bare{QStringLiteral("bare QGuiApplication with one line of text"),
                 root.filePath(QStringLiteral("bare"))};
    Subject desktop{QStringLiteral("desktop program, window shown, no run"),
                    root.filePath(QStringLiteral("desktop"))};
    // Growing this vector moves its elements. The reference taken in the loop below is therefore
    // used only until the next emplace_back, and pointers to the elements are collected after the
    // last one is in.
    std::vector<Subject> instances;
    QDir().mkpath(bare.directory);
    writeServerDirectory(desktop.directory, console.port());

    // Taken before the first start, so every process's own start-up lies a little after this
    // moment; SampleOffsetMs has to be larger than that delay.
    const double startMs = Bench::nowMs();
    start(bare, QStringLiteral(VB_BARE_TEXT_APP), {}, false);
    start(desktop, QStringLiteral(VB_PROGRAM), {}, true);
    if (headless) {
        for (int i = 1; i <= Instances; ++i) {
            Subject& instance =
                instances.emplace_back(Subject{QStringLiteral("headless instance %1").arg(i),
                                               root.filePath(QStringLiteral("server%1").arg(i))});
            writeServerDirectory(instance.directory, console.port());
            start(instance, QStringLiteral(VB_PROGRAM),
                  {QStringLiteral("--headless"), QStringLiteral("--directory"), instance.directory,
                   QStringLiteral("--password-file"),
                   instance.directory + QStringLiteral("/rcon.password")},
                  false);
        }
    }
    std::vector<Subject*> subjects{&bare, &desktop};
    for (Subject& instance : instances)
        subjects.push_back(&instance);

    // The minute measured is the last: start-up and the login are behind it.
    const auto sampleAll = [&](bool first) {
        // The order is the same in both rounds, so each process gets about the same stretch
        // between its samples although they are read one after another. A process that has ended
        // has the id 0, for which /proc has no entry, and its sample comes back as not alive.
        for (Subject* subject : subjects)
            (first ? subject->first : subject->last) = sampleProcess(subject->process->processId());
    };
    // Waits for a moment counted from startMs and not for a length of time, so the time spent on
    // sampling does not shift the next sample. The event loop keeps this thread's Qt events
    // handled meanwhile, which a plain sleep would not.
    const auto waitUntil = [&](double offsetMs) {
        QEventLoop loop;
        // A moment already past becomes a wait of 0. The precise timer matters because Qt's
        // default one may be off by 5 percent, 3 seconds in a minute.
        QTimer::singleShot(int(std::max(0.0, startMs + offsetMs - Bench::nowMs())),
                           Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    };
    // With minutes = 5 the samples fall at 250 s and 310 s. An instance that started 2 s after
    // startMs ticks at 62, 122, 182, 242 and 302 s, so only the last tick lies between them.
    waitUntil((minutes - 1) * MinuteMs + SampleOffsetMs);
    sampleAll(true);
    waitUntil(minutes * MinuteMs + SampleOffsetMs);
    sampleAll(false);

    // Covers the bare and the desktop program too: if one of these ends early, the headless rows
    // are left out as well, since they are compared with it.
    bool allAlive = true;
    for (Subject* subject : subjects) {
        const bool alive = subject->first.alive && subject->last.alive;
        allAlive = allAlive && alive;
        Bench::printDetail(
            QStringLiteral("%1: %2 CPU over the minute, resident %3 (proportional share %4)%5")
                .arg(subject->name, Bench::ms(subject->cpuMs(), 2), mib(subject->residentMib()),
                     mib(subject->proportionalMib()),
                     alive ? QString() : QStringLiteral(", ENDED EARLY")));
        if (!alive) {
            QFile errors(subject->directory + QStringLiteral("/stderr.txt"));
            if (errors.open(QIODevice::ReadOnly))
                Bench::printDetail(QString::fromLocal8Bit(errors.read(4000)));
        }
    }
    for (Subject* subject : subjects)
        stop(*subject);
    // Counted after all processes are stopped, so no further tick can add to it. Ten instances
    // over 5 minutes should give 50; without headless mode both numbers are 0.
    const qsizetype says = console.says().size();
    Bench::printDetail(QStringLiteral("say lines at the console: %1 (expected %2)")
                           .arg(says)
                           .arg(instances.size() * size_t(minutes)));

    const QString bareReference =
        QStringLiteral("bare QGuiApplication: %1").arg(mib(bare.residentMib()));
    printRow(
        QStringLiteral("Desktop program, window shown, idle without a run: resident memory; "
                       "CPU over minute %1 (in a run: see the idle row above)")
            .arg(minutes),
        QStringLiteral("%1; %2").arg(mib(desktop.residentMib()), Bench::ms(desktop.cpuMs(), 2)),
        QStringLiteral("%1; %2").arg(bareReference, Bench::ms(bare.cpuMs(), 2)),
        Bench::ratio(desktop.residentMib() / bare.residentMib()), QStringLiteral("-"),
        QStringLiteral("reference"));
    if (!headless || !allAlive || instances.empty()) {
        const QString verdict = headless ? QStringLiteral("not measured: an instance ended early")
                                         : QStringLiteral("to be taken: no --headless yet");
        // The same three rows appear without figures, so the table shows what is still to be
        // measured and why.
        for (const QString& what :
             {QStringLiteral("Headless instance idle on the 1-minute interval: resident memory"),
              QStringLiteral("Headless instance: CPU time over an idle minute, one tick"),
              QStringLiteral("Ten headless instances side by side: total memory; total CPU per "
                             "minute")})
            printRow(what, QStringLiteral("-"), bareReference, QStringLiteral("-"),
                     QStringLiteral("-"), verdict);
        return headless ? 1 : 0;
    }

    QList<double> resident, cpu;
    double totalResident = 0, totalProportional = 0, totalCpu = 0;
    for (const Subject& instance : instances) {
        resident.append(instance.residentMib());
        cpu.append(instance.cpuMs());
        // The sum of resident memory counts a shared page once for every process that maps it, the
        // sum of proportional shares only once in all. If 20 MiB were mapped by just these ten
        // instances, they would add 200 MiB to the first sum and 20 MiB to the second.
        totalResident += instance.residentMib();
        totalProportional += instance.proportionalMib();
        totalCpu += instance.cpuMs();
    }
    // The median keeps one unusual instance from deciding the rows below.
    const double memory = Bench::median(resident);
    const double cpuMs = Bench::median(cpu);
    // The limit moves with the bare program measured in the same run: at 40 MiB for that one, the
    // median may be up to 52 MiB.
    Bench::printRow(QStringLiteral("Headless instance idle on the 1-minute interval: resident "
                                   "memory after %1 minutes, median of %2 side by side")
                        .arg(minutes)
                        .arg(Instances),
                    mib(memory), bareReference, Bench::ratio(memory / bare.residentMib()),
                    QStringLiteral("within 1.3x"), memory <= 1.3 * bare.residentMib());
    // Only the median is held against the 10 ms goal; the worst instance is shown in the title but
    // does not affect the verdict.
    Bench::printRow(QStringLiteral("Headless instance: CPU time of all threads over minute %1, one "
                                   "tick; median of %2 (worst %3)")
                        .arg(minutes)
                        .arg(Instances)
                        .arg(Bench::ms(Bench::largest(cpu), 2)),
                    Bench::ms(cpuMs, 2), QStringLiteral("goal 10 ms"), Bench::ratio(cpuMs / 10),
                    QStringLiteral("< 10 ms"), cpuMs < 10);
    // The ratio uses the proportional sum, so that shared libraries are not counted ten times
    // against the resident memory of one desktop program. No goal is set, so the row has no pass
    // or fail.
    printRow(QStringLiteral("Ten headless instances side by side: total resident memory (sum of "
                            "RSS; sum of proportional shares); total CPU over minute %1")
                 .arg(minutes),
             QStringLiteral("%1; %2; %3")
                 .arg(mib(totalResident), mib(totalProportional), Bench::ms(totalCpu, 2)),
             QStringLiteral("one desktop program: %1").arg(mib(desktop.residentMib())),
             Bench::ratio(totalProportional / desktop.residentMib()), QStringLiteral("-"),
             QStringLiteral("figure"));
    return 0;
}
