// Shared pieces of the construction-curve operator tests: host curves in a
// stand-in document, the samples and end points of a result's edges, the
// messages posted, and distances measured by the kernel's own closest-point
// query on the body, apart from the operators.
#pragma once

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "topology/HevKrTopBody.h"
#include "testing/OrvaneMessageLines.h"
#include "topology/HevKrTopEdge.h"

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

}  // namespace construction_curves
