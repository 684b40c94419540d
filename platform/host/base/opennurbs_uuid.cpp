// Stands in for the host SDK: implementation of opennurbs_uuid.h.
#include "platform/host/base/opennurbs_uuid.h"

#include <cstdlib>
#include <cstring>
#include <random>

// Creates, compares, prints and parses ids. ToBytes and FromBytes translate between the fields and
// a 16-byte form with the most significant byte first; creation, ordering and text all go through
// it, so results do not depend on the machine's byte order. New ids draw two 64-bit numbers from
// one generator that is seeded on first use and then shared by the whole process. A failed parse
// returns the nil id, which a caller cannot tell from a parsed nil.
const ON_UUID ON_nil_uuid{};

namespace {
std::mt19937_64& Generator()
{
    // The lambda runs once, so changing the variable after the first id has no effect. An empty
    // value counts as unset, and text without a leading number seeds with 0.
    static std::mt19937_64 gen = [] {
        const char* seed = std::getenv("ZH_UUID_SEED");
        if (seed && *seed) return std::mt19937_64(std::strtoull(seed, nullptr, 10));
        std::random_device rd;
        const uint64_t s = (static_cast<uint64_t>(rd()) << 32) ^ rd();
        return std::mt19937_64(s);
    }();
    return gen;
}

void ToBytes(const ON_UUID& u, uint8_t b[16])
{
    b[0] = static_cast<uint8_t>(u.Data1 >> 24); b[1] = static_cast<uint8_t>(u.Data1 >> 16);
    b[2] = static_cast<uint8_t>(u.Data1 >> 8); b[3] = static_cast<uint8_t>(u.Data1);
    b[4] = static_cast<uint8_t>(u.Data2 >> 8); b[5] = static_cast<uint8_t>(u.Data2);
    b[6] = static_cast<uint8_t>(u.Data3 >> 8); b[7] = static_cast<uint8_t>(u.Data3);
    for (int i = 0; i < 8; ++i) b[8 + i] = u.Data4[i];
}

ON_UUID FromBytes(const uint8_t b[16])
{
    ON_UUID u;
    u.Data1 = (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
              (static_cast<uint32_t>(b[2]) << 8) | b[3];
    u.Data2 = static_cast<uint16_t>((b[4] << 8) | b[5]);
    u.Data3 = static_cast<uint16_t>((b[6] << 8) | b[7]);
    for (int i = 0; i < 8; ++i) u.Data4[i] = b[8 + i];
    return u;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool ON_CreateUuid(ON_UUID& uuid)
{
    uint8_t b[16];
    const uint64_t a = Generator()(), c = Generator()();
    for (int i = 0; i < 8; ++i) {
        b[i] = static_cast<uint8_t>(a >> (8 * i));
        b[8 + i] = static_cast<uint8_t>(c >> (8 * i));
    }
    // The masks keep the low 4 and the low 6 bits, which leaves 122 generated bits. The fixed bits
    // also mean that a new id is never nil.
    b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);  // variant 1
    uuid = FromBytes(b);
    return true;
}

ON_UUID ON_CreateId()
{
    ON_UUID u;
    ON_CreateUuid(u);
    return u;
}

int ON_UuidCompare(const ON_UUID& a, const ON_UUID& b)
{
    uint8_t x[16], y[16];
    ToBytes(a, x);
    ToBytes(b, y);
    // With the high bytes first, memcmp ranks ids by Data1, Data2, Data3, then Data4 as unsigned
    // numbers. Only the sign of its result is defined, hence the mapping to -1, 0 and 1.
    const int c = std::memcmp(x, y, 16);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Equality needs no order: field by field, without the byte form (asked
// for every user data record looked at on an object).
bool operator==(const ON_UUID& a, const ON_UUID& b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}
bool operator!=(const ON_UUID& a, const ON_UUID& b) { return !(a == b); }
bool ON_UuidIsNil(const ON_UUID& uuid) { return uuid == ON_nil_uuid; }
bool ON_UuidIsNotNil(const ON_UUID& uuid) { return !ON_UuidIsNil(uuid); }
bool operator<(const ON_UUID& a, const ON_UUID& b) { return ON_UuidCompare(a, b) < 0; }

char* ON_UuidToString(const ON_UUID& uuid, char* s)
{
    if (!s) return nullptr;
    static const char digits[] = "0123456789abcdef";
    uint8_t b[16];
    ToBytes(uuid, b);
    int k = 0;
    for (int i = 0; i < 16; ++i) {
        // 32 digits, 4 dashes and the NUL make up the 37 chars that s must hold.
        if (i == 4 || i == 6 || i == 8 || i == 10) s[k++] = '-';
        s[k++] = digits[b[i] >> 4];
        s[k++] = digits[b[i] & 15];
    }
    s[k] = '\0';
    return s;
}

ON_UUID ON_UuidFromString(const char* s)
{
    if (!s) return ON_nil_uuid;
    size_t len = std::strlen(s);
    // Stepping past '{' and setting the length to 36 leaves '}' outside the part that is parsed.
    if (len == 38 && s[0] == '{' && s[37] == '}') { ++s; len = 36; }
    if (len != 36) return ON_nil_uuid;
    uint8_t b[16];
    int k = 0;
    for (int i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (s[i] != '-') return ON_nil_uuid;
            ++i;
            continue;
        }
        // The groups have 8, 4, 4, 4 and 12 digits, all even, so a pair never spans a dash
        // position and i + 1 stays at or below 35.
        const int hi = HexValue(s[i]), lo = HexValue(s[i + 1]);
        if (hi < 0 || lo < 0) return ON_nil_uuid;
        b[k++] = static_cast<uint8_t>(hi * 16 + lo);
        i += 2;
    }
    return FromBytes(b);
}
