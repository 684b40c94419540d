// Where the control-net tool puts its auxiliary handles, the frames of the
// control points, and order changes.
#include <cmath>

#include "framework/HevKrEventsCmd.h"
#include "interaction/cphandles/HevKrUI3DMeshAttrHandles.h"
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "interaction/handles/HevKrUI3DExtrapolationHandle.h"
#include "interaction/handles/HevKrUI3DOptionHandle.h"
#include "interaction/tools/HevKrUIFacades.h"

namespace {

// (a U, b V) relative to the surface's domain.
void DomainPoint(const KrxNurbsDiPar& s, double a, double b, double uv[2]) {
    uv[0] = s.GetStartU() + a * (s.GetEndU() - s.GetStartU());
    uv[1] = s.GetStartV() + b * (s.GetEndV() - s.GetStartV());
}

// Point and first derivatives, taken from the inner side at the boundaries.
void EvaluateInner(const KrxNurbsDiPar& s, const double uv[2], Krx3DPoint& p, Krx3DVector& du, Krx3DVector& dv) {
    double S[3] = {0, 0, 0};
    double Su[3] = {0, 0, 0};
    double Sv[3] = {0, 0, 0};
    s.EvaluateRaw(uv, true, true, S, Su, Sv);
    p = Krx3DPoint(S[0], S[1], S[2]);
    du = Krx3DVector(Su[0], Su[1], Su[2]);
    dv = Krx3DVector(Sv[0], Sv[1], Sv[2]);
}

Krx3DAxis AxisAt(const Krx3DPoint& origin) {
    return Krx3DAxis(origin, Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
}

Krx3DVector UnitOr(const Krx3DVector& v, const Krx3DVector& fallback) {
    const double l = v.Length();
    return l > 0.0 && std::isfinite(l) ? v * (1.0 / l) : fallback;
}

}  // namespace

void HevKrUI3DMeshTool::PlaceAuxHandles(bool drawableOnly) {
    ReadSurface();
    const HevKrRefPtr<KrxNurbsDiPar> s = m_surface;
    if (!s) {
        return;
    }
    for (const auto& h : m_extrapol) {
        if (!h) {
            return;
        }
    }
    KrxMatPlane view;
    HevKrCurrentView().GetViewPlane(view);
    struct Place {
        HevKrUI3DExtrapolationHandle* handle;
        double a;
        double b;
        bool vHandle;
        double sign;
    };
    const Place places[4] = {{m_extrapol[2].Get(), 0.4, 0.0, true, -1.0},
                             {m_extrapol[3].Get(), 0.4, 1.0, true, 1.0},
                             {m_extrapol[0].Get(), 0.0, 0.4, false, -1.0},
                             {m_extrapol[1].Get(), 1.0, 0.4, false, 1.0}};
    for (const Place& p : places) {
        double uv[2];
        DomainPoint(*s, p.a, p.b, uv);
        Krx3DPoint point;
        Krx3DVector du;
        Krx3DVector dv;
        EvaluateInner(*s, uv, point, du, dv);
        KrxMatPlane plane(point, du, dv);
        HevKrUI3DHandle::AlignPlaneToView(plane, view);
        Krx3DVector normal;
        plane.GetNormal(normal);
        const Krx3DVector& own = p.vHandle ? dv : du;
        const double angle = own.AngleTo(normal);
        if (angle < 0.2 || angle > M_PI - 0.2) {
            plane = KrxMatPlane(point, du, dv);
        }
        p.handle->SetGeometry(point, own * p.sign, drawableOnly);
        if (!drawableOnly) {
            p.handle->SetSpecialPlane(plane, false);
        }
    }
}

void HevKrUI3DMeshTool::PlaceOrderHandles() {
    ReadSurface();
    const HevKrRefPtr<KrxNurbsDiPar> s = m_surface;
    if (!s) {
        return;
    }
    const double at[4][2] = {{0.05, 0.4}, {0.4, 0.95}, {0.95, 0.4}, {0.4, 0.05}};
    m_anchorPoints.resize(4);
    for (int k : {3, 0, 1, 2}) {
        double uv[2];
        DomainPoint(*s, at[k][0], at[k][1], uv);
        s->EvaluatePointTo(uv, m_anchorPoints[static_cast<size_t>(k)]);
        HevKrUI3DToolCont* cont = k == 3 ? m_orderUCont.Get() : (k == 0 ? m_orderVCont.Get() : nullptr);
        HevKrUI3DOptionHandle* label = k == 3 ? m_orderU.Get() : (k == 0 ? m_orderV.Get() : nullptr);
        if (cont != nullptr && label != nullptr) {
            Krx3DAxis axis = AxisAt(m_anchorPoints[static_cast<size_t>(k)]);
            cont->SetFrame(axis);
            label->PlaceAt(Krx3DPoint());
        }
    }
}

void HevKrUI3DMeshTool::PlaceFixLabels() {
    if (!m_meshHandle) {
        return;
    }
    const bool flags[4][2] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (int k = 0; k < 4; ++k) {
        if (!m_fix[k] || !m_fixCont[k]) {
            continue;
        }
        Krx3DPoint middle;
        Krx3DDirection inward;
        m_meshHandle->GetBoundaryEdgeFrame(flags[k][0], flags[k][1], middle, inward);
        Krx3DAxis axis = AxisAt(middle);
        m_fixCont[k]->SetFrame(axis);
        m_fix[k]->PlaceAt(Krx3DPoint(), inward);
    }
}

void HevKrUI3DMeshTool::SetExtrapolHighlight(bool on) {
    m_extrapolHighlight = on;
    for (const auto& h : m_extrapol) {
        if (!h) {
            return;
        }
    }
    for (const auto& h : m_extrapol) {
        h->SetEnabledState(on, false);
    }
    HevKrRefPtr<HevKrUI3DToolCont> display;
    GetContainer(display);
    if (display) {
        display->Redraw();
    }
}

void HevKrUI3DMeshTool::GetBoundaryFrame(int side, Krx3DPoint& point, Krx3DVector& outward, Krx3DVector& second) {
    ReadSurface();
    const HevKrRefPtr<KrxNurbsDiPar> s = m_surface;
    if (!s || side < 0 || side > 3) {
        return;
    }
    const double at[4][2] = {{0.0, 0.4}, {0.4, 1.0}, {1.0, 0.4}, {0.4, 0.0}};
    double uv[2];
    DomainPoint(*s, at[side][0], at[side][1], uv);
    Krx3DVector du;
    Krx3DVector dv;
    EvaluateInner(*s, uv, point, du, dv);
    switch (side) {
        case 0:
            outward = -du;
            second = -dv;
            break;
        case 1:
            outward = dv;
            second = du;
            break;
        case 2:
            outward = du;
            second = dv;
            break;
        default:
            outward = -dv;
            second = -du;
            break;
    }
}

void HevKrUI3DMeshTool::ComputeNetFrames(int rows, int columns, std::vector<Krx3DVector>& tangentsU,
                                         std::vector<Krx3DVector>& tangentsV, std::vector<Krx3DVector>& normals,
                                         std::vector<double>& weights) {
    ReadSurface();
    const HevKrRefPtr<KrxNurbsDiPar> s = m_surface;
    const size_t n = static_cast<size_t>(std::max(0, rows)) * static_cast<size_t>(std::max(0, columns));
    if (s) {
        tangentsU.resize(n);
        tangentsV.resize(n);
        normals.resize(n);
        weights.resize(n);
        const KrxKnotVector& ku = s->GetKnotVectorU();
        const KrxKnotVector& kv = s->GetKnotVectorV();
        const int nU = std::min(rows, ku.GetNumberOfControlPoints());
        const int nV = std::min(columns, kv.GetNumberOfControlPoints());
        for (int i = 0; i < nU; ++i) {
            for (int j = 0; j < nV; ++j) {
                const double uv[2] = {ku.GetGrevilleAbscissa(i), kv.GetGrevilleAbscissa(j)};
                Krx3DVector du;
                Krx3DVector dv;
                Krx3DVector normal;
                s->EvaluateFirstTo(uv, du, dv);
                s->EvaluateNormal(uv, normal);
                const size_t k = static_cast<size_t>(i) * columns + j;
                tangentsU[k] = UnitOr(du, Krx3DVector(1, 0, 0));
                tangentsV[k] = UnitOr(dv, Krx3DVector(1, 0, 0));
                normals[k] = UnitOr(normal, Krx3DVector(1, 0, 0));
                weights[k] = 1.0;
            }
        }
        return;
    }
    // A joined net asks its listeners, which fill the four lists from the
    // surfaces it joins while the event runs.
    HevKrUI3DMeshDirectionData data;
    data.rowTangents = tangentsU;
    data.columnTangents = tangentsV;
    data.normals = normals;
    data.normalFactors = weights;
    m_directionRequest = &data;
    HevKrMeshRequestDirectionEvent event;
    Publish(event, 0);
    m_directionRequest = nullptr;
    tangentsU = std::move(data.rowTangents);
    tangentsV = std::move(data.columnTangents);
    normals = std::move(data.normals);
    weights = std::move(data.normalFactors);
}

void HevKrUI3DMeshTool::ComputeDirectionData(int rows, int columns, HevKrUI3DMeshDirectionData& data) {
    ComputeNetFrames(rows, columns, data.rowTangents, data.columnTangents, data.normals, data.normalFactors);
}

void HevKrUI3DMeshTool::ChangeOrder(bool inU, int newOrder) {
    ReadSurface();
    const HevKrRefPtr<KrxNurbsDiPar> s = m_surface;
    if (!s) {
        return;
    }
    m_surfaceBeforeOrderChange = HevKrMakeRef<KrxNurbsDiPar>(*s);
    const int difference = newOrder - (inU ? s->GetOrderU() : s->GetOrderV());
    if (difference != 0) {
        if (inU) {
            s->ElevateOrderU(difference);
        } else {
            s->ElevateOrderV(difference);
        }
    }
    if (m_surfaceAccess) {
        WriteSurface(*s, true);
    }
    if (m_sizeHandle) {
        m_sizeHandle->ReloadFromParameter();
    }
    if (m_meshHandle) {
        m_meshHandle->RefreshFromParameter(true, false);
    }
}
