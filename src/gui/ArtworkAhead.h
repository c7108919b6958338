// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QHash>
#include <QImage>
#include <QStringList>
#include <thread>

// Pictures of the artwork decoded on a thread of their own while the window's
// controls are made, for the main window to take when it sets them: the same
// pixels as decoded where they are shown, only off the window's thread. While
// one exists, Look::artwork takes its pictures from it; without one (or for a
// picture it does not hold at the size and ratio asked for) it decodes the
// picture itself.
class ArtworkAhead
{
public:
    // Starts decoding the named pictures at their size for a device pixel ratio of 1.
    explicit ArtworkAhead(const QStringList& names);
    ~ArtworkAhead();
    ArtworkAhead(const ArtworkAhead&) = delete;
    ArtworkAhead& operator=(const ArtworkAhead&) = delete;

    // The named picture decoded ahead, once; a null image if there is none.
    static QImage take(const QString& name);

private:
    QHash<QString, QImage> m_images;
    std::thread m_decoder;
};
