// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <QWindow>
#include <functional>

class QLineEdit;
class TForm2;
struct TLoginSettings;

// The settings dialog's three fields, in order: address, port, password.
QStringList fieldsOf(const TLoginSettings& settings);
QStringList fieldsOf(const TForm2& dialog);
// What the dialog shows when nothing was saved yet.
QStringList defaultLoginFields();

// Replaces a field's text the way the user does it: by typing.
void retype(QLineEdit* field, const QString& text);

// The settings file's lines, trimmed; none when there is no file.
QStringList settingsFileLines();

// Acts on a dialog once it is up as the application's modal window, for the one
// call that shows it. Polls every 10 ms rather than acting from a zero timer,
// because loading the settings may run the event loop before the dialog shows.
// The action must close the dialog; if it does not, the helper closes it and
// says so, so that a fault fails the test instead of stalling it.
class WhenModal
{
public:
    WhenModal(QDialog* dialog, std::function<void()> action)
        : m_dialog(dialog), m_action(std::move(action))
    {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] { poll(); });
        m_poll.start();
    }

    bool acted() const { return m_acted; }
    bool leftOpen() const { return m_leftOpen; }

private:
    void poll()
    {
        if (QApplication::activeModalWidget() != m_dialog || !m_dialog->isVisible())
            return;
        m_poll.stop();
        m_acted = true;
        m_action();
        if (m_dialog->isVisible()) {
            m_leftOpen = true;
            m_dialog->reject();
        }
    }

    QDialog* m_dialog;
    std::function<void()> m_action;
    QTimer m_poll;
    bool m_acted = false;
    bool m_leftOpen = false;
};

// What the window manager does when the user clicks the title bar's close box.
inline void clickCloseBox(QDialog* dialog)
{
    if (QWindow* window = dialog->windowHandle())
        window->close();
}
