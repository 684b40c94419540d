// Settings and inputs that the setters store without validation, run
// through the blend operator: each run ends, posts a message of the run's
// table or hands out a body (or nothing), and leaves the given bodies as
// they were. A test approximation answers with the patches of the
// provisional result, so that whatever the run builds reaches the body
// making, the trims and the assembly.
#include "operators/blend/HevKrTopBlendOperator310.h"

#include "framework/HevKrConfig.h"
#include "framework/HevKrErrorMessage.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBlendApprox.h"
#include "operators/base/tests/BlendRunTestSupport.h"
#include "operators/base/tests/OperatorTestSupport.h"

#include "platform/host/geometry/opennurbs_polylinecurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace blend_bad_input310_test {

using Holder = HevKrRefPtr<HevKrTopObject>;
using SurfaceList = HevKrBlendApprox::SurfaceList;

HevKrRefPtr<HevKrConfig> Config() { return HevKrMakeRef<HevKrConfig>(3, 10); }

// Answers with the patches it was made with; every support counts as cut.
class EchoApprox : public HevKrBlendApprox {
public:
    // Only the patch list, the two integers and the configuration reach the base class; every
    // other list goes in empty. The wires are kept back until Approximate hands them out.
    EchoApprox(const SurfaceList& patchesIn, int s1, int s2, const HevKrRefPtr<HevKrConfig>& c,
               const Holder& wire1, const Holder& wire2)
        : HevKrBlendApprox(patchesIn, {}, {}, {}, {}, {}, {}, {}, {}, s1, {}, {}, {}, {}, {}, s2, {}, c),
          m_wire1(wire1), m_wire2(wire2) {}
    // Gives the patches back unchanged as the result, with fixed boundary data. Both directions
    // point from the first boundary point to the second: (0, 5, 10) minus (10, 5, 0) is (-10, 0,
    // 10), a multiple of (-1, 0, 1). An empty patch list counts as a failed approximation, though
    // the boundary data is set even then.
    bool Approximate(int) override {
        resultSurfaces = patches;
        boundaryWire1 = m_wire1;
        boundaryWire2 = m_wire2;
        boundaryPoint1 = Krx3DPoint(10, 5, 0);
        boundaryPoint2 = Krx3DPoint(0, 5, 10);
        boundaryDirection1 = Krx3DVector(-1, 0, 1);
        boundaryDirection2 = Krx3DVector(-1, 0, 1);
        return !resultSurfaces.empty();
    }
    int GetSupportContainment(int) override { return 0; }

private:
    Holder m_wire1;
    Holder m_wire2;
};

// A closed rail needs its first point repeated at the end of the list. The local array may go out
// of scope because the curve keeps its own copy of the points.
Holder Polyline(const std::vector<ON_3dPoint>& points) {
    ON_3dPointArray array;
    for (const ON_3dPoint& p : points) array.Append(p);
    return Holder(OperatorTest::BodyOver(new ON_PolylineCurve(array)));
}

// An object that is not a body gives -1, which fails a comparison with 0 instead of passing for a
// touching point.
double Distance(const Holder& object, const Krx3DPoint& point) {
    HevKrRefPtr<HevKrTopBody> body(object);
    return body ? body->ClosestPoint(point, nullptr, nullptr, 0.0) : -1.0;
}

class BlendOperatorBadInputTest : public BlendRunTest::MessagesClearedTest, protected BlendRunTest::FloorWallScene {};

TEST_F(BlendOperatorBadInputTest, EveryUncheckedInputEndsWithAMessageOrABody) {
    const std::set<std::string> table = {"NoResultInconsistentInput",
                                         "BlendInitializationFails_AutomaticCoupling",
                                         "BlendInitializationFails_ManualCoupling",
                                         "NotAllBoundariesSet",
                                         "RailModeFailed",
                                         "RailModeNotPossible"};
    // NaN compares false with every number, so a plain "below minimum" or "above maximum" test
    // does not catch it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    using Setup = std::function<void(HevKrTopBlendOperator310&)>;
    // Replaces the two edge chains but reads the supports back from the operator, so the returned
    // setup has to run after the default SetInputs. It captures the chains by value because it
    // outlives the parameters a and b.
    auto rails = [](Holder a, Holder b) {
        return [a, b](HevKrTopBlendOperator310& blend) {
            blend.SetInputs(a, b, blend.support1, blend.support2, Holder(), Holder(), HevKrRefPtr<HevKrJournal>());
        };
    };
    struct Row {
        const char* what;
        Setup setUp;
    };
    // Each setup runs on top of the defaults set in the loop below, so a row states just what
    // differs. The crossing rails share the point (10, 5, 0), the midpoint of both lines.
    const Row rows[] = {
        {"NaN tolerances",
         [nan](HevKrTopBlendOperator310& b) {
             b.SetApproximationParameters(4, 0, nan, nan, 4, 0, nan, nan, nan, 1, 0, 0, 0, true, false, true);
         }},
        {"negative tolerances",
         [](HevKrTopBlendOperator310& b) {
             // Fills the same five slots as the NaN row, this time with values that do compare as
             // below zero.
             b.SetApproximationParameters(4, 0, -0.01, -1.0, 4, 0, -0.1, -0.6, -0.1, 1, 0, 0, 0, true, false, true);
         }},
        {"order 0", [](HevKrTopBlendOperator310& b) { b.approximationOrder = 0; }},
        {"order 30", [](HevKrTopBlendOperator310& b) { b.approximationOrder = 30; }},
        {"negative minimum cross radius", [](HevKrTopBlendOperator310& b) { b.minimumCrossRadius = -5.0; }},
        {"CLC mode 9", [](HevKrTopBlendOperator310& b) { b.clcMode = 9; }},
        {"continuity 5 with boundary angles",
         [](HevKrTopBlendOperator310& b) {
             b.continuityEdge1 = 5;
             b.continuityEdge2 = 5;
             b.SetCrossAngles(true, 0.3, 0.3, 0.3, 0.3);
         }},
        {"NaN extension", [nan](HevKrTopBlendOperator310& b) { b.SetEdgeExtension(true, true, nan, nan); }},
        {"edge chains that are points",
         rails(OperatorTest::LineBody(ON_3dPoint(10, 5, 0), ON_3dPoint(10, 5, 0)),
               OperatorTest::LineBody(ON_3dPoint(0, 5, 10), ON_3dPoint(0, 5, 10)))},
        {"supports without faces",
         [](HevKrTopBlendOperator310& b) {
             // A line has no faces, so both supports are present as objects yet offer no surface.
             // The edge chains stay the default ones.
             b.SetInputs(b.edgeChain1, b.edgeChain2, OperatorTest::LineBody(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)),
                         OperatorTest::LineBody(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 0, 1)), Holder(), Holder(),
                         HevKrRefPtr<HevKrJournal>());
         }},
        {"coincident rails",
         rails(OperatorTest::LineBody(ON_3dPoint(10, 0, 0), ON_3dPoint(10, 10, 0)),
               OperatorTest::LineBody(ON_3dPoint(10, 0, 0), ON_3dPoint(10, 10, 0)))},
        {"crossing rails",
         rails(OperatorTest::LineBody(ON_3dPoint(10, 0, 0), ON_3dPoint(10, 10, 0)),
               OperatorTest::LineBody(ON_3dPoint(5, 5, -5), ON_3dPoint(15, 5, 5)))},
        {"closed rails with different vertex counts",
         [](HevKrTopBlendOperator310& b) {
             // Overrides the default mode 2. The first rail has four corners and the second three,
             // so their vertices cannot pair one to one.
             b.couplingMode = 0;
             b.SetInputs(Polyline({{5, 0, 0}, {15, 0, 0}, {15, 10, 0}, {5, 10, 0}, {5, 0, 0}}),
                         Polyline({{0, 0, 5}, {0, 10, 5}, {0, 5, 15}, {0, 0, 5}}), b.support1, b.support2, Holder(),
                         Holder(), HevKrRefPtr<HevKrJournal>());
         }},
        {"open rails with different vertex counts, minimum distance",
         [](HevKrTopBlendOperator310& b) {
             // Three vertices face four: the ends agree at y = 0 and y = 10, but the inner ones
             // lie at 4 against 2 and 6.
             b.SetInputs(Polyline({{10, 0, 0}, {10, 4, 0}, {10, 10, 0}}),
                         Polyline({{0, 0, 10}, {0, 2, 10}, {0, 6, 10}, {0, 10, 10}}), b.support1, b.support2,
                         Holder(), Holder(), HevKrRefPtr<HevKrJournal>());
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The handler is shared by all rows, so messages left from the previous row would be
        // counted for this one.
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        auto blend = HevKrMakeRef<HevKrTopBlendOperator310>(Config());
        // The approximation hands out these default rails as boundary wires even when the row
        // gives the operator other edge chains.
        const Holder wire1 = rail1;
        const Holder wire2 = rail2;
        blend->SetApproximationMaker(BlendRunTest::PatchApproxMaker(
            [wire1, wire2](const SurfaceList& patches, int s1, int s2, const HevKrRefPtr<HevKrConfig>& c) {
                return new EchoApprox(patches, s1, s2, c, wire1, wire2);
            }));
        // The defaults must be in place before the row's setup, since several setups read the
        // chains or supports back from the operator.
        blend->SetInputs(rail1, rail2, floor, wall, Holder(), Holder(), HevKrRefPtr<HevKrJournal>());
        blend->couplingMode = 2;
        blend->SetTrimSupports(1, 1);
        row.setUp(*blend);
        Holder out;
        blend->Run(out, 0);
        // Either a body or a message of the table (or both).
        bool tableMessage = false;
        // Ids are checked even when a body comes out, so a message outside the table fails the row
        // in either case.
        for (int i = 0; i < HevKrErrorMsgHandler::Instance()->GetMessageCount(); ++i) {
            HevKrRefPtr<HevKrErrorMessage> message = HevKrErrorMsgHandler::Instance()->GetMessage(i);
            EXPECT_TRUE(table.count(message->GetId()) == 1) << message->GetId();
            tableMessage = true;
        }
        if (out) {
            EXPECT_TRUE(HevKrRefPtr<HevKrTopBody>(out)) << "the result is a body";
        } else {
            // A run may end with neither body nor message, but then it must not report a trimmed
            // support.
            EXPECT_TRUE(tableMessage || blend->GetTrimmedSupportFlags() == 0);
        }
        // The given supports are as they were.
        EXPECT_NEAR(Distance(floor, Krx3DPoint(2, 5, 0)), 0.0, 1e-9);
        // The probe points lie between the corner and the rails, at x = 2 and z = 2 with the rails
        // at 10, so a support cut back there would show a distance above zero.
        EXPECT_NEAR(Distance(wall, Krx3DPoint(0, 5, 2)), 0.0, 1e-9);
        // A support split in place would still pass the distance check, but its face count would
        // rise above one.
        EXPECT_EQ(HevKrRefPtr<HevKrTopBody>(floor)->GetNumberOfFaces(), 1);
        EXPECT_EQ(HevKrRefPtr<HevKrTopBody>(wall)->GetNumberOfFaces(), 1);
    }
}

}  // namespace blend_bad_input310_test
