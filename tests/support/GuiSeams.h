#pragma once

#include "CoreSeams.h"
#include "MessageBoxRecorder.h"
#include "Unit1.h"
#include "gui/Browser.h"

#include <QList>
#include <QUrl>
#include <optional>

// Guards for the windows' test seams (see CoreSeams.h for the rest; message
// boxes are recorded by MessageBoxRecorder).

// Records the addresses the program asks the browser to open, and opens none.
class BrowserRecorder
{
public:
    BrowserRecorder()
        : m_previous(Browser::setInterceptor([this](const QUrl& address) { opened << address; }))
    {}
    ~BrowserRecorder() { Browser::setInterceptor(std::move(m_previous)); }
    BrowserRecorder(const BrowserRecorder&) = delete;
    BrowserRecorder& operator=(const BrowserRecorder&) = delete;

    QList<QUrl> opened;

private:
    Browser::Interceptor m_previous;
};

// Tells the main window whether the desktop has a notification area; the
// offscreen platform has none.
class ScopedTrayAvailability
{
public:
    explicit ScopedTrayAvailability(std::optional<bool> available)
    {
        TrayAvailability::setOverride(available);
    }
    ~ScopedTrayAvailability() { TrayAvailability::setOverride(std::nullopt); }
    ScopedTrayAvailability(const ScopedTrayAvailability&) = delete;
    ScopedTrayAvailability& operator=(const ScopedTrayAvailability&) = delete;
};
