// The host's offset of a body: a brep body offset along its face normals.
#pragma once

#include "framework/HevKrBaseUnknown.h"

class HevKrTopBodyImpl;

// Offsets the input's brep by `distance` with the host (loose off, no solid)
// and hands out a new body over the first offset brep; every other brep the
// host made is deleted. The output is emptied first and stays empty without
// an input, for a body that holds no brep and when the host fails (its
// fallbacks included). The input is never changed.
void OffsetBodyWithHost(HevKrRefPtr<HevKrTopBodyImpl>& out, HevKrTopBodyImpl* input, double distance,
                        double tolerance);
