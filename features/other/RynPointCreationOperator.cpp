#include "features/other/RynPointCreationOperator.h"

#include "features/other/RynCreationSupport.h"
#include "framework/HevKrParList.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/features/HevKrParFactory.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <algorithm>
#include <cmath>

namespace {

// What the picked object gave: nothing (the coordinates count), a point, or
// values that make no point (a distance that is not a number).
enum class PointSource { none, input, refused };

}  // namespace

RynPointCreationOperator::RynPointCreationOperator() {
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

RynPointCreationOperator::~RynPointCreationOperator() = default;

HevKrWString RynPointCreationOperator::GetFeatureType() const { return HevKrWString(u"HevKrXPointCreation"); }

void RynPointCreationOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kInput = 1;
    constexpr int kResult = 2;
    constexpr int kLength = 4;
    f.AddFeatureInput(list, u"Input", kResult, false, false, false, true);
    f.AddIntParameter(list, u"Type", kInput, 0, 0, true, false, true);
    f.AddDoubleParameter(list, u"CoordinateX", kInput, 0.0, kLength, true, false, true);
    f.AddDoubleParameter(list, u"CoordinateY", kInput, 0.0, kLength, true, false, true);
    f.AddDoubleParameter(list, u"CoordinateZ", kInput, 0.0, kLength, true, false, true);
    f.AddBoolParameter(list, u"Distance", kInput, false, 0, true, false, true);
    f.AddDoubleParameter(list, u"DistanceValue", kInput, 0.0, 0, true, false, true);
    f.AddIntParameter(list, u"DistanceUnit", kInput, 0, 0, true, false, true);
    f.AddBoolParameter(list, u"VMax", kInput, false, 0, true, false, true);
}

void RynPointCreationOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

HevKrFeatureInput* RynPointCreationOperator::FindInput(const char16_t* name) const {
    return RynCreation::FindInput(*this, name);
}

bool RynPointCreationOperator::PointOnCurve(const HevKrTopBody& body, int type, Krx3DPoint& out) const {
    const HevKrParList* list = GetParameterList();
    const bool byDistance = list != nullptr && list->GetBool(HevKrWString(u"Distance"));
    if (type == 3 || byDistance) {
        HevKrRefPtr<KrxWire> wire;
        body.GetOrientedEdgeWire(wire);
        if (!wire || !wire->BuildFullParametrisation(false, true)) return false;
        const double g = wire->GetEndParameter();
        double t = 0.5 * g;
        if (type != 3) {
            const double v = list->GetDouble(HevKrWString(u"DistanceValue"));
            if (!std::isfinite(v)) {
                // No point to fall back on either: the build refuses it.
                const double nan = std::nan("");
                out = Krx3DPoint(nan, nan, nan);
                return true;
            }
            const double h = list->GetInt(HevKrWString(u"DistanceUnit")) != 0 ? v * g / 100.0 : std::min(v, g);
            // Beyond either end the point stays at that end: the extension
            // of the wire is not the curve.
            const double inside = std::max(0.0, std::min(h, g));
            t = type == 2 ? inside : g - inside;
        }
        double xyz[3] = {0.0, 0.0, 0.0};
        wire->Evaluate(t, xyz);
        out = Krx3DPoint(xyz[0], xyz[1], xyz[2]);
        return true;
    }
    Krx3DPoint start;
    Krx3DPoint end;
    body.GetEndPoints(start, end);
    out = type == 2 ? start : end;
    return true;
}

bool RynPointCreationOperator::PointOnSurface(const HevKrTopBody& body, int type, const Krx3DPoint& pick,
                                              Krx3DPoint& out) const {
    if (type == 3) {
        Krx3DVector normal;
        out = pick;
        body.GetMidPoint(out, normal);
        return true;
    }
    HevKrRefPtr<HevKrTopFace> face;
    if (body.ClosestFace(pick, face) < 0.0 || !face) return false;
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (!face->GetSurface(surface, true) || !surface) return false;
    double u0, u1, v0, v1;
    surface->GetDomain(u0, u1, v0, v1);
    const HevKrParList* list = GetParameterList();
    const bool vMax = list != nullptr && list->GetBool(HevKrWString(u"VMax"));
    const double uv[2] = {type == 2 ? u0 : u1, vMax ? v1 : v0};
    surface->EvaluatePointTo(uv, out);
    return true;
}

bool RynPointCreationOperator::PointFromInput(Krx3DPoint& out) {
    HevKrFeatureInput* input = FindInput(u"Input");
    if (input == nullptr || input->GetBRepAccessCount() == 0) return false;
    // A feature read back from a document has no pick point (the document
    // keeps none): what the object gives by itself (a point object's
    // location, a curve's start, middle or end) is still found from it, so
    // that the point keeps following its input; anything that needs the
    // pick falls back on the coordinates the first build wrote back.
    Krx3DPoint pick;
    const bool picked = input->GetPickPoint(pick, 0);
    HevKrRefPtr<HevKrTopObject> object = RynCreation::InputTopObject(GetConfig().Get(), input);
    const HevKrTopBody* body = RynCreation::AsBody(object);
    if (body == nullptr || body->IsMesh()) {
        out = pick;
        return picked;
    }
    const int kind = body->GetDimensionKind();
    if (kind == 0) return RynCreation::FirstVertexLocation(*body, out);
    const HevKrParList* list = GetParameterList();
    const int type = list != nullptr ? list->GetInt(HevKrWString(u"Type")) : 0;
    if (!picked && !(kind == 1 && type >= 2 && type <= 4)) return false;
    switch (type) {
        case 1: {
            Krx3DPoint foot;
            if (body->ClosestPoint(pick, &foot, nullptr, 0.0) < 0.0) return false;
            out = foot;
            return true;
        }
        case 2:
        case 3:
        case 4:
            if (kind == 1) return PointOnCurve(*body, type, out);
            if (kind == 2) return PointOnSurface(*body, type, pick, out);
            out = pick;
            return true;
        default:
            out = pick;
            return true;
    }
}

int RynPointCreationOperator::Execute(int /*mode*/) {
    SetResult(HevKrRefPtr<HevKrTopObject>());
    HevKrParList* list = GetParameterList();
    if (list == nullptr) return 3;
    const HevKrFeatureInput* input = FindInput(u"Input");
    const bool picked = input != nullptr && input->GetBRepAccessCount() > 0;
    Krx3DPoint point;
    const bool fromInput = picked && PointFromInput(point);
    if (fromInput) {
        // A point the input cannot give as numbers (a distance that is not
        // a number) makes no point and leaves the coordinates as they were.
        if (!RynCreation::IsFinite(point)) return 3;
        list->SetDouble(HevKrWString(u"CoordinateX"), point.GetX());
        list->SetDouble(HevKrWString(u"CoordinateY"), point.GetY());
        list->SetDouble(HevKrWString(u"CoordinateZ"), point.GetZ());
    } else {
        point = Krx3DPoint(list->GetDouble(HevKrWString(u"CoordinateX")), list->GetDouble(HevKrWString(u"CoordinateY")),
                           list->GetDouble(HevKrWString(u"CoordinateZ")));
        if (!RynCreation::IsFinite(point)) return 3;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    if (!factory) return 3;
    HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromPoint(GetConfig().Get(), point);
    if (!body) return 3;
    SetResult(HevKrRefPtr<HevKrTopObject>(body.Get()));
    return 0;
}
