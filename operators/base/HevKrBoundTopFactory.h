// The topology factory bound for one operation. The factory is process-wide
// and keeps the binding of whoever bound it last; operations here bind it to
// their own input so that their results never depend on an earlier call.
#pragma once

#include "topology/HevKrTopFactory.h"

class HevKrTopObject;

// The singleton, force-bound to the object when it has an implementation;
// without one, a factory that is not bound yet is bound to an empty body so
// that the creating operations work. Never null.
HevKrRefPtr<HevKrTopFactory> GetBoundTopFactory(const HevKrTopObject* object);
