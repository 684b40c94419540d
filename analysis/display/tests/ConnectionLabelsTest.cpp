// Connection labels on B-rep edges and curve joints, checked against
// measures taken from the geometry directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/display/HevKrAnalysisDisplay.h"
#include "analysis/display/HevKrConnectionLabels.h"
#include "analysis/display/tests/AnalysisDisplayFixture.h"
#include "model/document/HevKrDisplayServices.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

using Calls = std::vector<zh::DrawCall>;

// The first view of the document is the active one.
class ConnectionLabels : public AnalysisDisplayFixture {
protected:
    ConnectionLabels() : AnalysisDisplayFixture(0) {}

    Calls Draw(const ON_Brep* brep, const ON_Curve* curve, int level) {
        CRhinoDisplayPipeline dp(view->ActiveViewport());
        DrawConnectionLabels(dp, brep, curve, level);
        return zh::DrawCalls(dp);
    }
    static Calls Strings(const Calls& calls) {
        Calls out;
        for (const zh::DrawCall& c : calls) {
            if (c.kind == zh::DrawCall::string_2d) {
                out.push_back(c);
            }
        }
        return out;
    }
    static std::string Utf8(const ON_wString& s) { return zh::Utf16ToUtf8(s.Str()); }
    static bool EndsWith(const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }

};

const ON_Color kGreen(0, 255, 0);
const ON_Color kRed(255, 0, 0);
const ON_Color kYellow(255, 255, 0);

// The largest angle between the face normals across each interior edge,
// sampled directly on the surfaces at the edge's points.
double BruteForceCrease(const ON_Brep& brep, int edgeIndex) {
    const ON_BrepEdge* edge = brep.Edge(edgeIndex);
    double worst = 0.0;
    const ON_Interval d = edge->Domain();
    for (int j = 0; j <= 50; ++j) {
        const ON_3dPoint p = edge->PointAt(d.ParameterAt(j / 50.0));
        ON_3dVector n[2];
        for (int k = 0; k < 2; ++k) {
            const ON_BrepFace* face = edge->Trim(k)->Face();
            double u = 0, v = 0;
            face->GetClosestPoint(p, &u, &v);
            n[k] = face->NormalAt(u, v);
        }
        if (n[0] * n[1] < 0) {
            n[1] = -n[1];
        }
        worst = std::max(worst, std::acos(std::max(-1.0, std::min(1.0, n[0] * n[1]))) * 57.29577951308232);
    }
    return worst;
}

int InteriorEdges(const ON_Brep& brep) {
    int n = 0;
    for (int i = 0; i < brep.EdgeCount(); ++i) {
        n += brep.Edge(i)->TrimCount() == 2 ? 1 : 0;
    }
    return n;
}


// A strip of three faces along x: a plane (x 0..10, z 0), a face rising to
// z 5 at x 20 and a plane at z 5 (x 20..30). The two inner boundaries are
// cubic in y, bulging up and down in z by bump(v) = 3 a v (1 - v) (1 - 2 v)
// with a1, a2 on the shared sides of the second and third face: the edges
// are shared (ends and middles meet) but the faces open a gap along them.
double Bump(double a, double v) { return 3.0 * a * v * (1.0 - v) * (1.0 - 2.0 * v); }

OrvaneTestBreps::Description Strip(double a1, double a2) {
    using namespace OrvaneTestBreps;
    auto plane = [](double x0, double z) {
        Surface s;
        s.countU = s.countV = 2;
        s.knotsU = s.knotsV = {0, 0, 1, 1};
        s.poles = {{x0, 0, z}, {x0, 10, z}, {x0 + 10, 0, z}, {x0 + 10, 10, z}};
        return s;
    };
    Loop l;
    l.trims = {Line2d(0, 0, 1, 0), Line2d(1, 0, 1, 1), Line2d(1, 1, 0, 1), Line2d(0, 1, 0, 0)};
    Description d;
    d.faces.push_back(Face{plane(0, 0), {l}});
    Surface rising = BulgingPatch(10, 0, 5, a1);
    d.faces.push_back(Face{rising, {l}});
    Surface last = BulgingPatch(20, 5, 5, a2);
    d.faces.push_back(Face{last, {l}});
    return d;
}

// The largest gap along a shared side by brute force: every point of the
// straight side against the bulging one, sampled densely.
double BruteForceGap(double a) {
    double worst = 0.0;
    for (int i = 0; i <= 400; ++i) {
        const double y = 10.0 * i / 400.0;
        double nearest = 1e300;
        for (int k = 0; k <= 4000; ++k) {
            const double v = k / 4000.0;
            const double dy = 10.0 * v - y;
            const double dz = Bump(a, v);
            nearest = std::min(nearest, std::sqrt(dy * dy + dz * dz));
        }
        worst = std::max(worst, nearest);
    }
    return worst;
}

// The largest angle between the normals across the rising face's shared
// side: the plane's (0, 0, 1) against the rising face's at u = 0.
double BruteForceCrease(double a) {
    double worst = 0.0;
    for (int k = 0; k <= 4000; ++k) {
        const double v = k / 4000.0;
        const double h = 1e-6;
        const ON_3dVector su(10.0, 0.0, 5.0 - Bump(a, v));
        const ON_3dVector sv(0.0, 10.0, (Bump(a, v + h) - Bump(a, v - h)) / (2 * h));
        ON_3dVector n = ON_CrossProduct(su, sv);
        n.Unitize();
        worst = std::max(worst, std::acos(std::fabs(n.z)) * 57.29577951308232);
    }
    return worst;
}

TEST_F(ConnectionLabels, ClosedEdgesGiveOneLargeGreenPositionLabel) {
    OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    ASSERT_GT(InteriorEdges(*box.brep), 1);
    const Calls calls = Draw(box.brep.get(), nullptr, 0);
    // Every interior edge drawn as 39 green segments of width 2.
    int segments = 0;
    for (const zh::DrawCall& c : calls) {
        if (c.kind == zh::DrawCall::line) {
            EXPECT_EQ(c.color, kGreen);
            EXPECT_EQ(c.size, 2);
            ++segments;
        }
    }
    EXPECT_EQ(segments, 39 * InteriorEdges(*box.brep));
    const Calls labels = Strings(calls);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_TRUE(EndsWith(Utf8(labels[0].text), " mm"));
    EXPECT_EQ(labels[0].color, kGreen);
    EXPECT_EQ(labels[0].size, 20);
    EXPECT_TRUE(labels[0].flag);
    EXPECT_TRUE(labels[0].font == ON_wString(u"Arial"));
    EXPECT_LT(std::stod(Utf8(labels[0].text)), 0.01);
}

TEST_F(ConnectionLabels, CreasesGetTangencyLabelsAndOnlyTheWorstPositionLabel) {
    OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    const Calls labels = Strings(Draw(box.brep.get(), nullptr, 1));
    int position = 0;
    int tangency = 0;
    double worstCrease = 0.0;
    for (int i = 0; i < box.brep->EdgeCount(); ++i) {
        if (box.brep->Edge(i)->TrimCount() == 2) {
            worstCrease = std::max(worstCrease, BruteForceCrease(*box.brep, i));
        }
    }
    ASSERT_GT(worstCrease, 0.5);
    for (const zh::DrawCall& c : labels) {
        const std::string text = Utf8(c.text);
        if (EndsWith(text, " mm")) {
            ++position;
        } else {
            ASSERT_TRUE(EndsWith(text, " deg"));
            ++tangency;
            EXPECT_EQ(c.color, kYellow);
            // Each edge's own maximum, no larger than the worst crease.
            EXPECT_LE(std::stod(text), worstCrease + 0.01);
            EXPECT_GT(std::stod(text), 0.5);
        }
    }
    EXPECT_EQ(position, 1);
    EXPECT_EQ(tangency, InteriorEdges(*box.brep));
}

TEST_F(ConnectionLabels, GapsBeyondTheToleranceGetRedLabelsAtTheirWorstPoints) {
    const double a1 = 0.1732, a2 = 0.1;
    OrvaneTestBreps::Twins strip = OrvaneTestBreps::Build(Strip(a1, a2));
    ASSERT_EQ(InteriorEdges(*strip.brep), 2);
    const double gap1 = BruteForceGap(a1);
    const double gap2 = BruteForceGap(a2);
    ASSERT_GT(gap1, gap2);
    ASSERT_GT(gap2, 0.01);

    Calls calls = Draw(strip.brep.get(), nullptr, 0);
    int red = 0;
    for (const zh::DrawCall& c : calls) {
        red += c.kind == zh::DrawCall::line && c.color == kRed;
    }
    EXPECT_GT(red, 0);
    Calls labels = Strings(calls);
    ASSERT_EQ(labels.size(), 2u);
    std::vector<double> values;
    for (const zh::DrawCall& c : labels) {
        EXPECT_EQ(c.color, kRed);
        values.push_back(std::stod(Utf8(c.text)));
        EXPECT_EQ(c.size, values.back() > 0.5 * (gap1 + gap2) ? 20 : 16);
    }
    std::sort(values.begin(), values.end());
    // Forty samples find the maxima to the printed precision.
    EXPECT_NEAR(values[1], gap1, 2e-3);
    EXPECT_NEAR(values[0], gap2, 2e-3);

    // Level 1: the worst position label only, and a tangency label per
    // crease beyond the tolerance (the rising face meets both planes at an
    // angle).
    labels = Strings(Draw(strip.brep.get(), nullptr, 1));
    int position = 0;
    std::vector<double> creases;
    for (const zh::DrawCall& c : labels) {
        const std::string text = Utf8(c.text);
        if (EndsWith(text, " mm")) {
            ++position;
            EXPECT_NEAR(std::stod(text), gap1, 2e-3);
            EXPECT_EQ(c.size, 20);
        } else {
            EXPECT_EQ(c.color, kYellow);
            creases.push_back(std::stod(text));
        }
    }
    EXPECT_EQ(position, 1);
    ASSERT_EQ(creases.size(), 2u);
    const double crease = BruteForceCrease(a1);
    EXPECT_NEAR(*std::max_element(creases.begin(), creases.end()), crease, 0.05);
}

// A plane (x 0..10, z 0) and a quadratic face leaving it tangentially and
// bending up to z h at x 20: one shared edge, tangent continuous, with a
// curvature jump from 0 to the quadratic's start curvature.
OrvaneTestBreps::Description Bend(double h) {
    using namespace OrvaneTestBreps;
    Surface plane;
    plane.countU = plane.countV = 2;
    plane.knotsU = plane.knotsV = {0, 0, 1, 1};
    plane.poles = {{0, 0, 0}, {0, 10, 0}, {10, 0, 0}, {10, 10, 0}};
    Surface bend;
    bend.degreeU = 2;
    bend.countU = 3;
    bend.countV = 2;
    bend.knotsU = {0, 0, 0, 1, 1, 1};
    bend.knotsV = {0, 0, 1, 1};
    bend.poles = {{10, 0, 0}, {10, 10, 0}, {15, 0, 0}, {15, 10, 0}, {20, 0, h}, {20, 10, h}};
    Loop l;
    l.trims = {Line2d(0, 0, 1, 0), Line2d(1, 0, 1, 1), Line2d(1, 1, 0, 1), Line2d(0, 1, 0, 0)};
    Description d;
    d.faces.push_back(Face{plane, {l}});
    d.faces.push_back(Face{bend, {l}});
    return d;
}

TEST_F(ConnectionLabels, CurvatureJumpAcrossATangentEdge) {
    OrvaneTestBreps::Twins bend = OrvaneTestBreps::Build(Bend(2.0));
    ASSERT_EQ(InteriorEdges(*bend.brep), 1);
    // The quadratic's start curvature, from its control points: (n - 1) / n
    // |(P1 - P0) x (P2 - P1)| / |P1 - P0|^3 = 0.04, against the plane's 0:
    // a relative difference of 100 percent.
    const ON_3dVector a(5, 0, 0), b(5, 0, 2);
    const double k = 0.5 * ON_CrossProduct(a, b).Length() / std::pow(a.Length(), 3);
    ASSERT_NEAR(k, 0.04, 1e-12);
    const Calls calls = Draw(bend.brep.get(), nullptr, 2);
    int blue = 0;
    for (const zh::DrawCall& c : calls) {
        blue += c.kind == zh::DrawCall::line && c.color == ON_Color(0, 128, 225);
    }
    EXPECT_EQ(blue, 39);  // tangent and closed, so every segment shows the curvature jump
    const Calls labels = Strings(calls);
    ASSERT_EQ(labels.size(), 3u);  // the worst position, the worst tangency, the curvature
    const std::string position = Utf8(labels[0].text);
    EXPECT_TRUE(EndsWith(position, " mm"));
    EXPECT_EQ(labels[0].color, kGreen);
    EXPECT_TRUE(EndsWith(Utf8(labels[1].text), " deg"));
    EXPECT_LT(std::stod(Utf8(labels[1].text)), 0.01);
    EXPECT_EQ(labels[1].color, kGreen);
    EXPECT_NEAR(std::stod(Utf8(labels[2].text)), 100.0, 0.01);
    EXPECT_EQ(labels[2].color, ON_Color(0, 128, 225));
    // Curvature labels sit 10 pixels above their point, tangency 10 below.
    EXPECT_NEAR(labels[1].points[0].y - labels[2].points[0].y, 20.0, 1e-9);

    // Level 3 adds the curvature-variation label.
    const Calls more = Strings(Draw(bend.brep.get(), nullptr, 3));
    ASSERT_EQ(more.size(), 4u);
    EXPECT_TRUE(EndsWith(Utf8(more[3].text), " deg"));
}

TEST_F(ConnectionLabels, PositionLabelColourFollowsThePointTolerance) {
    // Red exactly when the printed gap exceeds the tolerance in force.
    OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    for (const zh::DrawCall& c : Strings(Draw(box.brep.get(), nullptr, 0))) {
        const double value = std::stod(Utf8(c.text));
        EXPECT_EQ(c.color, value > HevKrConnectionTolerances::Read().point ? kRed : kGreen);
    }
}

TEST_F(ConnectionLabels, ClosedPolycurveLabelsItsClosingJointAndOnePieceNone) {
    const ON_3dPoint corners[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10.5, 0}};
    ON_PolyCurve square;
    for (int i = 0; i < 4; ++i) {
        square.Append(new ON_LineCurve(corners[i], corners[(i + 1) % 4]));
    }
    const Calls labels = Strings(Draw(nullptr, &square, 1));
    // Four joints with their position and tangency labels.
    ASSERT_EQ(labels.size(), 8u);
    int green = 0;
    for (const zh::DrawCall& c : labels) {
        EXPECT_EQ(c.size, 16);
        const std::string text = Utf8(c.text);
        if (EndsWith(text, " deg")) {
            // The corners' turning angles, from the points directly.
            EXPECT_GT(std::stod(text), 80.0);
            EXPECT_EQ(c.color, kYellow);
        } else {
            EXPECT_NEAR(std::stod(text), 0.0, 1e-3);
            green += c.color == kGreen ? 1 : 0;
        }
    }
    EXPECT_EQ(green, 4);

    ON_LineCurve single(ON_3dPoint(0, 0, 0), ON_3dPoint(5, 0, 0));
    EXPECT_TRUE(Strings(Draw(nullptr, &single, 3)).empty());
}

TEST_F(ConnectionLabels, NothingWithoutObjects) {
    const Calls calls = Draw(nullptr, nullptr, 3);
    for (const zh::DrawCall& c : calls) {
        EXPECT_NE(c.kind, zh::DrawCall::string_2d);
        EXPECT_NE(c.kind, zh::DrawCall::line);
    }
}

}  // namespace

namespace {

// The contrast ratio of two colours from their sRGB relative luminances, as
// the web's accessibility guidelines define it, computed here on its own.
double Contrast(const ON_Color& a, const ON_Color& b) {
    auto lum = [](const ON_Color& c) {
        double sum = 0.0;
        const double weights[3] = {0.2126, 0.7152, 0.0722};
        const int channels[3] = {c.Red(), c.Green(), c.Blue()};
        for (int i = 0; i < 3; ++i) {
            const double v = channels[i] / 255.0;
            sum += weights[i] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    const double x = lum(a), y = lum(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

}  // namespace

TEST_F(ConnectionLabels, EveryLabelStandsOnABackingItsTextReadsOn) {
    // Labels of every colour the check gives (within tolerance, gap, angle,
    // curvature, its variation), on edges and on curve joints, at every
    // level: each is a screen text on a filled box (drawn with the texts,
    // after the model's lines), and the text stands out against the box by
    // at least 4.5 : 1, whatever the view's background beneath.
    OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    OrvaneTestBreps::Twins strip = OrvaneTestBreps::Build(Strip(0.1732, 0.1));
    OrvaneTestBreps::Twins bend = OrvaneTestBreps::Build(Bend(2.0));
    ON_PolyCurve square;
    const ON_3dPoint corners[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10.5, 0}};
    for (int i = 0; i < 4; ++i) {
        square.Append(new ON_LineCurve(corners[i], corners[(i + 1) % 4]));
    }
    struct Case {
        const char* name;
        const ON_Brep* brep;
        const ON_Curve* curve;
    };
    const Case cases[] = {{"closed box", box.brep.get(), nullptr},
                          {"strip with gaps and creases", strip.brep.get(), nullptr},
                          {"tangent bend", bend.brep.get(), nullptr},
                          {"square of lines, one corner open", nullptr, &square}};
    std::vector<ON_Color> colours;
    for (const Case& c : cases) {
        for (int level = 0; level <= 3; ++level) {
            SCOPED_TRACE(testing::Message() << c.name << " at level " << level);
            int labels = 0;
            for (const zh::DrawCall& call : Draw(c.brep, c.curve, level)) {
                if (call.kind != zh::DrawCall::string_2d && call.kind != zh::DrawCall::string &&
                    call.kind != zh::DrawCall::dot_2d && call.kind != zh::DrawCall::dot) {
                    continue;
                }
                ++labels;
                const bool dot = call.kind == zh::DrawCall::dot_2d || call.kind == zh::DrawCall::dot;
                EXPECT_TRUE(call.backed || dot) << Utf8(call.text) << " has no backing";
                // A dot's box is its colour, the text its second colour.
                const ON_Color text = dot ? call.second_color : call.color;
                const ON_Color backing = dot ? call.color : call.second_color;
                EXPECT_GE(Contrast(text, backing), 4.5) << Utf8(call.text);
                if (std::find(colours.begin(), colours.end(), text) == colours.end()) colours.push_back(text);
            }
            EXPECT_GT(labels, 0);
        }
    }
    // The cases reach the colours of a pass, a gap, an angle and a curvature
    // jump at least.
    EXPECT_GE(colours.size(), 4u);
}
