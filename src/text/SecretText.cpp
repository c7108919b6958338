// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/SecretText.h"

#include <utility>

SecretText::SecretText(qsizetype capacity)
{
    m_bytes.reserve(capacity);
}

SecretText::~SecretText()
{
    clear();
}

SecretText::SecretText(SecretText&& other) noexcept : m_bytes(std::move(other.m_bytes))
{}

SecretText& SecretText::operator=(SecretText&& other) noexcept
{
    if (this != &other) {
        clear();
        m_bytes = std::move(other.m_bytes);
    }
    return *this;
}

SecretText SecretText::fromLocal8Bit(const QString& text)
{
    SecretText secret;
    // A new array of its own, which the secret takes over whole.
    secret.m_bytes = text.toLocal8Bit();
    return secret;
}

bool SecretText::append(const QByteArray& bytes)
{
    if (m_bytes.size() + bytes.size() > m_bytes.capacity())
        return false;
    m_bytes.append(bytes);
    return true;
}

void SecretText::wipe()
{
    if (m_bytes.isEmpty())
        return;
    // volatile, so that zeroing memory that is about to be freed is not optimised away.
    volatile char* byte = m_bytes.data();
    for (qsizetype i = 0; i < m_bytes.size(); ++i)
        byte[i] = 0;
}

void SecretText::clear()
{
    wipe();
    m_bytes.clear();
}
