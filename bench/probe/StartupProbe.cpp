// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A Qt "generic" plugin that the benchmark loads into a program it starts
// (QT_QPA_GENERIC_PLUGINS=vbstartupprobe), so that the program's own binary is
// timed without a line of it changed. It notes when the first window is exposed
// and painted and how much memory is resident then and a little later, writes
// that to the file named by VB_STARTUP_PROBE_REPORT, and ends the program.

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGenericPlugin>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdlib>

namespace {

constexpr int MinimumWindowSide = 100;

double nowMs()
{
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double, std::milli>(sinceEpoch).count();
}

// A field of /proc/self/status in KiB: VmRSS is all resident memory, RssAnon the
// heap and other private memory, RssFile the pages of mapped files (libraries, fonts).
qint64 residentKib(const QByteArray& field = "VmRSS")
{
#ifdef Q_OS_LINUX
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(field + ':')))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
#else
    Q_UNUSED(field);
#endif
    return 0;
}

class StartupProbe : public QObject
{
public:
    StartupProbe()
        : m_reportPath(qEnvironmentVariable("VB_STARTUP_PROBE_REPORT")),
          m_settleMs(qEnvironmentVariableIntValue("VB_STARTUP_PROBE_SETTLE_MS"))
    {
        if (!m_reportPath.isEmpty())
            QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && m_exposedMs == 0) {
            // A tray icon's little window may be exposed first: the program's
            // window is the first one of a real window's size; its paint follows
            // its expose at once.
            const auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isExposed() && window->width() >= MinimumWindowSide &&
                window->height() >= MinimumWindowSide) {
                m_exposedMs = nowMs();
            }
        } else if (event->type() == QEvent::Paint && m_exposedMs != 0 && m_paintedMs == 0) {
            m_paintedMs = nowMs();
            // The window is painted in one go; the next turn of the event loop comes
            // once the whole of it is done.
            QTimer::singleShot(0, this, &StartupProbe::shown);
        }
        return false;
    }

private:
    void shown()
    {
        m_shownMs = nowMs();
        m_shownKib = residentKib();
        QCoreApplication::instance()->removeEventFilter(this);
        // For profiling the start alone (perf stat, perf record): the process
        // ends at once, before anything the program does after its first frame.
        if (qEnvironmentVariableIsSet("VB_STARTUP_PROBE_EXIT_AT_SHOWN"))
            std::_Exit(0);
        QTimer::singleShot(m_settleMs, Qt::PreciseTimer, this, &StartupProbe::settled);
    }

    void settled()
    {
        QFile report(m_reportPath);
        if (report.open(QIODevice::WriteOnly)) {
            report.write(QStringLiteral("exposed %1\npainted %2\nshown %3\nrss_shown_kib %4\n"
                                        "rss_settled_kib %5\nrss_anon_kib %6\nrss_file_kib %7\n")
                             .arg(m_exposedMs, 0, 'f', 3)
                             .arg(m_paintedMs, 0, 'f', 3)
                             .arg(m_shownMs, 0, 'f', 3)
                             .arg(m_shownKib)
                             .arg(residentKib())
                             .arg(residentKib("RssAnon"))
                             .arg(residentKib("RssFile"))
                             .toLatin1());
        }
        QCoreApplication::quit();
    }

    QString m_reportPath;
    int m_settleMs;
    double m_exposedMs = 0;
    double m_paintedMs = 0;
    double m_shownMs = 0;
    qint64 m_shownKib = 0;
};

} // namespace

class StartupProbePlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "StartupProbe.json")
public:
    QObject* create(const QString& key, const QString& parameters) override
    {
        Q_UNUSED(key);
        Q_UNUSED(parameters);
        // The application keeps the object and deletes it when it ends.
        return new StartupProbe;
    }
};

#include "StartupProbe.moc"
