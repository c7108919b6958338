// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's notification-area icon: minimizing hides the window into it,
// a double-click on it brings the window back.

#include "Unit1.h"
#include "gui/TestSeams.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QTimer>

namespace {
std::optional<bool>& trayOverride()
{
    static std::optional<bool> available;
    return available;
}
} // namespace

namespace TrayAvailability {

bool isAvailable()
{
    if (trayOverride())
        return *trayOverride();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void setOverride(std::optional<bool> available)
{
    trayOverride() = available;
}

} // namespace TrayAvailability

void TForm1::createTray()
{
    // No tooltip and no menu: the icon only stands for the window.
    // The desktop's side of it is made after the window's first frame (afterFirstFrame).
    TrayIcon1 = new TTrayIcon(QIcon(QStringLiteral(":/art/tray.png")), this);
    connect(TrayIcon1, &TTrayIcon::activated, this, &TForm1::TrayIcon1Activated);
#ifndef QT_NO_SESSIONMANAGER
    // Log-off or shut-down announced: the icon goes, even if the log-off is then cancelled.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TForm1::removeTrayIcon);
#endif
    connect(qApp, &QCoreApplication::aboutToQuit, TrayIcon1, &TTrayIcon::hide);
    TrayIcon1->show();
}

bool TForm1::trayUsable() const
{
    return TrayIcon1->isVisible() && TrayAvailability::isAvailable();
}

void TForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized() || !trayUsable())
        return;
    // Hiding once the minimize has been handled also takes the window off the task
    // bar. Without a tray the minimize stays an ordinary one, or the window would be
    // stranded.
    QTimer::singleShot(0, this, [this] {
        if (isMinimized() && trayUsable()) {
            // Minimized before its first frame: the icon must be there to come back by.
            TrayIcon1->makeNow();
            hide();
        }
    });
}

void TForm1::TrayIcon1Activated(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
        restoreFromTray();
        break;
    case QSystemTrayIcon::Context:
    case QSystemTrayIcon::MiddleClick: {
        // A right or middle double-click arrives as two single clicks (X11 and
        // Windows report only left double-clicks), so two of the same kind within
        // the desktop's double-click time count as one double-click.
        const bool second = reason == m_lastTrayReason && m_lastTrayClick.isValid() &&
                            m_lastTrayClick.elapsed() <= QApplication::doubleClickInterval();
        if (second) {
            m_lastTrayReason = QSystemTrayIcon::Unknown;
            restoreFromTray();
        } else {
            m_lastTrayReason = reason;
            m_lastTrayClick.start();
        }
        break;
    }
    default:
        break;
    }
}

void TForm1::restoreFromTray()
{
    // Also when the window was not minimized: it comes to the front either way.
    showNormal();
    raise();
    activateWindow();
}

void TForm1::removeTrayIcon()
{
    TrayIcon1->hide();
    // Without its icon, a window hidden in the tray could not be brought back: the
    // log-off may yet be cancelled, so it goes back onto the task bar.
    if (isHidden() && isMinimized())
        showMinimized();
}
