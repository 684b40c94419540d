#include "features/other/RynCrvOffsetOperator.h"

#include "features/other/RynOperatorInputs.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrException.h"
#include "framework/HevKrParList.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrProjectionTopOperator.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrWireBodyUtilities.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopVertex.h"

#include <cmath>

namespace {

constexpr double kCoPositionGap = 0.001;
constexpr double kCoHalfPi = 1.5707963267948966;

HevKrWString CoW(const char16_t* text) { return HevKrWString(text); }

bool CoIsCurve(const HevKrRefPtr<HevKrTopBody>& body) { return body && body->GetDimensionKind() == 1; }

// The part of the curve between the feet of two points; empty when it
// cannot be made.
HevKrRefPtr<HevKrTopBody> CoCurvePiece(const HevKrRefPtr<HevKrTopBody>& curve, const Krx3DPoint& first,
                                     const Krx3DPoint& second, HevKrConfig* config) {
    HevKrRefPtr<HevKrTopBody> out;
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(curve.Get());
    if (!factory) return out;
    HevKrRefPtr<KrxWire> wire;
    curve->GetOrientedEdgeWire(wire);
    if (!wire) return out;
    // Cut at the first point and keep what follows, then cut that at the
    // second point and keep what precedes.
    HevKrRefPtr<KrxWire> rest;
    wire->SplitAt(first, rest, true);
    if (!rest) rest = wire;
    HevKrRefPtr<KrxWire> tail;
    rest->SplitAt(second, tail, true);
    return factory->CreateBodyFromWire(config, rest, true, 0.1, 0.001);
}

Krx3DPoint CoPointAt(const HevKrRefPtr<HevKrTopBody>& curve, double position, Krx3DVector* tangent = nullptr) {
    Krx3DPoint point;
    EvaluateAtRelativePositionOnWire(curve, position, point, tangent);
    return point;
}

}  // namespace

RynCrvOffsetOperator::RynCrvOffsetOperator() {
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

RynCrvOffsetOperator::~RynCrvOffsetOperator() {
    m_flange.Reset();
    m_offset.Reset();
}

HevKrWString RynCrvOffsetOperator::GetFeatureType() const { return CoW(u"RynXCrvOffset"); }

void RynCrvOffsetOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kTransient = 0;
    constexpr int kInput = 1;
    constexpr int kResult = 3;
    constexpr int kLength = 4;
    auto input = [&](const char16_t* name, bool mark) {
        f.AddFeatureInput(list, CoW(name), kInput, false, false, mark, true);
    };
    auto boolean = [&](const char16_t* name, int persist, bool mark, bool second = true) {
        f.AddBoolParameter(list, CoW(name), persist, false, 0, second, mark, true);
    };
    auto real = [&](const char16_t* name, double value, int persist, int unit, bool mark, bool second = true) {
        f.AddDoubleParameter(list, CoW(name), persist, value, unit, second, mark, true);
    };
    auto integer = [&](const char16_t* name, int value, bool mark) {
        f.AddIntParameter(list, CoW(name), kInput, value, 0, true, mark, true);
    };
    input(u"InputCurve", false);
    input(u"Support", false);
    input(u"ReferencePoint1", true);
    input(u"ReferencePoint2", true);
    real(u"OffsetValue1", 1.0, kInput, kLength, true);
    real(u"OffsetValue2", 1.0, kInput, kLength, true);
    real(u"StartParameter", 0.0, kInput, 0, true);
    real(u"EndParameter", 1.0, kInput, 0, true);
    f.AddBoundPointDirectionValueParameter(list, CoW(u"OffsetPos1Tool"), kInput, true);
    f.AddBoundPointDirectionValueParameter(list, CoW(u"OffsetPos2Tool"), kInput, true);
    boolean(u"OtherSide", kTransient, false);
    boolean(u"ToggleSide", kInput, false);
    boolean(u"Approximate", kInput, false);
    real(u"Deviation", 0.0, kResult, 0, false);
    real(u"SurfaceDeviation", 0.0, kResult, 0, true, false);
    integer(u"ParallelMode", 0, false);
    integer(u"ParallelCornerType", 0, false);
    boolean(u"UseTolerance", kInput, true, false);
    integer(u"ApproxOrder", 6, true);
    real(u"ApproxTolerance", 0.01, kInput, 0, true);
    real(u"MinimumWidth", 1.0, kInput, 0, true);
    boolean(u"Extrapolation", kInput, true);
    integer(u"LawType", 1, true);
    f.AddAxisParameter(list, CoW(u"InputDirection"), kInput, Krx3DPoint(0, 0, 0), Krx3DDirection(0, 0, 1));
    boolean(u"SurfaceNormal", kInput, false);
}

void RynCrvOffsetOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

bool RynCrvOffsetOperator::HasRequiredInputs() {
    if (ryn_inputs::InputCount(*this, u"InputCurve") == 0) return false;
    if (ryn_inputs::InputCount(*this, u"Support") > 0) return true;
    Krx3DPoint point;
    Krx3DVector direction(0, 0, 0);
    HevKrParValueAccess(GetParameterList(), CoW(u"InputDirection")).GetPointAndDirection(point, direction);
    return direction.Length() > 0.0;
}

void RynCrvOffsetOperator::MapLawType(int lawType, int& flangeLawType, bool& lawFlag) {
    lawFlag = false;
    if (lawType == 3 || lawType == 4) {
        flangeLawType = 3;
        lawFlag = lawType == 3;
    } else if (lawType == 2 || lawType == 5) {
        flangeLawType = 4;
    } else {
        flangeLawType = 2;
    }
}

// ------------------------------------------------------------ services

void RynCrvOffsetOperator::ComputeCurvePlaneNormal(Krx3DPoint& point, Krx3DVector& vector) {
    HevKrRefPtr<HevKrTopBody> curve = ryn_inputs::InputBody(*this, u"InputCurve");
    if (!CoIsCurve(curve)) return;
    Krx3DPoint start, end;
    curve->GetEndPoints(start, end);
    const Krx3DPoint middle = CoPointAt(curve, 0.5);
    if ((end - start).Length() < 0.001) end = CoPointAt(curve, 0.9);
    const KrxMatPlane plane(middle, start, end);
    point = middle;
    plane.GetNormal(vector);
}

bool RynCrvOffsetOperator::GetCurvePosition(const Krx3DPoint& point, double& position) {
    HevKrRefPtr<HevKrTopBody> curve = ryn_inputs::InputBody(*this, u"InputCurve");
    if (!CoIsCurve(curve)) return false;
    GetRelativePositionOnWire(point, curve, position);
    return true;
}

bool RynCrvOffsetOperator::UpdateFromReferencePoints(double& offset1, double& offset2, bool copy) {
    HevKrParList* list = GetParameterList();
    HevKrRefPtr<HevKrTopBody> curve = ryn_inputs::InputBody(*this, u"InputCurve");
    HevKrRefPtr<HevKrTopBody> support = ryn_inputs::InputBody(*this, u"Support");
    HevKrRefPtr<HevKrTopBody> r1 = ryn_inputs::InputBody(*this, u"ReferencePoint1");
    HevKrRefPtr<HevKrTopBody> r2 = ryn_inputs::InputBody(*this, u"ReferencePoint2");
    if (list == nullptr || !CoIsCurve(curve) || (!r1 && !r2)) return false;
    Krx3DPoint t1, t2;
    HevKrParValueAccess(list, CoW(u"OffsetPos1Tool")).GetPoint(t1);
    HevKrParValueAccess(list, CoW(u"OffsetPos2Tool")).GetPoint(t2);
    if (!copy && (!r1 || !r2)) copy = true;

    auto vertexOf = [](const HevKrRefPtr<HevKrTopBody>& body, Krx3DPoint& point) {
        std::vector<HevKrRefPtr<HevKrTopCell>> vertices;
        if (body) body->GetVertices(vertices);
        if (vertices.size() != 1) return false;
        auto* vertex = dynamic_cast<HevKrTopVertex*>(vertices.front().Get());
        if (vertex == nullptr) return false;
        vertex->GetPoint(point);
        return true;
    };
    Krx3DPoint v1, v2, f1, f2;
    const bool has1 = vertexOf(r1, v1);
    const bool has2 = vertexOf(r2, v2);
    // The offset at one reference point; with both points set, its foot on
    // the curve becomes that end's tool position and parameter, otherwise
    // a copied offset holds at the other end too.
    auto measureEnd = [&](Krx3DPoint& vertex, Krx3DPoint& foot, bool otherSet, const char16_t* toolKey,
                          const char16_t* parameterKey, double& own, double& other) {
        if (m_offset) own = m_offset->MeasureOffset(curve, support, vertex, foot);
        if (otherSet) {
            HevKrParValueAccess(list, CoW(toolKey)).SetPoint(foot);
            double position = 0.0;
            GetRelativePositionOnWire(foot, curve, position);
            list->SetDouble(CoW(parameterKey), position);
        } else if (copy) {
            other = own;
        }
    };
    if (has1) measureEnd(v1, f1, bool(r2), u"OffsetPos1Tool", u"StartParameter", offset1, offset2);
    if (has2) measureEnd(v2, f2, bool(r1), u"OffsetPos2Tool", u"EndParameter", offset2, offset1);
    if (!support) {
        const Krx3DVector u = (t2 - t1).Length() > 0.001 ? t2 - t1 : Krx3DVector(1, 0, 0);
        const Krx3DPoint& p = has1 ? v1 : v2;
        const Krx3DPoint& f = has1 ? f1 : f2;
        const Krx3DVector w = (p - f).Length() > 0.001 ? p - f : Krx3DVector(0, 1, 0);
        const Krx3DVector direction = list->GetBool(CoW(u"SurfaceNormal")) ? w : u.Cross(w);
        HevKrParValueAccess access(list, CoW(u"InputDirection"));
        Krx3DPoint origin;
        Krx3DVector old;
        access.GetPointAndDirection(origin, old);
        access.SetAxis(origin, direction);
    }
    list->SetDouble(CoW(u"OffsetValue1"), offset1);
    list->SetDouble(CoW(u"OffsetValue2"), offset2);
    return has1 && has2 && r1 && r2;
}

bool RynCrvOffsetOperator::GetEndFrames(Krx3DPoint& startPoint, Krx3DVector& startDirection, Krx3DPoint& endPoint,
                                        Krx3DVector& endDirection) {
    HevKrParList* list = GetParameterList();
    HevKrRefPtr<HevKrTopBody> curve = ryn_inputs::InputBody(*this, u"InputCurve");
    if (list == nullptr || !CoIsCurve(curve)) return false;
    Krx3DPoint origin;
    Krx3DVector n(0, 0, 1);
    HevKrParValueAccess(list, CoW(u"InputDirection")).GetPointAndDirection(origin, n);
    HevKrRefPtr<HevKrTopBody> support = ryn_inputs::InputBody(*this, u"Support");
    const bool plane = !support;
    if (plane) {
        HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(curve.Get());
        if (factory) support = factory->CreateBodyFromPlane(KrxMatPlane(origin, n));
    }
    Krx3DVector t1, t2;
    const Krx3DPoint p1 = CoPointAt(curve, list->GetDouble(CoW(u"StartParameter")), &t1);
    const Krx3DPoint p2 = CoPointAt(curve, list->GetDouble(CoW(u"EndParameter")), &t2);
    Krx3DVector d1, d2;
    if (!plane) {
        Krx3DVector m1(0, 0, 1), m2(0, 0, 1);
        support->ClosestPoint(p1, nullptr, &m1, 0.0);
        support->ClosestPoint(p2, nullptr, &m2, 0.0);
        if (list->GetBool(CoW(u"SurfaceNormal"))) {
            d1 = m1;
            d2 = m2;
        } else {
            d1 = m1.Cross(t1);
            d2 = m2.Cross(t2);
        }
    } else {
        Krx3DVector c = p2 - p1;
        if (c.Dot(t1) < 0.0) c = c * -1.0;
        const Krx3DVector g = c.Cross(n);
        d1 = g.Cross(t1);
        d2 = g.Cross(t2);
    }
    d1.Normalize();
    d2.Normalize();
    startPoint = p1;
    startDirection = d1;
    endPoint = p2;
    endDirection = d2;
    return true;
}

// ------------------------------------------------------------ build steps

HevKrRefPtr<HevKrTopBody> RynCrvOffsetOperator::GetActiveInputCurve() {
    HevKrRefPtr<HevKrTopBody> curve = ryn_inputs::InputBody(*this, u"InputCurve");
    // Only a curve can be offset: a mesh, a surface or a point gives none.
    if (!CoIsCurve(curve)) return HevKrRefPtr<HevKrTopBody>();
    const HevKrParList* list = GetParameterList();
    const double s = list->GetDouble(CoW(u"StartParameter"));
    const double e = list->GetDouble(CoW(u"EndParameter"));
    m_pieceStart = 0.0;
    m_pieceEnd = 1.0;
    if (s > kCoPositionGap || e < 1.0 - kCoPositionGap) {
        HevKrRefPtr<HevKrTopBody> piece = CoCurvePiece(curve, CoPointAt(curve, s), CoPointAt(curve, e), GetConfig().Get());
        if (piece) {
            curve = piece;
            m_pieceStart = s;
            m_pieceEnd = e;
        }
    }
    return curve;
}

bool RynCrvOffsetOperator::BuildLaw(const HevKrRefPtr<HevKrTopBody>& curve, std::vector<double>& positions,
                                    std::vector<double>& lengths, bool copy) {
    positions.clear();
    lengths.clear();
    HevKrParList* list = GetParameterList();
    double length1 = list->GetDouble(CoW(u"OffsetValue1"));
    double length2 = list->GetDouble(CoW(u"OffsetValue2"));
    const bool moved = UpdateFromReferencePoints(length1, length2, copy);
    if (list->GetBool(CoW(u"ToggleSide"))) {
        length1 = -length1;
        length2 = -length2;
    }
    double s = list->GetDouble(CoW(u"StartParameter"));
    double e = list->GetDouble(CoW(u"EndParameter"));
    HevKrParValueAccess tool1(list, CoW(u"OffsetPos1Tool"));
    HevKrParValueAccess tool2(list, CoW(u"OffsetPos2Tool"));
    if (tool1.IsValid() && !tool1.GetValue()->IsUnbound()) {
        Krx3DPoint p;
        tool1.GetPoint(p);
        GetRelativePositionOnWire(p, curve, s);
    }
    if (tool2.IsValid() && !tool2.GetValue()->IsUnbound()) {
        Krx3DPoint p;
        tool2.GetPoint(p);
        GetRelativePositionOnWire(p, curve, e);
    }
    if (s < e - kCoPositionGap) {
        // Positions read from the whole curve are measured again on the
        // piece that is offset: the flange would otherwise cut the piece a
        // second time by the whole curve's fractions.
        const double span = m_pieceEnd - m_pieceStart;
        if (span > kCoPositionGap && (m_pieceStart > 0.0 || m_pieceEnd < 1.0)) {
            if (!tool1.IsValid() || tool1.GetValue()->IsUnbound()) s = (s - m_pieceStart) / span;
            if (!tool2.IsValid() || tool2.GetValue()->IsUnbound()) e = (e - m_pieceStart) / span;
        }
        positions = {s, e};
        lengths = {length1, length2};
        return moved;
    }
    PostErrorMessage("ToolSortingViolated", kMessageTable, 3);
    return false;
}

int RynCrvOffsetOperator::Execute(int mode) {
    // The cell is emptied first: the answer below reads it, and a failed
    // build must not pass an earlier offset off as its own.
    SetResult(HevKrRefPtr<HevKrTopObject>());
    HevKrParList* list = GetParameterList();
    if (list == nullptr) return 3;
    if (mode == 1) {
        if (HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance()) display->Clear(true, false);
    }
    HevKrRefPtr<HevKrTopBody> curve = GetActiveInputCurve();
    if (!curve) return 3;

    m_offset.Reset();
    m_flange.Reset();
    CreateTopOffsetCrvOperator(m_offset, GetConfig().Get());
    CreateTopFlangeOperator(m_flange, GetConfig());

    const bool extrapolate = list->GetBool(CoW(u"Extrapolation"));
    const bool alongNormal = list->GetBool(CoW(u"SurfaceNormal"));
    HevKrRefPtr<HevKrTopBody> support = ryn_inputs::InputBody(*this, u"Support");
    // A support must be a surface; a curve, point or mesh is none.
    if (support && support->GetDimensionKind() != 2) return 3;

    std::vector<double> positions, lengths;
    if (BuildLaw(curve, positions, lengths, mode == 3)) {
        HevKrRefPtr<HevKrTopBody> moved = GetActiveInputCurve();
        if (moved) curve = moved;
    }
    // Lengths that are not finite numbers make no flange.
    for (double length : lengths) {
        if (!std::isfinite(length)) return 3;
    }

    const int lawType = list->GetInt(CoW(u"LawType"));
    const int order = list->GetInt(CoW(u"ApproxOrder"));
    const double tolerance = list->GetDouble(CoW(u"ApproxTolerance"));
    Krx3DPoint origin(0, 0, 0);
    Krx3DVector normal(0, 0, 1);
    // With a support the flange follows the support; without one it leaves
    // the curve along the direction of "InputDirection" through its point.
    if (!support) HevKrParValueAccess(list, CoW(u"InputDirection")).GetPointAndDirection(origin, normal);
    if (!m_flange || positions.empty()) return 3;

    m_flange->SetInputs(HevKrRefPtr<HevKrTopObject>(curve.Get()), HevKrRefPtr<HevKrTopObject>(support.Get()),
                        HevKrRefPtr<HevKrTopObject>(), GetJournal());
    const double angle = support && !alongNormal ? kCoHalfPi : 0.0;
    int flangeLawType = 2;
    bool lawFlag = false;
    MapLawType(lawType, flangeLawType, lawFlag);
    m_flange->SetConfiguration(GetConfig());
    m_flange->SetLaws(positions, lengths, {angle, angle});
    m_flange->SetApproximation(order, 0, tolerance, 0.001, 0, 0.1, 0.00872664626, 0.0872664626, 1, 0, 0, true);
    m_flange->SetFlangeParameters(tolerance, tolerance, flangeLawType, lawFlag, normal, origin, true, 1, 0, 0, 0, 0, 0,
                                  0, 1, false, 0.6, true);
    // The offset is the flange's free edge, so that edge must keep to the
    // law's lengths within the fit tolerance. The flange's normal smoothing
    // (on unless switched off) evens out the flange's direction by smoothing
    // the free row in one solve, unchecked against the tolerance: on a
    // circle it pushes the edge out by about 2.3 % of its radius between
    // the sections.
    m_flange->SetNormalSmoothingFactor(0.0);
    HevKrRefPtr<HevKrTopObject> flange;
    m_flange->Run(flange);
    if (auto* flangeBody = dynamic_cast<HevKrTopBody*>(flange.Get())) {
        HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(curve.Get());
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        flangeBody->GetFaces(faces);
        TopObjectList pieces;
        for (const auto& face : faces) {
            HevKrRefPtr<KrxNurbsDiPar> surface;
            if (!factory || !face || !face->GetSurface(surface, true) || !surface) continue;
            HevKrRefPtr<KrxCurve> edge = HevKrRefPtr<KrxCurve>::Adopt(surface->GetBoundaryCurve(2));
            if (!edge) continue;
            HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromCurve(GetConfig().Get(), edge, false);
            if (body) pieces.emplace_back(body.Get());
        }
        if (pieces.size() == 1) {
            SetResult(pieces.front());
        } else if (!pieces.empty()) {
            HevKrTopAssembleOperator assemble(pieces, GetJournal().Get());
            assemble.Execute();
            HevKrRefPtr<HevKrTopObject> joined;
            int count = 0;
            assemble.GetResultInfo(joined, count);
            SetResult(joined);
        }
    }

    if (GetResult() && support && !alongNormal) {
        HevKrRefPtr<HevKrProjectionTopOperator> projection;
        CreateProjectionTopOperator(projection, GetConfig().Get());
        if (projection) {
            projection->SetInput(GetResult().Get(), support.Get(), GetJournal().Get());
            projection->SetProjectionMode(true, true, Krx3DDirection(1, 0, 0), false, 0, order, true);
            projection->SetExtrapolation(extrapolate, 0.25);
            projection->SetDisplayTangentDeviation(false, false);
            HevKrRefPtr<HevKrTopObject> projected;
            try {
                projection->Run(projected);
            } catch (const HevKrException&) {
                projected.Reset();
            }
            if (projected && projected->IsValid()) SetResult(projected);
        }
    }
    list->SetDouble(CoW(u"Deviation"), 0.0);
    list->SetDouble(CoW(u"SurfaceDeviation"), 0.0);
    return GetResult() ? 0 : 3;
}
