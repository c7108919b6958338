// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

class QLabel;

// The info dialog: who made the program, with links to two web pages.
class TForm3 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    QLabel* Image3 = nullptr; // background
    QLabel* Image1 = nullptr; // the group's picture
    QLabel* Image2 = nullptr; // the programmer's picture
    QLabel* Label1 = nullptr; // credit line: programmer
    QLabel* Label2 = nullptr; // credit line: group

    // Shows the dialog modally; returns when it closes.
    void showModally();

    void Image1Click();
    void Image2Click();
    void Label1Click();
    void Label2Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    QLabel* createLink(int left, int top, int width, int height);

    bool m_picturesShown = false;
};
