// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Draws the program's artwork: window backgrounds, the banner, the info dialog's
// two pictures, the program icon in every size and the tray picture.
//
// Usage: make-artwork <output-directory>
//
// Everything is drawn from shapes and the DejaVu fonts, so the pictures are the
// program's own. Each picture is drawn once per scale from the same vector code,
// which gives crisp @2x variants for high-DPI screens instead of blown-up pixels.
// A fixed random seed per picture keeps the output the same from run to run.

#include "ArtworkKit.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

using namespace Artwork;

int main(int argc, char* argv[])
{
    // Fonts need a GUI application, but no screen is needed to draw into images.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: make-artwork <output-directory>\n";
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "make-artwork: cannot create " << out.path() << '\n';
        return 1;
    }

    bool ok = true;
    ok &= writePicture(out, QStringLiteral("main-background"), {380, 240}, paintMainBackground);
    ok &= writePicture(out, QStringLiteral("settings-background"), {320, 110},
                       paintSettingsBackground);
    ok &= writePicture(out, QStringLiteral("info-background"), {400, 280}, paintInfoBackground);
    ok &= writePicture(out, QStringLiteral("banner"), {243, 60}, paintBanner);
    ok &= writePicture(out, QStringLiteral("group"), {149, 198}, paintGroup);
    ok &= writePicture(out, QStringLiteral("programmer"), {200, 198}, paintProgrammer);
    ok &= writePicture(out, QStringLiteral("tray"), {16, 16}, paintTray);
    ok &= writePicture(out, QStringLiteral("icon"), {64, 64},
                       [](QPainter& painter) { paintIcon(painter, 64); });
    // Each installed icon size is drawn for its own size, not scaled from another.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        ok &= save(render({size, size}, 1, [size](QPainter& painter) { paintIcon(painter, size); }),
                   out.filePath(QStringLiteral("icon-%1.png").arg(size)));
    }
    return ok ? 0 : 1;
}
