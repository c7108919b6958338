// Placeholder until the digest lands.
#include "Tmd5.h"

TMD5::TMD5(QObject* parent) : QObject(parent) {}
QString TMD5::GetInputString() const { return m_inputString; }
void TMD5::SetInputString(const QString& text) { m_inputString = text; }
void TMD5::HashString() {}
void TMD5::MDString(const QByteArray&) {}
void TMD5::MD5Init(MD5_CTX*) {}
void TMD5::MD5Update(MD5_CTX*, const unsigned char*, unsigned int) {}
void TMD5::MD5Final(unsigned char*, MD5_CTX*) {}
void TMD5::MD5Transform(std::uint32_t*, const unsigned char*) {}
void TMD5::Encode(unsigned char*, const std::uint32_t*, unsigned int) {}
void TMD5::Decode(std::uint32_t*, const unsigned char*, unsigned int) {}
void TMD5::MD5_memcpy(unsigned char*, const unsigned char*, unsigned int) {}
void TMD5::MD5_memset(unsigned char*, int, unsigned int) {}
