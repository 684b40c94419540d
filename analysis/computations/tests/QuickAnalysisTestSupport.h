// Shared helpers of the quick-analysis tests: faces and curve bodies built
// from B-spline descriptions (with their OpenCASCADE twins), the elements of
// the temporary display container, and option lists of any kind.
#pragma once

#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"

namespace QuickTest {

template <class T>
std::vector<HevKrRefPtr<T>> Elements() {
    std::vector<HevKrRefPtr<T>> out;
    HevKrTmpDataContainer* c = HevKrTmpDataContainer::GetInstance();
    for (int i = 0; i < c->GetElementCount(); ++i) {
        HevKrRefPtr<HevKrTmpDataElement> e;
        c->GetElement(i, e);
        HevKrRefPtr<T> t(e);
        if (t) {
            out.push_back(t);
        }
    }
    return out;
}

inline bool Finite(const Krx3DPoint& p) {
    return std::isfinite(p.GetX()) && std::isfinite(p.GetY()) && std::isfinite(p.GetZ());
}
inline bool Finite(const Krx3DVector& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// Every coordinate, direction and number of every element in the container
// is a finite number.
inline bool AllElementsFinite() {
    for (const auto& a : Elements<HevKrTmpDataArrow>()) {
        if (!Finite(a->GetPoint()) || !Finite(a->GetDirection()) || !std::isfinite(a->GetLength())) return false;
    }
    for (const auto& t : Elements<HevKrTmpDataText>()) {
        double number = 0.0;
        int digits = 0;
        t->GetNumber(number, digits);
        if (!Finite(t->GetPosition()) || !Finite(t->GetDirection()) || !std::isfinite(number)) return false;
    }
    for (const auto& l : Elements<HevKrTmpDataPolyLine>()) {
        std::vector<double> c;
        l->GetCoordinates(c);
        for (double x : c) {
            if (!std::isfinite(x)) return false;
        }
        if (!std::isfinite(l->GetFactor())) return false;
    }
    return true;
}

// A clamped B-spline description with uniform interior knots 1, 2, ...:
// `pole(i, j)` gives the control point (i along U, j along V).
inline OrvaneTestBreps::Surface ClampedSurface(int degreeU, int spansU, int degreeV, int spansV,
                                               const std::function<std::array<double, 3>(int, int)>& pole) {
    OrvaneTestBreps::Surface s;
    s.degreeU = degreeU;
    s.degreeV = degreeV;
    auto knots = [](int degree, int spans) {
        std::vector<double> k(static_cast<std::size_t>(degree + 1), 0.0);
        for (int i = 1; i < spans; ++i) k.push_back(i);
        k.insert(k.end(), static_cast<std::size_t>(degree + 1), static_cast<double>(spans));
        return k;
    };
    s.knotsU = knots(degreeU, spansU);
    s.knotsV = knots(degreeV, spansV);
    s.countU = degreeU + spansU;
    s.countV = degreeV + spansV;
    for (int i = 0; i < s.countU; ++i) {
        for (int j = 0; j < s.countV; ++j) s.poles.push_back(pole(i, j));
    }
    return s;
}

// The description's surface as an OpenCASCADE surface, built from the
// description itself (flat knots folded into knots and multiplicities).
inline Handle(Geom_BSplineSurface) PeerSurface(const OrvaneTestBreps::Surface& s) {
    auto fold = [](const std::vector<double>& flat, std::vector<double>& knots, std::vector<int>& mults) {
        for (double k : flat) {
            if (!knots.empty() && k == knots.back()) {
                ++mults.back();
            } else {
                knots.push_back(k);
                mults.push_back(1);
            }
        }
    };
    std::vector<double> ku, kv;
    std::vector<int> mu, mv;
    fold(s.knotsU, ku, mu);
    fold(s.knotsV, kv, mv);
    TColgp_Array2OfPnt poles(1, s.countU, 1, s.countV);
    TColStd_Array2OfReal weights(1, s.countU, 1, s.countV);
    for (int i = 0; i < s.countU; ++i) {
        for (int j = 0; j < s.countV; ++j) {
            const std::size_t k = static_cast<std::size_t>(i * s.countV + j);
            poles.SetValue(i + 1, j + 1, gp_Pnt(s.poles[k][0], s.poles[k][1], s.poles[k][2]));
            weights.SetValue(i + 1, j + 1, s.weights.empty() ? 1.0 : s.weights[k]);
        }
    }
    TColStd_Array1OfReal tu(1, static_cast<int>(ku.size())), tv(1, static_cast<int>(kv.size()));
    TColStd_Array1OfInteger nu(1, static_cast<int>(ku.size())), nv(1, static_cast<int>(kv.size()));
    for (std::size_t i = 0; i < ku.size(); ++i) {
        tu.SetValue(static_cast<int>(i) + 1, ku[i]);
        nu.SetValue(static_cast<int>(i) + 1, mu[i]);
    }
    for (std::size_t i = 0; i < kv.size(); ++i) {
        tv.SetValue(static_cast<int>(i) + 1, kv[i]);
        nv.SetValue(static_cast<int>(i) + 1, mv[i]);
    }
    if (s.weights.empty()) {
        return new Geom_BSplineSurface(poles, tu, tv, nu, nv, s.degreeU, s.degreeV);
    }
    return new Geom_BSplineSurface(poles, weights, tu, tv, nu, nv, s.degreeU, s.degreeV);
}

struct FaceBody {
    OrvaneTestBreps::Twins twins;
    HevKrRefPtr<HevKrTopBody> body;
    Handle(Geom_BSplineSurface) peer;  // the face's surface on the OpenCASCADE side
};

// One face on the surface, bounded by the loop (its whole domain when none).
inline FaceBody MakeFaceBody(const OrvaneTestBreps::Surface& surface, const OrvaneTestBreps::Loop* loop = nullptr) {
    OrvaneTestBreps::Face f;
    f.surface = surface;
    if (loop != nullptr) {
        f.loops = {*loop};
    } else {
        f.loops = {OrvaneTestBreps::DomainLoop(surface.knotsU.front(), surface.knotsV.front(), surface.knotsU.back(),
                                               surface.knotsV.back())};
    }
    OrvaneTestBreps::Description d;
    d.name = "quick";
    d.faces = {f};
    FaceBody out;
    out.twins = OrvaneTestBreps::Build(d);
    out.peer = PeerSurface(surface);
    out.body = MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(out.twins.brep.release()));
    return out;
}

// An untrimmed face built on the host side only (for surfaces OpenCASCADE
// would refuse, such as broken control points).
// `edit` may change the face's surface afterwards (the brep refuses to
// build on a surface that does not evaluate to finite numbers).
inline HevKrRefPtr<HevKrTopBody> HostOnlyFaceBody(const ON_Surface& surface,
                                                 const std::function<void(ON_Surface&)>& edit = {}) {
    auto brep = std::make_unique<ON_Brep>();
    if (brep->NewFace(surface) == nullptr) return {};
    brep->SetTolerancesBoxesAndFlags();
    if (edit) edit(*brep->m_S[0]);
    return MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(brep.release()));
}

// A host NURBS surface from a description (knots as OpenCASCADE counts them).
inline ON_NurbsSurface HostSurface(const OrvaneTestBreps::Surface& s) {
    const bool rational = !s.weights.empty();
    ON_NurbsSurface n(3, rational, s.degreeU + 1, s.degreeV + 1, s.countU, s.countV);
    for (std::size_t k = 1; k + 1 < s.knotsU.size(); ++k) n.SetKnot(0, static_cast<int>(k - 1), s.knotsU[k]);
    for (std::size_t k = 1; k + 1 < s.knotsV.size(); ++k) n.SetKnot(1, static_cast<int>(k - 1), s.knotsV[k]);
    for (int i = 0; i < s.countU; ++i) {
        for (int j = 0; j < s.countV; ++j) {
            const std::array<double, 3>& p = s.poles[static_cast<std::size_t>(i * s.countV + j)];
            const double w = rational ? s.weights[static_cast<std::size_t>(i * s.countV + j)] : 1.0;
            if (rational) {
                n.SetCV(i, j, ON_4dPoint(p[0] * w, p[1] * w, p[2] * w, w));
            } else {
                n.SetCV(i, j, ON_3dPoint(p[0], p[1], p[2]));
            }
        }
    }
    return n;
}

// A body holding one host curve (taken over).
inline HevKrRefPtr<HevKrTopBody> CurveBody(ON_Curve* curve) {
    return MakeBodyFromGeometry(GeometryRef<ON_Object>::Owning(curve));
}

// A clamped non-rational 3-D NURBS curve of the degree through the poles
// with uniform interior knots 1, 2, ...
inline ON_NurbsCurve* HostCurve(int degree, const std::vector<ON_3dPoint>& poles) {
    auto* c = new ON_NurbsCurve(3, false, degree + 1, static_cast<int>(poles.size()));
    const int spans = static_cast<int>(poles.size()) - degree;
    int k = 0;
    for (int i = 0; i < degree; ++i) c->SetKnot(k++, 0.0);
    for (int i = 1; i < spans; ++i) c->SetKnot(k++, i);
    for (int i = 0; i < degree; ++i) c->SetKnot(k++, spans);
    for (std::size_t i = 0; i < poles.size(); ++i) c->SetCV(static_cast<int>(i), poles[i]);
    return c;
}

// Options for one analysis: a fresh options tree with its kinds and
// defaults, changed by key.
struct QuickOptions {
    HevKrRefPtr<HevKrGlobalOptions> tree = HevKrMakeRef<HevKrGlobalOptions>();
    HevKrRefPtr<HevKrParList> root = tree->GetRootList();
    void Bool(const char16_t* key, bool v) { tree->GetOption(HevKrWString(key))->SetBool(v); }
    void Int(const char16_t* key, int v) { tree->GetOption(HevKrWString(key))->SetInt(v); }
    void Double(const char16_t* key, double v) { tree->GetOption(HevKrWString(key))->SetDouble(v); }
    void Doubles(const char16_t* key, const std::vector<double>& v) {
        tree->GetOption(HevKrWString(key))->SetDoubles(v);
    }
    void Ints(const char16_t* key, const std::vector<std::int32_t>& v) {
        tree->GetOption(HevKrWString(key))->SetInts(v);
    }
};

// A flat list of values of chosen kinds (for options of the wrong kind).
struct LooseOptions {
    HevKrRefPtr<HevKrParList> list = HevKrMakeRef<HevKrParList>(HevKrWString(u"Options"));
    HevKrParValue& Add(const char16_t* key, HevKrParKind kind) {
        HevKrRefPtr<HevKrParValue> v = HevKrMakeRef<HevKrParValue>(HevKrWString(key), kind);
        list->AddParameter(v);
        return *v;
    }
};

}  // namespace QuickTest
