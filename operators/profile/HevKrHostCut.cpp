#include "operators/profile/HevKrHostCut.h"

#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFactoryImpl.h"

bool CutBrepWithHost(HevKrTopFactoryImpl* factory, const ON_Brep& brep, const ON_Brep& cutter, int side,
                     double tolerance, std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& results) {
    ON_SimpleArray<ON_Brep*> pieces;
    if (side != 0) {
        RhinoBrepTrim(brep, cutter, tolerance, pieces);
    } else {
        RhinoBrepSplit(brep, cutter, tolerance, pieces);
    }
    for (int i = 0; i < pieces.Count(); ++i) {
        if (pieces[i] == nullptr) continue;
        HevKrRefPtr<HevKrTopBodyImpl> piece;
        CreateBodyImplFromHolder(factory, piece, GeometryRef<ON_Brep>::Owning(pieces[i]));
        if (piece) results.push_back(piece);
    }
    return !results.empty();
}
