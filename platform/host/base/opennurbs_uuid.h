// Stands in for the host SDK: ON_UUID and its functions. New ids are random
// (version 4); when the environment variable ZH_UUID_SEED is set at the first
// call, they come from a generator seeded with it, so tests repeat.
#pragma once

#include <cstdint>

struct ON_UUID {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

extern const ON_UUID ON_nil_uuid;

bool ON_CreateUuid(ON_UUID& uuid);
ON_UUID ON_CreateId();
bool ON_UuidIsNil(const ON_UUID& uuid);
bool ON_UuidIsNotNil(const ON_UUID& uuid);
// Total order: <0, 0, >0.
int ON_UuidCompare(const ON_UUID& a, const ON_UUID& b);
bool operator==(const ON_UUID& a, const ON_UUID& b);
bool operator!=(const ON_UUID& a, const ON_UUID& b);
bool operator<(const ON_UUID& a, const ON_UUID& b);
// Writes "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" (lower case) and a NUL into s,
// which must hold 37 chars; returns s (null for a null s).
char* ON_UuidToString(const ON_UUID& uuid, char* s);
// Parses the form above (upper or lower case, optional braces); nil when malformed.
ON_UUID ON_UuidFromString(const char* s);
