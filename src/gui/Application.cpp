// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/Application.h"

#include "gui/MessageBox.h"
#include "run/BroadcastRules.h"

#include <QPointer>
#include <QWidget>
#include <exception>

namespace {
QPointer<QWidget>& reportParent()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{}

void Application::setTitle(const QString& title)
{
    MessageBox::setCaption(title);
}

QString Application::title()
{
    return MessageBox::caption();
}

void Application::setReportParent(QWidget* window)
{
    reportParent() = window;
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportCurrentException();
        return false;
    }
}

void Application::reportCurrentException()
{
    const QString text = runFailureOf(std::current_exception()).reason;
    // Parented on the main window, so that closing the box while the window sits in
    // the tray never counts as the last window closing.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = reportParent();
    MessageBox::show(parent, text);
}
