// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The reference for the idle cost of running without a window: the least a
// program needs that lays text out as the main window's message box does. A
// QGuiApplication (run it on the offscreen platform, as the service runs), one
// line of text laid out in the box's font at the box's wrap width, then an
// event loop with nothing to do.

#include <QFont>
#include <QGuiApplication>
#include <QTextLayout>
#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QFont font;
    font.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(11);
    QTextLayout layout(QStringLiteral("Welcome to the server: no team killing, and visit our site "
                                      "for ban appeals"),
                       font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(326);
    layout.endLayout();
    std::printf("%d display lines\n", layout.lineCount());
    std::fflush(stdout);
    return app.exec();
}
