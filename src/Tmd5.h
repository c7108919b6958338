// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>

// MD5 message digest (RFC 1321) of a text, as 32 upper-case hexadecimal digits.
// The reference routines are kept as methods under their RFC names.
class TMD5 : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString InputString READ GetInputString WRITE SetInputString)
public:
    // Running state of one digest.
    struct MD5_CTX
    {
        std::array<std::uint32_t, 4> state{}; // A, B, C, D
        std::array<std::uint32_t, 2> count{}; // number of bits, modulo 2^64, low word first
        std::array<unsigned char, 64> buffer{};
    };

    explicit TMD5(QObject* parent = nullptr);

    QString GetInputString() const;
    void SetInputString(const QString& text);

    QString OutputString; // result of the last digest: 32 upper-case hex digits

    // Digests the bytes of text before its first NUL into OutputString.
    void MDString(const QByteArray& text);

    // RFC 1321 reference routines.
    void MD5Init(MD5_CTX* context);
    void MD5Update(MD5_CTX* context, const unsigned char* input, unsigned int inputLen);
    void MD5Final(unsigned char digest[16], MD5_CTX* context);
    void MD5Transform(std::uint32_t state[4], const unsigned char block[64]);
    void Encode(unsigned char* output, const std::uint32_t* input, unsigned int len);
    void Decode(std::uint32_t* output, const unsigned char* input, unsigned int len);
    void MD5_memcpy(unsigned char* output, const unsigned char* input, unsigned int len);
    void MD5_memset(unsigned char* output, int value, unsigned int len);

private:
    QString m_inputString;
};
