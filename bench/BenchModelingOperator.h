// What the control-point modelling benchmarks share: a waved bicubic patch of
// n x n control points over [x0, x0 + 100] x [y0, y0 + 100] and the modelling
// operator with that patch, added to the document, as its one datum.
#pragma once

#include "features/surface/RynModelingCmdOperator.h"
#include "framework/HevKrParList.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "topology/HevKrONConversions.h"

#include <cmath>
#include <vector>

inline HevKrRefPtr<KrxNurbsDiPar> BenchModelingPatch(int n, double x0, double y0)
{
    std::vector<double> values;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double x = x0 + 100.0 * i / (n - 1), y = y0 + 100.0 * j / (n - 1);
            values.insert(values.end(), {x, y, 5.0 * std::sin(0.05 * x) * std::cos(0.04 * y)});
        }
    }
    std::vector<double> knots;
    std::vector<int> multiplicities;
    for (int s = 0; s <= n - 3; ++s) {
        knots.push_back(static_cast<double>(s) / (n - 3));
        multiplicities.push_back(s == 0 || s == n - 3 ? 4 : 1);
    }
    const KrxKnotVector k(4, static_cast<int>(knots.size()), knots.data(), multiplicities.data());
    return HevKrMakeRef<KrxNurbsDiPar>(values, k, k, 3, false);
}

struct BenchModelingSetup {
    HevKrRefPtr<RynModelingCmdOperator> op;
    HevKrRefPtr<HevKrParList> list;
};

// The patch as a face of a new document object, picked as the operator's
// datum and refreshed: the operator's net slots hold it.
inline BenchModelingSetup BenchModelingOperator(CRhinoDoc& doc, int n, double x0, double y0)
{
    HevKrRefPtr<KrxNurbsDiPar> patch = BenchModelingPatch(n, x0, y0);
    GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(patch.Get());
    ON_Brep brep;
    brep.NewFace(*host.object);
    CRhinoObject* object = doc.AddBrepObject(brep);

    BenchModelingSetup setup;
    setup.op = HevKrMakeRef<RynModelingCmdOperator>();
    setup.op->CreateParameterList(setup.list);
    setup.op->SetParameterList(setup.list);
    HevKrRefPtr<HevKrParBase> found;
    setup.list->FindChild(HevKrWString(u"SelectedDatums"), found);
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
    dynamic_cast<HevKrFeatureInput*>(found.Get())->AddBRepAccess(item.Get());
    setup.op->Refresh(false);
    return setup;
}
