// The continuity a blend reaches against its supports, graded -1 ... 3 from
// the connection checker's figures. Each fixture is a support and a result
// meeting along the line x = 0, y in [0, w], whose join is known in closed
// form: apart by a gap, at an angle, tangent with a jump of curvature,
// curvature continuous with a curvature that varies along the join on one
// side only, and of third order. The checker's figures on each fixture are
// first held against those closed forms, then the grade against the
// fixture's.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "analysis/computations/HevKrTopConnectChecker.h"
#include "features/surface/RynBlendOperator.h"
#include "framework/HevKrGlobalOptions.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrTopBody.h"

#include <gtest/gtest.h>

namespace {

// The surface z = f(u, v) over x = x0 + (x1 - x0) u, y = w v, given by its
// Bezier ordinates (degree = count - 1 in u, linear in v): row 0 at v = 0,
// row 1 at v = 1.
ON_Brep BlendContinuityPatch(double x0, double x1, double w, const std::vector<double>& z0,
                             const std::vector<double>& z1) {
    const int n = static_cast<int>(z0.size());
    ON_NurbsSurface surface(3, false, n, 2, n, 2);
    surface.MakeClampedUniformKnotVector(0, 1.0);
    surface.MakeClampedUniformKnotVector(1, 1.0);
    for (int i = 0; i < n; ++i) {
        const double x = x0 + (x1 - x0) * i / (n - 1);
        surface.SetCV(i, 0, ON_3dPoint(x, 0.0, z0[i]));
        surface.SetCV(i, 1, ON_3dPoint(x, w, z1[i]));
    }
    ON_Brep brep;
    brep.NewFace(surface);
    return brep;
}

HevKrRefPtr<HevKrTopBody> BlendContinuityBody(const CRhinoObject* object) {
    HevKrRefPtr<HevKrTopObject> top;
    if (object != nullptr) {
        HevKrFeatureInfo::FromObject(object)->MakeTopObject(top);
    }
    return HevKrRefPtr<HevKrTopBody>(dynamic_cast<HevKrTopBody*>(top.Get()));
}

struct BlendContinuityFigures {
    double gap = 0.0;
    double angle = 0.0;
    double curvatureRelative = 0.0;
    double g3 = 0.0;
};

struct BlendContinuityFixture {
    const char* what;
    // Support over x in [-1, 0] scaled by `size`, result over [0, 1].
    std::vector<double> support0, support1, result0, result1;
    double size;
    // The figures in closed form; a negative value is not checked.
    BlendContinuityFigures expected;
    // The grade for each asked continuity 0 ... 3.
    int grades[4];
};

std::vector<BlendContinuityFixture> BlendContinuityFixtures() {
    const double tilt = 20.0 * 3.14159265358979323846 / 180.0;
    // Curvature continuity with a variation along the join: both sides
    // z = (c / 2) x^2 across the join, the result's c changed by up to 0.9%
    // from one end of the join to the other (the checker's relative
    // tolerance is 1%); the curvature's rate along the join then differs
    // between the sides (0 on the support), which the third-order check
    // sees.
    const double c = 2.0;
    const double e = 0.009;
    return {
        {"apart by 0.1", {0.1, 0.1}, {0.1, 0.1}, {0.0, 0.0}, {0.0, 0.0}, 10.0, {0.1, 0.0, 0.0, 0.0},
         {-1, -1, -1, -1}},
        {"at an angle of 20 degrees", {0.0, 0.0}, {0.0, 0.0}, {0.0, std::tan(tilt) * 10}, {0.0, std::tan(tilt) * 10},
         10.0, {0.0, tilt, -1.0, -1.0}, {0, 0, 0, 0}},
        {"tangent with a jump of curvature", {0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0, 2.0}, {0.0, 0.0, 2.0}, 10.0,
         {0.0, 0.0, 1.0, -1.0}, {0, 1, 1, 1}},
        {"curvature continuous, the curvature varying along the join",
         {0.5 * c, 0.0, 0.0},
         {0.5 * c, 0.0, 0.0},
         {0.0, 0.0, 0.5 * c * (1.0 - e)},
         {0.0, 0.0, 0.5 * c * (1.0 + e)},
         1.0,
         {0.0, 0.0, e / (1.0 + e), -1.0},
         {0, 1, 2, 2}},
        {"of third order", {0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0, 0.0, 0.0, 3.0}, {0.0, 0.0, 0.0, 0.0, 3.0}, 10.0,
         {0.0, 0.0, 0.0, 0.0}, {0, 1, 2, 3}},
    };
}

class BlendContinuityTest : public StandInDocumentTest {
protected:
    // The fixture's support as "Support1Input" of a new blend and its result
    // in the blend's result cell.
    HevKrRefPtr<RynBlendOperator> Prepare(const BlendContinuityFixture& f, HevKrRefPtr<HevKrTopBody>& support,
                                          HevKrRefPtr<HevKrTopBody>& result) {
        const double w = f.size;
        const CRhinoObject* supportObject =
            Doc()->AddBrepObject(BlendContinuityPatch(-f.size, 0.0, w, f.support0, f.support1));
        const CRhinoObject* resultObject =
            Doc()->AddBrepObject(BlendContinuityPatch(0.0, f.size, w, f.result0, f.result1));
        support = BlendContinuityBody(supportObject);
        result = BlendContinuityBody(resultObject);
        auto op = HevKrMakeRef<RynBlendOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
        HevKrRefPtr<HevKrParBase> child;
        list->FindChild(HevKrWString(u"Support1Input"), child);
        static_cast<HevKrFeatureInput*>(child.Get())->SetFeatureInfos({HevKrFeatureInfo::FromObject(supportObject)});
        op->SetResult(HevKrRefPtr<HevKrTopObject>(result));
        return op;
    }
};

TEST_F(BlendContinuityTest, TheCheckerSeesEachFixtureAsItsClosedFormSays) {
    for (const BlendContinuityFixture& f : BlendContinuityFixtures()) {
        SCOPED_TRACE(f.what);
        HevKrRefPtr<HevKrTopBody> support;
        HevKrRefPtr<HevKrTopBody> result;
        Prepare(f, support, result);
        ASSERT_TRUE(support && result);
        HevKrTopConnectChecker checker({HevKrRefPtr<HevKrTopObject>(result)}, {HevKrRefPtr<HevKrTopObject>(support)});
        checker.SetLevels(true, true, true, true, false, false);
        EXPECT_EQ(checker.Run(), 1);
        BlendContinuityFigures m;
        double curvatureAbsolute = 0.0;
        checker.GetMaxima(m.gap, m.angle, curvatureAbsolute, m.curvatureRelative, m.g3);
        const BlendContinuityFigures& x = f.expected;
        if (x.gap >= 0.0) {
            EXPECT_NEAR(m.gap, x.gap, 1e-6);
        }
        if (x.angle >= 0.0) {
            EXPECT_NEAR(m.angle, x.angle, 1e-4);
        }
        if (x.curvatureRelative >= 0.0) {
            EXPECT_NEAR(m.curvatureRelative, x.curvatureRelative, 1e-3);
        }
        if (x.g3 >= 0.0) {
            EXPECT_NEAR(m.g3, x.g3, 2e-3);
        }
    }
}

TEST_F(BlendContinuityTest, EachSideIsGradedFromItsJoin) {
    for (const BlendContinuityFixture& f : BlendContinuityFixtures()) {
        for (int wanted = 0; wanted <= 3; ++wanted) {
            SCOPED_TRACE(std::string(f.what) + ", asked " + std::to_string(wanted));
            HevKrRefPtr<HevKrTopBody> support;
            HevKrRefPtr<HevKrTopBody> result;
            HevKrRefPtr<RynBlendOperator> op = Prepare(f, support, result);
            HevKrParList* list = op->GetParameterList();
            list->SetInt(HevKrWString(u"Edge1Continuity"), wanted);
            list->SetInt(HevKrWString(u"Edge2Continuity"), 2);
            list->SetInt(HevKrWString(u"CurrentEdge2Continuity"), 2);
            double position = -1.0;
            double angle = -1.0;
            op->MeasureBlendContinuity(false, position, angle);
            EXPECT_EQ(list->GetInt(HevKrWString(u"CurrentEdge1Continuity")), f.grades[wanted]);
            // Side 2 has no support: nothing measured there, 0.
            EXPECT_EQ(list->GetInt(HevKrWString(u"CurrentEdge2Continuity")), 0);
            // The deviations are the join's.
            if (f.expected.gap >= 0.0) {
                EXPECT_NEAR(position, f.expected.gap, 1e-6);
            }
            if (wanted >= 1 && f.expected.angle >= 0.0) {
                EXPECT_NEAR(angle, f.expected.angle, 1e-4);
            }
        }
    }
}

TEST_F(BlendContinuityTest, WithoutAResultNothingIsMeasured) {
    const BlendContinuityFixture f = BlendContinuityFixtures()[1];
    HevKrRefPtr<HevKrTopBody> support;
    HevKrRefPtr<HevKrTopBody> result;
    HevKrRefPtr<RynBlendOperator> op = Prepare(f, support, result);
    op->SetResult(HevKrRefPtr<HevKrTopObject>());
    HevKrParList* list = op->GetParameterList();
    list->SetInt(HevKrWString(u"CurrentEdge1Continuity"), 2);
    double position = -1.0;
    double angle = -1.0;
    op->MeasureBlendContinuity(true, position, angle);
    EXPECT_EQ(position, 0.0);
    EXPECT_EQ(angle, 0.0);
    EXPECT_EQ(list->GetInt(HevKrWString(u"CurrentEdge1Continuity")), 2);
    EXPECT_EQ(list->GetInt(HevKrWString(u"CurrentEdge2Continuity")), 0);
}

}  // namespace
