// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/FontDatabaseWarmUp.h"

#include <fontconfig/fontconfig.h>
#include <system_error>

// Parsing the configuration files and mapping the font caches takes several
// milliseconds, all of it otherwise on the window's thread at its first font.
// Qt's font database asks for the same default configuration (FcInit), which
// fontconfig keeps once per process and hands out safely to any thread.
FontDatabaseWarmUp::FontDatabaseWarmUp()
{
    try {
        m_loader = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to be had: the first font loads it on the window's thread.
    }
}

FontDatabaseWarmUp::~FontDatabaseWarmUp()
{
    wait();
}

void FontDatabaseWarmUp::wait()
{
    // Joined rather than raced: a font asked for before the load is done would
    // load a second configuration beside it on the window's thread.
    if (m_loader.joinable())
        m_loader.join();
}
