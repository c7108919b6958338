// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

// The bytes of a secret (the console password as the login digests it), in
// one owned buffer that is zeroed when it is wiped, cleared or destroyed, so
// they do not linger in freed memory. It is never copied, and it grows only
// within the room reserved when it was made: a reallocation would leave the
// old bytes behind where nothing wipes them.
class SecretText
{
public:
    SecretText() = default;
    // Room for this many bytes, none of them there yet.
    explicit SecretText(qsizetype capacity);
    ~SecretText();

    SecretText(SecretText&& other) noexcept;
    SecretText& operator=(SecretText&& other) noexcept;
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;

    // The text in the local 8-bit encoding, as the console compares it.
    static SecretText fromLocal8Bit(const QString& text);

    // Adds the bytes; false, adding nothing, when they do not fit the room.
    bool append(const QByteArray& bytes);
    bool append(const SecretText& other) { return append(other.m_bytes); }

    // The bytes, for the digest; valid until the next change.
    const QByteArray& bytes() const { return m_bytes; }
    qsizetype size() const { return m_bytes.size(); }

    // Zeroes every byte in place; the size stays.
    void wipe();
    // Zeroes the bytes, then lets the buffer go.
    void clear();

private:
    QByteArray m_bytes; // never shared: made here, never handed out for keeps
};
