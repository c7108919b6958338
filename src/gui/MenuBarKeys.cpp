// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/MenuBarKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// The application's own style with the menu bar's keyboard use switched on and
// made visible. Some styles (Fusion among them) highlight a menu bar item only
// while its menu is open, so an item reached from the keyboard, which has no
// menu to open here, would be highlighted with nothing to show for it.
class KeyboardMenuBarStyle final : public QProxyStyle
{
public:
    KeyboardMenuBarStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // The menu bar has the focus only while it is used from the keyboard;
        // its current item is then drawn as a pressed one.
        if (element == CE_MenuBarItem && widget && widget->hasFocus() &&
            option->state.testFlag(State_Selected)) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                QStyleOptionMenuItem pressed = *item;
                pressed.state |= State_Sunken;
                QProxyStyle::drawControl(element, &pressed, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// One style for every menu bar, living as long as the application.
QStyle* keyboardMenuBarStyle()
{
    static QPointer<KeyboardMenuBarStyle> style;
    if (!style) {
        style = new KeyboardMenuBarStyle;
        style->setParent(qApp);
    }
    return style;
}

// F10 does what a tap of Alt does: the menu bar takes the keyboard (or gives it
// back). The menu bar knows an Alt tap by the two events Qt sends for it, the
// shortcut check of the press and the release, which are handed to it here as
// the desktop delivers them: the press with no modifier held before it (a key
// event counts its own modifier key in by itself).
void tapAlt(QMenuBar* menuBar)
{
    QWidget* window = menuBar->window();
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
}

// Gives the keyboard back to the control that had it before the menu bar took
// it. The menu bar does so itself when it is left while its window is active;
// but an item that opens a dialog is left while the dialog is up, and the
// window gets the keyboard back only when it is active again, then with the
// menu bar still holding the focus and nothing highlighted.
class FocusReturn final : public QObject
{
public:
    explicit FocusReturn(QMenuBar* menuBar) : QObject(menuBar), m_menuBar(menuBar)
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* before, QWidget* now) {
            if (now == m_menuBar && before && before->window() == m_menuBar->window())
                m_before = before;
        });
        menuBar->window()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate && watched == m_menuBar->window() &&
            m_menuBar->window()->focusWidget() == m_menuBar && !m_menuBar->activeAction() &&
            m_before)
            m_before->setFocus(Qt::ActiveWindowFocusReason);
        return QObject::eventFilter(watched, event);
    }

private:
    QMenuBar* m_menuBar;
    QPointer<QWidget> m_before;
};

} // namespace

namespace MenuBarKeys {

void enable(QMenuBar* menuBar)
{
    menuBar->setStyle(keyboardMenuBarStyle());
    new FocusReturn(menuBar);
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), menuBar->window());
    f10->setContext(Qt::WindowShortcut);
    QObject::connect(f10, &QShortcut::activated, menuBar, [bar = QPointer<QMenuBar>(menuBar)] {
        if (bar)
            tapAlt(bar);
    });
}

} // namespace MenuBarKeys
