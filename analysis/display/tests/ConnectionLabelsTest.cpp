// Connection labels on B-rep edges and curve joints, checked against
// measures taken from the geometry directly.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/display/HevKrAnalysisDisplay.h"
#include "analysis/display/HevKrConnectionLabels.h"
#include "model/document/HevKrDisplayServices.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

using Calls = std::vector<zh::DrawCall>;

class ConnectionLabels : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrInstallAnalysisDisplay();
        doc = zh::App::NewDocument();
        ON_SimpleArray<CRhinoView*> views;
        doc->GetViewList(views, true, true);
        view = views[0];
        doc->SetActiveView(view);
    }
    void TearDown() override { HevKrUninstallAnalysisDisplay(); }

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

    CRhinoDoc* doc = nullptr;
    CRhinoView* view = nullptr;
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
