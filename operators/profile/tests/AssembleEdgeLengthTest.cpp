// Whether a joined edge is longer than the bound the face orientation takes into
// account: over a table of lines, circular arcs (exact, rational) and a bowed cubic,
// some longer than the bound by far or by a thousandth, some shorter by as little,
// arcs whose chord is below the bound while the arc is above it, and a whole
// circle whose ends meet: the answer is the closed-form length's (and the
// measured length's) against the bound.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "operators/profile/HevKrTopAssembleOperatorImpl.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_arc.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"

namespace assemble_edge_length {

struct EdgeLengthCase {
    std::string name;
    std::function<std::unique_ptr<ON_NurbsCurve>()> curve;
    double length;  // closed form
};

std::unique_ptr<ON_NurbsCurve> LengthLine(const ON_3dPoint& a, const ON_3dPoint& b) {
    auto c = std::make_unique<ON_NurbsCurve>(3, false, 2, 2);
    c->SetCV(0, a);
    c->SetCV(1, b);
    c->MakeClampedUniformKnotVector(1.0);
    return c;
}

// The arc of radius r over `angle` radians about `centre`, in its exact NURBS form.
std::unique_ptr<ON_NurbsCurve> LengthArc(const ON_3dPoint& centre, double r, double angle) {
    const ON_ArcCurve arc(ON_Arc(ON_Circle(centre, r), angle));
    auto c = std::make_unique<ON_NurbsCurve>();
    if (arc.GetNurbForm(*c) == 0) return nullptr;
    return c;
}

// A planar cubic Bezier whose length is measured densely by chords: it has no
// closed form, so the reference is a polygon of 200000 chords (its error is far
// below the margins of the cases).
std::unique_ptr<ON_NurbsCurve> LengthBowed(double scale) {
    auto c = std::make_unique<ON_NurbsCurve>(3, false, 4, 4);
    const ON_3dPoint p[4] = {{0, 0, 0}, {scale, 2 * scale, 0}, {2 * scale, -scale, 0}, {3 * scale, 0.5 * scale, 0}};
    for (int i = 0; i < 4; ++i) c->SetCV(i, p[i]);
    c->MakeClampedUniformKnotVector(1.0);
    return c;
}

double LengthOfPolygon(const ON_NurbsCurve& c) {
    const ON_Interval d = c.Domain();
    const int n = 200000;
    double total = 0.0;
    ON_3dPoint prev = c.PointAt(d[0]);
    for (int i = 1; i <= n; ++i) {
        const ON_3dPoint p = c.PointAt(d.ParameterAt(static_cast<double>(i) / n));
        total += p.DistanceTo(prev);
        prev = p;
    }
    return total;
}

}  // namespace assemble_edge_length

using namespace assemble_edge_length;

TEST(AssembleEdgeLength, LongerThanTheBoundAsTheCurvesLengthIs) {
    const double bound = 0.01;
    const ON_3dPoint o(3.0, -2.0, 1.5);
    const double bowedScale = 0.002;
    const double bowedLength = LengthOfPolygon(*LengthBowed(bowedScale));
    std::vector<EdgeLengthCase> cases = {
        {"line far longer", [&] { return LengthLine(o, o + ON_3dVector(4.0, 3.0, 0.0)); }, 5.0},
        {"line a thousandth longer", [&] { return LengthLine(o, o + ON_3dVector(0.0, 0.0, 1.001 * bound)); }, 1.001 * bound},
        {"line a thousandth shorter", [&] { return LengthLine(o, o + ON_3dVector(0.999 * bound, 0.0, 0.0)); }, 0.999 * bound},
        {"line far shorter", [&] { return LengthLine(o, o + ON_3dVector(1e-4, 1e-4, 0.0)); }, std::sqrt(2.0) * 1e-4},
        // Half a circle of radius r: chord 2r, length pi r.
        {"half circle, chord below, arc above",
         [&] { return LengthArc(o, 0.004, ON_PI); }, ON_PI * 0.004},
        {"half circle, both below", [&] { return LengthArc(o, 0.003, ON_PI); }, ON_PI * 0.003},
        {"half circle, chord just above", [&] { return LengthArc(o, 0.5 * 1.0001 * bound, ON_PI); },
         ON_PI * 0.5 * 1.0001 * bound},
        {"quarter arc a thousandth longer", [&] { return LengthArc(o, 1.001 * bound / (0.5 * ON_PI), 0.5 * ON_PI); },
         1.001 * bound},
        {"quarter arc a thousandth shorter", [&] { return LengthArc(o, 0.999 * bound / (0.5 * ON_PI), 0.5 * ON_PI); },
         0.999 * bound},
        {"whole circle, ends meeting", [&] { return LengthArc(o, 0.002, 2.0 * ON_PI); }, 2.0 * ON_PI * 0.002},
        {"whole circle, shorter", [&] { return LengthArc(o, 0.0015, 2.0 * ON_PI); }, 2.0 * ON_PI * 0.0015},
        {"bowed cubic", [&] { return LengthBowed(bowedScale); }, bowedLength},
    };
    for (const EdgeLengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The margin of every case is far above the references' errors.
        ASSERT_GT(std::fabs(c.length - bound), 1e-4 * bound);
        std::unique_ptr<ON_NurbsCurve> curve = c.curve();
        ASSERT_TRUE(curve);
        ON_Brep brep;
        const ON_Interval d = curve->Domain();
        ON_BrepVertex& v0 = brep.NewVertex(curve->PointAt(d[0]), 0.0);
        const int i0 = v0.m_vertex_index;
        const ON_3dPoint end = curve->PointAt(d[1]);
        const bool closed = end.DistanceTo(brep.m_V[i0].point) < 1e-12;
        const int i1 = closed ? i0 : brep.NewVertex(end, 0.0).m_vertex_index;
        brep.m_C3.Append(curve.release());
        const ON_BrepEdge& e = brep.NewEdge(brep.m_V[i0], brep.m_V[i1], brep.m_C3.Count() - 1, nullptr, 0.0);
        double measured = 0.0;
        ASSERT_TRUE(e.GetLength(&measured, 1e-8));
        EXPECT_NEAR(measured, c.length, 1e-6 * c.length);
        EXPECT_EQ(EdgeLongerThan(e, bound), c.length > bound);
        EXPECT_EQ(EdgeLongerThan(e, bound), measured > bound);
    }
}
