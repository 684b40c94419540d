#include "framework/HevKrBaseUnknown.h"

// The root's descriptor must be the rule applied to its name; checked once at
// build time so that a change to the id function cannot go unnoticed.
static_assert(HevKrTypeId("123456789", 9) == ~0xCBF43926u,
              "type id must be the complement of the standard CRC-32");
