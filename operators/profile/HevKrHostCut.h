// The host cut both trim implementations end in: a trim when a side is
// chosen, a split when both sides are kept, each piece wrapped as a body of
// the given factory.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"

class HevKrTopBodyImpl;
class HevKrTopFactoryImpl;
class ON_Brep;

// Appends the pieces of `brep` cut by `cutter` to `results`; answers whether
// there is at least one result.
bool CutBrepWithHost(HevKrTopFactoryImpl* factory, const ON_Brep& brep, const ON_Brep& cutter, int side,
                     double tolerance, std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& results);

// While one of these lives on a thread, a host cut that came back with no
// piece is remembered by its inputs (the body and the cutter as written,
// bit for bit, the side and the tolerance), and the same cut asked again on
// that thread answers so at once instead of asking the host again. The host
// cut is a function of those inputs alone, and a run's retries repeat the
// same trims of the same supports along the same contacts (a failed cut can
// cost the host a minute where the cutter runs nearly tangent to a face).
// Scopes nest: an inner one shares the outer's memory, forgotten when the
// outermost ends. A cut whose inputs cannot be written is not remembered,
// and a result prepared for the host's next call is always taken from it.
class HostCutMemo {
public:
    HostCutMemo();
    ~HostCutMemo();
    HostCutMemo(const HostCutMemo&) = delete;
    HostCutMemo& operator=(const HostCutMemo&) = delete;

    // Cuts answered from memory on this thread since the outermost scope
    // began (for tests).
    static int AnsweredFromMemory();

private:
    bool m_outermost = false;
};
