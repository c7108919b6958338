// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <optional>

class QWidget;

// What the main window's Save writes: the message list, the interval and the mode.
struct WindowEdits
{
    QString messages;
    QString interval; // empty when nothing is chosen
    bool multi = false;

    bool operator==(const WindowEdits&) const = default;
};

// The edits as they were last loaded or saved, to tell whether closing the
// window would lose any. Before anything was loaded nothing can be lost.
class UnsavedEdits
{
public:
    void remember(const WindowEdits& saved) { m_saved = saved; }
    bool differ(const WindowEdits& now) const { return m_saved && *m_saved != now; }
    const std::optional<WindowEdits>& saved() const { return m_saved; }

private:
    std::optional<WindowEdits> m_saved;
};

enum class CloseChoice
{
    Save,
    Discard,
    Cancel
};

// The desktop's standard question with Save, Discard and Cancel; Escape and
// the box's close button are Cancel, Enter is Save.
CloseChoice askToSaveBeforeClosing(QWidget* parent);

// The question's text, for tests that look for it.
QString unsavedEditsText();
