/*
 * Turns the "Direction" frame into a construction plane and remembers which one it added last.
 * Execute reads the frame, turns it against the view plane if "ViewNormal" is set, rejects
 * unusable numbers and then compares it with m_lastPlane. SetViewPlane has to be called before a
 * build that uses "ViewNormal", as Execute reads m_viewPlane there.
 */
#include "features/other/RynPlaneCreationOperator.h"

#include "features/other/RynCreationSupport.h"
#include "framework/HevKrParList.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"

#include <cmath>

namespace {

// Compares origin and both axes exactly, without a tolerance, so the smallest move of the frame
// counts as a new plane.
bool SamePlane(const KrxMatPlane& a, const KrxMatPlane& b) {
    Krx3DPoint oa, ob;
    Krx3DVector xa, xb, ya, yb;
    a.GetOrigin(oa);
    b.GetOrigin(ob);
    a.GetXAxis(xa);
    b.GetXAxis(xb);
    a.GetYAxis(ya);
    b.GetYAxis(yb);
    for (int k = 0; k < 3; ++k) {
        if (oa.GetData()[k] != ob.GetData()[k] || xa.GetData()[k] != xb.GetData()[k] ||
            ya.GetData()[k] != yb.GetData()[k]) {
            return false;
        }
    }
    return true;
}

// An infinite or NaN coordinate fails. The length test also drops collapsed axes: a unit axis has
// length 1 and passes, a zero axis has 0 and fails.
bool PlaneIsFinite(const KrxMatPlane& p) {
    Krx3DPoint o;
    Krx3DVector x, y;
    p.GetOrigin(o);
    p.GetXAxis(x);
    p.GetYAxis(y);
    for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(o.GetData()[k]) || !std::isfinite(x.GetData()[k]) || !std::isfinite(y.GetData()[k])) {
            return false;
        }
    }
    return x.Length() > 0.5 && y.Length() > 0.5;
}

}  // namespace

RynPlaneCreationOperator::RynPlaneCreationOperator() {
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

RynPlaneCreationOperator::~RynPlaneCreationOperator() = default;

HevKrWString RynPlaneCreationOperator::GetFeatureType() const { return HevKrWString(u"HevKrXPlane"); }

void RynPlaneCreationOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kTransient = 0;
    constexpr int kResult = 2;
    f.AddFrameParameter(list, u"Direction", kTransient, Krx3DDirection(0, 0, 1), Krx3DDirection(1, 0, 0),
                        Krx3DPoint(0, 0, 0));
    for (const char16_t* name : {u"SelectionPos1", u"SelectionPos2", u"SelectionPos3", u"SelectionPos4",
                                 u"SelectionPos5"}) {
        f.AddFeatureInput(list, name, kResult, false, false, false, true);
    }
    f.AddBoolParameter(list, u"ViewNormal", kTransient, false, 0, true, false, true);
}

void RynPlaneCreationOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

bool RynPlaneCreationOperator::HasRequiredInputs() { return GetInputCount(HevKrWString(u"SelectionPos1")) > 0; }

int RynPlaneCreationOperator::Execute(int /*mode*/) {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) return 0;
    HevKrParValueAccess direction(list, HevKrWString(u"Direction"));
    const HevKrFeatureInput* pick = RynCreation::FindInput(*this, u"SelectionPos1");
    // Without a picked reference nothing is added, even when the frame is valid.
    if (!direction.IsValid() || pick == nullptr || pick->GetBRepAccessCount() == 0) return 0;
    KrxMatPlane plane = direction.GetPlane();
    if (list->GetBool(HevKrWString(u"ViewNormal"))) {
        Krx3DVector n;
        Krx3DVector m;
        plane.GetNormal(n);
        m_viewPlane.GetNormal(m);
        // For a unit n, n x (n x m) is m without its part along n, negated: n = (1,0,0) and m =
        // (0,0,1) give (0,0,-1). The new plane thus contains the old normal and stands across the
        // view plane. With parallel normals the product is zero, hence the test.
        if (!n.IsParallelTo(m)) plane.SetAxes(n, n.Cross(n.Cross(m)));
    }
    // A plane that is not made of numbers would become a construction
    // plane nobody can use.
    if (!PlaneIsFinite(plane)) return 0;
    // The comparison comes after the turn above, so a changed view plane can also lead to a new
    // plane.
    if (m_firstBuild || !SamePlane(plane, m_lastPlane)) {
        m_lastIndex = HevKrCPlanesManagerImpl::Instance().AddPlane(plane);
        m_firstBuild = false;
        m_lastPlane = plane;
    }
    return 0;
}
