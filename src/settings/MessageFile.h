#pragma once

#include <QString>
#include <optional>

// The message file: the message box's whole text in the local 8-bit encoding
// with CR LF line breaks.

// The file's text with every lone CR or LF turned into CR LF and cut at the
// first NUL; no value when there is no message file. Throws VbError naming the
// file when it cannot be read or is too large for the message box.
std::optional<QString> loadMessages();

// Replaces the message file atomically with the text, byte for byte. Throws
// VbError naming the file when it cannot be written.
void saveMessages(const QString& text);
