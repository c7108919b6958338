// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/TrayIcon.h"

TTrayIcon::TTrayIcon(const QIcon& icon, QObject* parent) : QObject(parent), m_icon(icon)
{}

void TTrayIcon::setVisible(bool visible)
{
    m_visible = visible;
    // Until it is made, nothing of it is on the desktop to show or hide.
    if (m_made)
        m_made->setVisible(visible);
}

QString TTrayIcon::toolTip() const
{
    return m_made ? m_made->toolTip() : QString();
}

QMenu* TTrayIcon::contextMenu() const
{
    return m_made ? m_made->contextMenu() : nullptr;
}

void TTrayIcon::makeNow()
{
    // Once hidden for good (the program ending, a log-off) it is never made.
    if (m_made || !m_visible)
        return;
    m_made = new QSystemTrayIcon(m_icon, this);
    connect(m_made, &QSystemTrayIcon::activated, this, &TTrayIcon::activated);
    m_made->show();
}
