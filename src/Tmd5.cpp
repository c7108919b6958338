// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// MD5 message digest after RFC 1321, with the reference routines as methods.
//
// All arithmetic happens on std::uint32_t so that shifts and additions wrap as
// the algorithm needs, without signed overflow or shifts of promoted ints.

#include "Tmd5.h"

namespace {

using UINT4 = std::uint32_t;

// Per-round shift amounts.
constexpr int S11 = 7, S12 = 12, S13 = 17, S14 = 22;
constexpr int S21 = 5, S22 = 9, S23 = 14, S24 = 20;
constexpr int S31 = 4, S32 = 11, S33 = 16, S34 = 23;
constexpr int S41 = 6, S42 = 10, S43 = 15, S44 = 21;

// The first byte of the padding is 0x80; the rest of it is zero.
constexpr unsigned char PADDING[64] = {0x80};

// Picks bit by bit: where x has a 1 the result takes the bit of y, elsewhere the bit of z.
constexpr UINT4 F(UINT4 x, UINT4 y, UINT4 z)
{
    return (x & y) | (~x & z);
}
// The same bitwise choice as F with z as the selector: a 1 in z takes x, a 0 takes y.
constexpr UINT4 G(UINT4 x, UINT4 y, UINT4 z)
{
    return (x & z) | (y & ~z);
}
constexpr UINT4 H(UINT4 x, UINT4 y, UINT4 z)
{
    return x ^ y ^ z;
}
constexpr UINT4 I(UINT4 x, UINT4 y, UINT4 z)
{
    return y ^ (x | ~z);
}

// n is always 4..23 here, so neither shift reaches the word width.
constexpr UINT4 ROTATE_LEFT(UINT4 x, int n)
{
    // The bits pushed out at the top come back at the bottom: 0x80000001 rotated by 4 gives
    // 0x00000018.
    return (x << n) | (x >> (32 - n));
}

// One step of round 1. Only a is written; b, c and d are read, so the caller changes the order of
// its arguments from step to step to give each word its turn. GG, HH and II differ from this in
// the mixing function alone.
constexpr void FF(UINT4& a, UINT4 b, UINT4 c, UINT4 d, UINT4 x, int s, UINT4 ac)
{
    a += F(b, c, d) + x + ac;
    a = ROTATE_LEFT(a, s) + b;
}
constexpr void GG(UINT4& a, UINT4 b, UINT4 c, UINT4 d, UINT4 x, int s, UINT4 ac)
{
    a += G(b, c, d) + x + ac;
    a = ROTATE_LEFT(a, s) + b;
}
constexpr void HH(UINT4& a, UINT4 b, UINT4 c, UINT4 d, UINT4 x, int s, UINT4 ac)
{
    a += H(b, c, d) + x + ac;
    a = ROTATE_LEFT(a, s) + b;
}
constexpr void II(UINT4& a, UINT4 b, UINT4 c, UINT4 d, UINT4 x, int s, UINT4 ac)
{
    a += I(b, c, d) + x + ac;
    a = ROTATE_LEFT(a, s) + b;
}

} // namespace

TMD5::TMD5(QObject* parent) : QObject(parent)
{}

QString TMD5::GetInputString() const
{
    return m_inputString;
}

// Storing the text digests nothing: MDString works on its own argument and leaves this string
// alone.
void TMD5::SetInputString(const QString& text)
{
    m_inputString = text;
}

// Runs one whole digest on a local context, in the order MD5Init, MD5Update, MD5Final. Empty text
// is valid and gives D41D8CD98F00B204E9800998ECF8427E.
void TMD5::MDString(const QByteArray& text)
{
    // The text counts as NUL-terminated: bytes after an embedded NUL are not digested.
    const qsizetype nul = text.indexOf('\0');
    // indexOf gives -1 when there is no NUL, and then the whole array counts; "ab", NUL, "cd"
    // gives a length of 2.
    const qsizetype length = nul < 0 ? text.size() : nul;

    MD5_CTX context;
    unsigned char digest[16];
    MD5Init(&context);
    MD5Update(&context, reinterpret_cast<const unsigned char*>(text.constData()),
              static_cast<unsigned int>(length));
    MD5Final(digest, &context);

    static constexpr char hexDigits[] = "0123456789ABCDEF";
    // The digits are appended below, so without this a second digest would leave 64 of them.
    OutputString.clear();
    for (const unsigned char byte : digest) {
        // High half first, so the byte 0x4F becomes "4F".
        OutputString.append(QLatin1Char(hexDigits[byte >> 4]));
        OutputString.append(QLatin1Char(hexDigits[byte & 0x0F]));
    }
}

// The buffer needs no reset: a bit count of zero marks it as empty, and its bytes are written
// before they are read.
void TMD5::MD5Init(MD5_CTX* context)
{
    context->count[0] = context->count[1] = 0;
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
}

// May be called repeatedly to feed a text in pieces. Full 64-byte blocks are digested at once and
// the remainder waits in the buffer; the bit count is the sole record of how many bytes wait
// there.
void TMD5::MD5Update(MD5_CTX* context, const unsigned char* input, unsigned int inputLen)
{
    // Bytes already waiting in the buffer, modulo 64.
    unsigned int index = (context->count[0] >> 3) & 0x3F;

    // The bit count is kept modulo 2^64 in two words; carry from the low word.
    const UINT4 addedBits = static_cast<UINT4>(inputLen) << 3;
    context->count[0] += addedBits;
    // An unsigned sum smaller than what was added has wrapped: 0xFFFFFFF8 plus 8 gives 0, which is
    // below 8, so one is carried.
    if (context->count[0] < addedBits)
        context->count[1]++;
    // These are the top three bits that the shift by 3 dropped: 0x20000000 bytes add 0 to the low
    // word and 1 to the high one.
    context->count[1] += static_cast<UINT4>(inputLen) >> 29;

    // Room left in the buffer, 1 to 64 bytes. With 60 bytes waiting and 100 coming in, 4 complete
    // the buffer, 64 are digested straight from the input and the last 32 are stored.
    const unsigned int partLen = 64 - index;
    unsigned int i = 0;

    if (inputLen >= partLen) {
        MD5_memcpy(&context->buffer[index], input, partLen);
        MD5Transform(context->state.data(), context->buffer.data());

        for (i = partLen; i + 63 < inputLen; i += 64)
            MD5Transform(context->state.data(), input + i);

        // The buffered block has been digested, so the remainder starts at the front of the
        // buffer.
        index = 0;
    }

    // If the input did not fill the buffer, i is still 0 and the bytes are added behind those
    // already waiting.
    if (i < inputLen)
        MD5_memcpy(&context->buffer[index], input + i, inputLen - i);
}

// Ends the digest and wipes the context, so the context needs MD5Init before it is used again.
void TMD5::MD5Final(unsigned char digest[16], MD5_CTX* context)
{
    unsigned char bits[8];
    // Must come before the padding, because MD5Update counts the padding bytes as well.
    Encode(bits, context->count.data(), 8);

    // Pad out to 56 bytes modulo 64, then append the bit count taken before padding.
    const unsigned int index = (context->count[0] >> 3) & 0x3F;
    // Always 1 to 64 bytes, since the 0x80 byte is required: 55 waiting bytes take 1, while 56
    // take 64 and run into another block.
    const unsigned int padLen = (index < 56) ? (56 - index) : (120 - index);
    MD5Update(context, PADDING, padLen);
    // These 8 bytes complete the block, so this call digests it and the state is final.
    MD5Update(context, bits, 8);

    Encode(digest, context->state.data(), 16);

    // Leave nothing of the input behind in memory.
    MD5_memset(reinterpret_cast<unsigned char*>(context), 0, sizeof(*context));
}

// Mixes one 64-byte block into the state in four rounds of 16 steps; each round uses every input
// word once.
void TMD5::MD5Transform(std::uint32_t state[4], const unsigned char block[64])
{
    UINT4 a = state[0], b = state[1], c = state[2], d = state[3];
    UINT4 x[16];

    Decode(x, block, 64);

    /* Round 1 */
    FF(a, b, c, d, x[0], S11, 0xd76aa478);
    // The roles move round by one: the word just computed takes the place of b in the next step,
    // so the steps cannot be reordered.
    FF(d, a, b, c, x[1], S12, 0xe8c7b756);
    FF(c, d, a, b, x[2], S13, 0x242070db);
    FF(b, c, d, a, x[3], S14, 0xc1bdceee);
    FF(a, b, c, d, x[4], S11, 0xf57c0faf);
    FF(d, a, b, c, x[5], S12, 0x4787c62a);
    FF(c, d, a, b, x[6], S13, 0xa8304613);
    FF(b, c, d, a, x[7], S14, 0xfd469501);
    FF(a, b, c, d, x[8], S11, 0x698098d8);
    FF(d, a, b, c, x[9], S12, 0x8b44f7af);
    FF(c, d, a, b, x[10], S13, 0xffff5bb1);
    FF(b, c, d, a, x[11], S14, 0x895cd7be);
    FF(a, b, c, d, x[12], S11, 0x6b901122);
    FF(d, a, b, c, x[13], S12, 0xfd987193);
    FF(c, d, a, b, x[14], S13, 0xa679438e);
    FF(b, c, d, a, x[15], S14, 0x49b40821);

    /* Round 2 */
    GG(a, b, c, d, x[1], S21, 0xf61e2562);
    // The word index advances by 5 modulo 16 in this round: 1, 6, 11, 0.
    GG(d, a, b, c, x[6], S22, 0xc040b340);
    GG(c, d, a, b, x[11], S23, 0x265e5a51);
    GG(b, c, d, a, x[0], S24, 0xe9b6c7aa);
    GG(a, b, c, d, x[5], S21, 0xd62f105d);
    GG(d, a, b, c, x[10], S22, 0x02441453);
    GG(c, d, a, b, x[15], S23, 0xd8a1e681);
    GG(b, c, d, a, x[4], S24, 0xe7d3fbc8);
    GG(a, b, c, d, x[9], S21, 0x21e1cde6);
    GG(d, a, b, c, x[14], S22, 0xc33707d6);
    GG(c, d, a, b, x[3], S23, 0xf4d50d87);
    GG(b, c, d, a, x[8], S24, 0x455a14ed);
    GG(a, b, c, d, x[13], S21, 0xa9e3e905);
    GG(d, a, b, c, x[2], S22, 0xfcefa3f8);
    GG(c, d, a, b, x[7], S23, 0x676f02d9);
    GG(b, c, d, a, x[12], S24, 0x8d2a4c8a);

    /* Round 3 */
    HH(a, b, c, d, x[5], S31, 0xfffa3942);
    // Here the index advances by 3 modulo 16: 5, 8, 11, 14, 1.
    HH(d, a, b, c, x[8], S32, 0x8771f681);
    HH(c, d, a, b, x[11], S33, 0x6d9d6122);
    HH(b, c, d, a, x[14], S34, 0xfde5380c);
    HH(a, b, c, d, x[1], S31, 0xa4beea44);
    HH(d, a, b, c, x[4], S32, 0x4bdecfa9);
    HH(c, d, a, b, x[7], S33, 0xf6bb4b60);
    HH(b, c, d, a, x[10], S34, 0xbebfbc70);
    HH(a, b, c, d, x[13], S31, 0x289b7ec6);
    HH(d, a, b, c, x[0], S32, 0xeaa127fa);
    HH(c, d, a, b, x[3], S33, 0xd4ef3085);
    HH(b, c, d, a, x[6], S34, 0x04881d05);
    HH(a, b, c, d, x[9], S31, 0xd9d4d039);
    HH(d, a, b, c, x[12], S32, 0xe6db99e5);
    HH(c, d, a, b, x[15], S33, 0x1fa27cf8);
    HH(b, c, d, a, x[2], S34, 0xc4ac5665);

    /* Round 4 */
    II(a, b, c, d, x[0], S41, 0xf4292244);
    // Here the index advances by 7 modulo 16: 0, 7, 14, 5.
    II(d, a, b, c, x[7], S42, 0x432aff97);
    II(c, d, a, b, x[14], S43, 0xab9423a7);
    II(b, c, d, a, x[5], S44, 0xfc93a039);
    II(a, b, c, d, x[12], S41, 0x655b59c3);
    II(d, a, b, c, x[3], S42, 0x8f0ccc92);
    II(c, d, a, b, x[10], S43, 0xffeff47d);
    II(b, c, d, a, x[1], S44, 0x85845dd1);
    II(a, b, c, d, x[8], S41, 0x6fa87e4f);
    II(d, a, b, c, x[15], S42, 0xfe2ce6e0);
    II(c, d, a, b, x[6], S43, 0xa3014314);
    II(b, c, d, a, x[13], S44, 0x4e0811a1);
    II(a, b, c, d, x[4], S41, 0xf7537e82);
    II(d, a, b, c, x[11], S42, 0xbd3af235);
    II(c, d, a, b, x[2], S43, 0x2ad7d2bb);
    II(b, c, d, a, x[9], S44, 0xeb86d391);

    // Added to the old state rather than replacing it, which chains each block to those before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;

    // The working copy holds input words; clear it before it goes out of scope.
    MD5_memset(reinterpret_cast<unsigned char*>(x), 0, sizeof(x));
}

// Writes words as bytes, lowest byte first, whatever the byte order of the machine: 0x67452301
// becomes 01 23 45 67. len counts output bytes and must be a multiple of 4.
void TMD5::Encode(unsigned char* output, const std::uint32_t* input, unsigned int len)
{
    for (unsigned int i = 0, j = 0; j < len; i++, j += 4) {
        output[j] = static_cast<unsigned char>(input[i] & 0xff);
        output[j + 1] = static_cast<unsigned char>((input[i] >> 8) & 0xff);
        output[j + 2] = static_cast<unsigned char>((input[i] >> 16) & 0xff);
        output[j + 3] = static_cast<unsigned char>((input[i] >> 24) & 0xff);
    }
}

// The reverse of Encode, with len counting input bytes, again a multiple of 4. Reading byte by
// byte also lets MD5Update pass input at any alignment.
void TMD5::Decode(std::uint32_t* output, const unsigned char* input, unsigned int len)
{
    for (unsigned int i = 0, j = 0; j < len; i++, j += 4)
        output[i] = static_cast<UINT4>(input[j]) | (static_cast<UINT4>(input[j + 1]) << 8) |
                    (static_cast<UINT4>(input[j + 2]) << 16) |
                    (static_cast<UINT4>(input[j + 3]) << 24);
}

void TMD5::MD5_memcpy(unsigned char* output, const unsigned char* input, unsigned int len)
{
    for (unsigned int i = 0; i < len; i++)
        output[i] = input[i];
}

void TMD5::MD5_memset(unsigned char* output, int value, unsigned int len)
{
    // volatile so that clearing memory that is about to die is not optimised away.
    volatile unsigned char* out = output;
    for (unsigned int i = 0; i < len; i++)
        out[i] = static_cast<unsigned char>(value);
}
