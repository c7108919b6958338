// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Unit3.h"

#include "WebAddresses.h"
#include "gui/Browser.h"
#include "gui/Look.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <utility>

TForm3::TForm3(QWidget* parent) : QDialog(parent)
{
    Look::makeFixedDialog(this, QStringLiteral("Vaskel-Bellcast - Info"), {400, 280});
    setFont(Look::arial());
    createControls();
}

void TForm3::createControls()
{
    // The pictures come at the first opening (showEvent).
    Image3 = new QLabel(this);
    Image3->setGeometry(0, 0, 400, 280);
    Image3->lower();

    Image1 = createLink(16, 16, 149, 198);
    Image1->setToolTip(WebAddresses::groupPage().toString());

    Image2 = createLink(184, 16, 200, 198);
    Image2->setToolTip(WebAddresses::programmerPage().toString());

    Label1 = createLink(86, 232, 227, 13);
    Label1->setText(QStringLiteral("Programmed by Jarek Vaskel"));
    Label2 = createLink(86, 256, 227, 13);
    Label2->setText(QStringLiteral("Sponsored by the Bellcast Squad"));
    for (QLabel* credit : {Label1, Label2}) {
        Look::makeSilverText(credit);
        credit->setAlignment(Qt::AlignCenter);
    }
}

// A picture or a credit line that opens a web page when clicked.
QLabel* TForm3::createLink(int left, int top, int width, int height)
{
    auto* link = new QLabel(this);
    link->setGeometry(left, top, width, height);
    link->setCursor(Qt::PointingHandCursor);
    link->installEventFilter(this);
    return link;
}

void TForm3::showModally()
{
    Look::centreOnScreen(this);
    exec();
}

void TForm3::showEvent(QShowEvent* event)
{
    // Decoded when first needed: most runs never open the dialog.
    if (!std::exchange(m_picturesShown, true)) {
        Look::showPicture(Image3, QStringLiteral(":/art/info-background.png"));
        Look::showPicture(Image1, QStringLiteral(":/art/group.png"));
        Look::showPicture(Image2, QStringLiteral(":/art/programmer.png"));
    }
    QDialog::showEvent(event);
}

void TForm3::Image1Click()
{
    Browser::open(this, WebAddresses::groupPage());
}

void TForm3::Image2Click()
{
    Browser::open(this, WebAddresses::programmerPage());
}

void TForm3::Label1Click()
{
    Browser::open(this, WebAddresses::programmerPage());
}

void TForm3::Label2Click()
{
    Browser::open(this, WebAddresses::groupPage());
}

bool TForm3::eventFilter(QObject* watched, QEvent* event)
{
    // A click is a left-button release over the link it was pressed on (the press
    // grabs the mouse, so the release comes to the same link).
    if (event->type() != QEvent::MouseButtonRelease)
        return QDialog::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const auto* link = qobject_cast<QLabel*>(watched);
    if (!link || mouse->button() != Qt::LeftButton ||
        !link->rect().contains(mouse->position().toPoint()))
        return QDialog::eventFilter(watched, event);

    if (link == Image1)
        Image1Click();
    else if (link == Image2)
        Image2Click();
    else if (link == Label1)
        Label1Click();
    else if (link == Label2)
        Label2Click();
    return true;
}

void TForm3::keyPressEvent(QKeyEvent* event)
{
    // With no button to press, Enter and Space close the dialog as Escape and the
    // close box do.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            event->accept();
            reject();
            return;
        default:
            break;
        }
    }
    QDialog::keyPressEvent(event);
}
