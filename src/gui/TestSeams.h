// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Every place in the windows where a test may put something of its own in
// place of the real thing; the program itself never calls these. Each has an
// RAII guard in tests/support/GuiSeams.h. (The seams below the windows are in
// seams/TestSeams.h.)

#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

namespace MessageBox {
// While an interceptor is set, boxes are handed to it instead of being shown.
// Returns the previous interceptor.
using Interceptor = std::function<void(const QString& text)>;
Interceptor setInterceptor(Interceptor interceptor);
} // namespace MessageBox

namespace Browser {
// While an interceptor is set, addresses are handed to it and no browser is
// started; it answers whether a browser would have taken the address (false:
// as on a desktop without one). Returns the previous interceptor.
using Interceptor = std::function<bool(const QUrl& address)>;
Interceptor setInterceptor(Interceptor interceptor);
} // namespace Browser

namespace TrayAvailability {
// Whether the desktop has a notification area, in place of asking it (the
// offscreen platform has none); nullopt asks the desktop again.
void setOverride(std::optional<bool> available);
} // namespace TrayAvailability

// The pause between the lines of a multi-mode pass, shortened so that passes
// over many lines do not take minutes.
void setMultiLinePause(std::chrono::milliseconds pause);

// How long a tick waits for the secret store's answer before it fails.
void setPasswordWaitLimit(std::chrono::milliseconds limit);
std::chrono::milliseconds passwordWaitLimit();

namespace SaveConflict {
// While an answer is set, Save's question about a file that changed on disk
// is handed to it instead of being shown; it returns true to write over the
// file. Returns the previous answer.
using Answer = std::function<bool(const QString& text)>;
Answer setAnswer(Answer answer);
} // namespace SaveConflict
