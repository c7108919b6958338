// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/ArtworkAhead.h"

#include <QImageReader>
#include <system_error>

namespace {

ArtworkAhead*& current()
{
    static ArtworkAhead* ahead = nullptr;
    return ahead;
}

} // namespace

ArtworkAhead::ArtworkAhead(const QStringList& names)
{
    // The hash gets its entries here, so the thread only fills them in.
    for (const QString& name : names)
        m_images.insert(name, QImage());
    try {
        m_decoder = std::thread([this] {
            for (auto entry = m_images.begin(); entry != m_images.end(); ++entry)
                entry.value() =
                    QImageReader(QStringLiteral(":/art/%1.png").arg(entry.key())).read();
        });
    } catch (const std::system_error&) {
        // No thread to be had: the window decodes each picture itself where it is shown.
        return;
    }
    current() = this;
}

ArtworkAhead::~ArtworkAhead()
{
    if (current() == this)
        current() = nullptr;
    if (m_decoder.joinable())
        m_decoder.join();
}

QImage ArtworkAhead::take(const QString& name)
{
    ArtworkAhead* ahead = current();
    if (!ahead)
        return {};
    if (ahead->m_decoder.joinable())
        ahead->m_decoder.join();
    return ahead->m_images.take(name);
}
