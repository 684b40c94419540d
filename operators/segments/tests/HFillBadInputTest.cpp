// Bad input to the four-sided fill gets a status code and no result, never a
// crash: no inputs, one input, null inputs, NaN control points, zero-length
// and folded sides, a support that is a curve, a mesh without triangles and
// interior points that all lie on the boundary.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "operators/segments/tests/HFillTestSupport.h"

using namespace HFillTest;

namespace {


struct BadCase {
    const char* name;
    int status;
    bool result;
    std::function<HevKrRefPtr<HevKrHFillTopOperator>()> make;
};

TEST(HFillBadInput, StatusWithoutCrash) {
    const double nan = std::nan("");
    const std::vector<BadCase> cases = {
        {"no inputs", 2, false, [] { return MakeFill({}, {}); }},
        {"one input", 2, false, [] { return MakeFill({LineBody(kA, kB)}, {0}); }},
        {"null inputs", 2, false, [] { return MakeFill({Obj(), Obj(), Obj(), Obj()}, {0, 0, 0, 0}); }},
        {"NaN control point", 2, false,
         [nan] {
             return MakeFill({LineBody(kA, kB), LineBody(kB, kC),
                              CurveBody(KrxTestCurves::Polynomial({12, 8, 0, 5, nan, 0, -1, 9, 0}, 3)),
                              LineBody(kD, kA)},
                             {0, 0, 0, 0});
         }},
        {"zero-length side", 2, false,
         [] { return MakeFill({LineBody(kA, kB), LineBody(kB, kC), LineBody(kC, kA), LineBody(kA, kA)}, {0, 0, 0, 0}); }},
        {"folded loop", 9, false,
         [] { return MakeFill({LineBody(kA, kB), LineBody(kB, kC), LineBody(kC, kB), LineBody(kB, kA)}, {0, 0, 0, 0}); }},
        {"support that is a curve", 0, true,
         [] {
             // A curve offers no tangent plane: the side is met in position.
             return MakeFill(QuadBoundary(kA, kB, kC, kD), {1, 1, 1, 1},
                             {LineBody(kA, kB), LineBody(kB, kC), LineBody(kC, kD), LineBody(kD, kA)});
         }},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto fill = c.make();
        EXPECT_EQ(fill->Run(), c.status);
        Obj result;
        fill->GetResult(result);
        EXPECT_EQ(static_cast<bool>(result), c.result);
    }
}

TEST(HFillBadInput, MeshWithoutTrianglesAndPointsOnTheBoundaryLeaveThePointsAlone) {
    const Handles boundary = QuadBoundary(kA, kB, kC, kD);
    // A mesh without triangles gives no mesh points; reference objects that
    // are the boundary itself give none farther than the minimum distance.
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant);
        auto fill = MakeFill(boundary, {0, 0, 0, 0});
        if (variant == 0) {
            HevKrRefPtr<KrxSTLModel> empty = HevKrRefPtr<KrxSTLModel>::Adopt(new KrxSTLModel(0, 0));
            fill->SetMeshes({empty});
        } else {
            fill->SetReferenceObjects(boundary);
        }
        fill->SetPoints({Krx3DPoint(4, 4, 0)});
        EXPECT_EQ(fill->Run(), 0);
        ASSERT_EQ(fill->GetInteriorPoints().GetRowCount(), 1);
        EXPECT_EQ(fill->GetInteriorPoints().Get(0, 0), 4.0);
        EXPECT_EQ(fill->GetInteriorPoints().Get(0, 1), 4.0);
    }
}

}  // namespace
