// Neutral bodies of the blend controller's operations that are still being
// written in their own files (change dispatch, tool geometry, reactions).
// Whoever gives an operation its real body removes it from here in the same
// commit. The sections are kept apart so that removals do not collide.
#include "interaction/controllers/RynUIBlendCtrl.h"

#include "kernel/primitives/KrxToolData.h"
