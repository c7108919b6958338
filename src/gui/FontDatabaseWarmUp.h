// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <thread>

// Loads the system's font configuration on a thread of its own while the
// application object connects to the display, so that the window's first font
// finds it loaded. Made before the application object, waited for before the
// first window; nothing of what the window shows depends on it. Where the
// toolkit does not read fonts through fontconfig it does nothing.
class FontDatabaseWarmUp
{
public:
    FontDatabaseWarmUp();
    ~FontDatabaseWarmUp();
    FontDatabaseWarmUp(const FontDatabaseWarmUp&) = delete;
    FontDatabaseWarmUp& operator=(const FontDatabaseWarmUp&) = delete;

    // Returns once the configuration is loaded (at once after the first call).
    void wait();

private:
    std::thread m_loader;
};
