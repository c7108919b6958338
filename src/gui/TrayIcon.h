// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>

class QMenu;

// The tray-icon component: a notification-area icon that exists, with its
// picture and its visibility, from the moment it is made, while the desktop's
// side of it (a question on the session bus whether the desktop hosts status
// icons, a small window of its own docked into the tray) is made only when
// makeNow() is called: once the main window has shown its first frame, so that
// it does not stand between the start and the window. A double-click on it, or
// any other activation, comes as activated(), as from QSystemTrayIcon.
class TTrayIcon final : public QObject
{
    Q_OBJECT
public:
    TTrayIcon(const QIcon& icon, QObject* parent);

    // Whether the icon is to be in the notification area.
    bool isVisible() const { return m_visible; }
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    void setVisible(bool visible);

    QIcon icon() const { return m_icon; }
    // No tooltip and no menu: the icon only stands for the window.
    QString toolTip() const;
    QMenu* contextMenu() const;

    // Makes the desktop's icon now, if it is to be shown and is not there yet.
    void makeNow();
    bool isMade() const { return m_made != nullptr; }

signals:
    void activated(QSystemTrayIcon::ActivationReason reason);

private:
    QIcon m_icon;
    bool m_visible = false;
    QSystemTrayIcon* m_made = nullptr;
};
