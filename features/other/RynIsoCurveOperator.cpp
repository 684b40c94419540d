/*
 * Runs an iso-curve through the selected surfaces from a frame computed on the first of them.
 * Build takes a start position from a fresh pick or from "Position", projects it to the closest
 * face, and sets up a frame there from the face's first derivatives. That frame is written to
 * "Position" before the curve operator runs, so "Position" is both an input of a build and
 * something it changes. Execute empties the result before Build and again if Build fails.
 */
#include "features/other/RynIsoCurveOperator.h"

#include "features/other/RynConstructionInputs.h"
#include "framework/HevKrParList.h"
#include "kernel/primitives/KrxFiniteGeometry.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "operators/base/HevKrTopIsoCrvOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopVertex.h"

#include <cmath>
#include <utility>

RynIsoCurveOperator::RynIsoCurveOperator() {
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

RynIsoCurveOperator::~RynIsoCurveOperator() = default;

HevKrWString RynIsoCurveOperator::GetFeatureType() const { return HevKrWString(u"HevKrIsoCurve"); }

void RynIsoCurveOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kTransient = 0;
    constexpr int kInput = 1;
    f.AddFeatureInput(list, u"Surface", kInput, false, false, false, true);
    f.AddFeatureInput(list, u"Point", kInput, false, false, false, true);
    f.AddFrameParameter(list, u"Position", kInput, Krx3DDirection(0, 0, 1), Krx3DDirection(1, 0, 0),
                        Krx3DPoint(0, 0, 0));
    f.AddBoolParameter(list, u"SwitchUV", kTransient, false, 0, true, false, true);
    f.AddIntParameter(list, u"Direction", kInput, 0, 0, true, false, true);
}

void RynIsoCurveOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

bool RynIsoCurveOperator::HasRequiredInputs() { return RynConstructionHasItems(*this, u"Surface"); }

bool RynIsoCurveOperator::GetPickedPoint(Krx3DPoint& point) {
    HevKrFeatureInput* input = RynConstructionInput(*this, u"Point");
    if (input == nullptr || input->GetBRepAccessCount() == 0) return false;
    HevKrRefPtr<HevKrTopObject> object = input->GetTopObject(0);
    const HevKrTopBody* body = RynConstructionBody(object);
    if (body == nullptr) return false;
    std::vector<HevKrRefPtr<HevKrTopCell>> vertices;
    body->GetVertices(vertices);
    auto* vertex = vertices.empty() ? nullptr : dynamic_cast<HevKrTopVertex*>(vertices.front().Get());
    // A vertex gives an exact location and can be read again in the next build, so the reference
    // stays in place.
    if (vertex != nullptr) {
        vertex->GetPoint(point);
        return true;
    }
    Krx3DPoint pick;
    if (!input->GetPickPoint(pick, 0)) return false;
    point = pick;
    // Left in place, the old pick would override the stored "Position" in every later build.
    input->RemoveAllBRepAccesses();
    return true;
}

int RynIsoCurveOperator::Execute(int /*mode*/) {
    SetResult(HevKrRefPtr<HevKrTopObject>());
    const int answer = Build();
    if (answer != 0) SetResult(HevKrRefPtr<HevKrTopObject>());
    return answer;
}

int RynIsoCurveOperator::Build() {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) return 3;
    std::vector<HevKrRefPtr<HevKrTopObject>> surfaces;
    RynConstructionTopObjects(*this, u"Surface", surfaces);
    HevKrParValueAccess position(list, HevKrWString(u"Position"));
    // The first surface alone decides the position and the frame, though the whole list goes to
    // the curve operator.
    const HevKrTopBody* first = surfaces.empty() ? nullptr : RynConstructionBody(surfaces.front());
    if (!position.IsValid() || first == nullptr) return 3;

    Krx3DPoint p;
    // A pick that is missing or not finite falls back to the stored origin, which overwrites p.
    if (GetPickedPoint(p) && KrxIsFinite(p)) {
        position.SetPoint(p);
    } else {
        position.GetOrigin(p);
    }
    if (!KrxIsFinite(p)) return 3;

    HevKrRefPtr<HevKrTopFace> face;
    std::pair<double, double> uv(0.0, 0.0);
    // A negative return counts as failure; otherwise uv holds the parameters on the face found,
    // and p itself may lie off the surface.
    if (first->ClosestFace(p, face, &uv) < 0.0 || !face) return 3;
    Krx3DPoint q;
    Krx3DVector su, sv;
    face->EvaluateFirstTo(uv.first, uv.second, q, su, sv);
    const bool alongU = list->GetInt(HevKrWString(u"Direction")) == 1;
    const Krx3DVector x = alongU ? su : sv;
    // Negating su keeps the normal the same for both directions. With su = (1, 0, 0) and sv = (0,
    // 1, 0), the frame is x = (0, 1, 0), y = (-1, 0, 0), and x cross y is (0, 0, 1) as for su
    // cross sv.
    const Krx3DVector y = alongU ? sv : Krx3DVector(-su[0], -su[1], -su[2]);
    // A degenerate frame (a pole, where one derivative vanishes) has no
    // direction to follow.
    if (!KrxIsFinite(q) || x.Cross(y).Length() <= 1e-12 * (1.0 + x.Length() * y.Length())) return 3;
    // The stored origin becomes the foot point q on the face, so a later build without a pick
    // starts from there.
    position.SetPlane(KrxMatPlane(q, x, y));
    Krx3DPoint origin;
    Krx3DVector d;
    position.GetOrigin(origin);
    {
        Krx3DPoint ignored;
        position.GetPointAndDirection(ignored, d);
    }

    HevKrRefPtr<HevKrJournal> journal = GetJournal();
    // The local reference keeps a substitute journal alive while the operator uses the raw
    // pointer.
    if (!journal) journal = HevKrMakeRef<HevKrJournal>();
    HevKrTopIsoCrvOperator iso(journal.Get(), kTolerance, surfaces, origin, d, 0);
    if (!iso.Execute()) return 3;
    HevKrRefPtr<HevKrTopObject> result;
    iso.GetResult(result);
    SetResult(result);
    // A result that exists but is not valid also answers 3, and Execute then clears it.
    return result && result->IsValid() ? 0 : 3;
}
