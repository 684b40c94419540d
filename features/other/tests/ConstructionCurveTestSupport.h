// Shared pieces of the construction-curve operator tests: host curves in a
// stand-in document, the samples and end points of a result's edges, the
// messages posted, and distances measured by the kernel's own closest-point
// query on the body, apart from the operators.
#pragma once

#include "features/other/tests/ConstructionShapes.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrMessageFile.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrTopBody.h"
#include "testing/OrvaneMessageLines.h"
#include "testing/OrvaneOcctTwins.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrTopEdge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace construction_curves {

inline HevKrWString W(const char16_t* text) { return HevKrWString(text); }

// A non-rational Bezier curve through the control points.
inline ON_NurbsCurve Bezier(const std::vector<ON_3dPoint>& points) {
    const int n = static_cast<int>(points.size());
    ON_NurbsCurve c(3, false, n, n);
    for (int k = 0; k < 2 * n - 2; ++k) c.SetKnot(k, k < n - 1 ? 0.0 : 1.0);
    for (int i = 0; i < n; ++i) c.SetCV(i, points[static_cast<std::size_t>(i)]);
    return c;
}

using construction_shapes::HalfCylinder;

// The plane patch over [x0, x1] x [y0, y1] at z = 0.
inline ON_NurbsSurface PlanePatch(double x0, double x1, double y0, double y1) {
    ON_NurbsSurface s(3, false, 2, 2, 2, 2);
    for (int dir = 0; dir < 2; ++dir)
        for (int k = 0; k < 2; ++k) s.SetKnot(dir, k, static_cast<double>(k));
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) s.SetCV(i, j, ON_3dPoint(i == 0 ? x0 : x1, j == 0 ? y0 : y1, 0.0));
    return s;
}

// A plane of 100 x 100 trimmed to its part x <= 60 with a round hole of
// radius 10 at (30, 50): the face covers 6000 - 100 pi of the 10000.
inline OrvaneTestBreps::Twins TrimmedPlane() {
    OrvaneTestBreps::Description d;
    d.name = "trimmed plane";
    OrvaneTestBreps::Face f;
    f.surface = OrvaneTestBreps::Bilinear({0, 0, 0}, {100, 0, 0}, {0, 100, 0});
    f.loops.push_back(OrvaneTestBreps::DomainLoop(0.0, 0.0, 0.6, 1.0));
    OrvaneTestBreps::Loop hole;
    hole.outer = false;
    hole.trims.push_back(OrvaneTestBreps::Circle2d(0.3, 0.5, 0.1, true));
    f.loops.push_back(hole);
    d.faces.push_back(f);
    return OrvaneTestBreps::Build(d);
}

inline HevKrTopBody* AsBody(const HevKrRefPtr<HevKrTopObject>& object) {
    return dynamic_cast<HevKrTopBody*>(object.Get());
}

// n + 1 samples of every edge over its domain.
inline std::vector<Krx3DPoint> Samples(const HevKrRefPtr<HevKrTopObject>& object, int n) {
    std::vector<Krx3DPoint> out;
    HevKrTopBody* body = AsBody(object);
    if (body == nullptr) return out;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    for (const auto& edge : edges) {
        double a = 0.0, b = 0.0;
        edge->GetDomain(a, b);
        for (int i = 0; i <= n; ++i) {
            Krx3DPoint p;
            edge->Evaluate(a + (b - a) * i / n, p);
            out.push_back(p);
        }
    }
    return out;
}

inline double Distance(const Krx3DPoint& p, double x, double y, double z) {
    return (p - Krx3DPoint(x, y, z)).Length();
}

// Whether a message of the key was posted.
inline bool Posted(const char* id) {
    std::vector<HevKrRefPtr<HevKrErrorMessage>> all;
    HevKrErrorMsgHandler::Instance()->CollectMessages(0, all);
    for (const auto& message : all) {
        if (message->GetId() != nullptr && std::string(message->GetId()) == id) return true;
    }
    return false;
}

// The keys posted, in order.
inline std::vector<std::string> PostedKeys() {
    std::vector<HevKrRefPtr<HevKrErrorMessage>> all;
    HevKrErrorMsgHandler::Instance()->CollectMessages(0, all);
    std::vector<std::string> keys;
    for (const auto& message : all) {
        if (message->GetId() != nullptr) keys.emplace_back(message->GetId());
    }
    return keys;
}

inline std::filesystem::path MessagesFolder() { return orvane_test::NlsFolder(); }

// A message key of a table.
struct MessageKey {
    const char* table;
    const char* key;
};

// Every key has a text of more than 10 characters in English and in German.
inline void ExpectTextsInBothLanguages(const std::vector<MessageKey>& keys) {
    for (const char* language : {"english", "german"}) {
        SetNlsFolder(MessagesFolder() / language);
        for (const MessageKey& m : keys) {
            HevKrWString text;
            const bool found = GetNlsText(m.table, m.key, text);
            EXPECT_TRUE(found) << language << " " << m.key;
            if (found) {
                EXPECT_GT(text.GetLength(), 10) << language << " " << m.key;
            }
        }
    }
}

// The object's single surface as an OpenCASCADE B-spline.
inline Handle(Geom_BSplineSurface) ObjectSurfaceTwin(const CRhinoObject* object) {
    HevKrRefPtr<HevKrTopObject> top;
    EXPECT_TRUE(HevKrFeatureInfo::FromObject(object)->MakeTopObject(top));
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    if (auto* body = dynamic_cast<HevKrTopBody*>(top.Get())) body->GetSurfaces(surfaces);
    EXPECT_EQ(surfaces.size(), 1u);
    if (surfaces.empty()) return Handle(Geom_BSplineSurface)();
    return OrvaneOcctTwins::SurfaceTwin(*surfaces.front());
}

}  // namespace construction_curves
