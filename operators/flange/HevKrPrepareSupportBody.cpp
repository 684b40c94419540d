/*
 * Hands the support through by shared reference when it is a body, and otherwise leaves the output
 * empty.
 */
#include "operators/flange/HevKrPrepareSupportBody.h"

#include "topology/HevKrTopBody.h"

void PrepareSupportBody(HevKrRefPtr<HevKrTopObject>& out, HevKrJournal*, HevKrConfig*,
                        const HevKrRefPtr<HevKrTopObject>& support, int, double) {
    out.Reset();
    if (HevKrIsA<HevKrTopBody>(support.Get())) {
        out = support;
    }
}
