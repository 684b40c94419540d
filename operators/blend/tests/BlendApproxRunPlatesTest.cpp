// The approximation run on complete blends between the test supports,
// measured on the border's OpenCASCADE twins of the result by sampling, not
// with the run's own measures.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBlendApprox.h"
#include "operators/base/tests/BlendRunTestSupport.h"
#include "operators/blend/HevKrBlendApprox310.h"
#include "operators/blend/HevKrBlendSegment.h"
#include "operators/blend/tests/BlendTestSupport.h"
#include "operators/blend/tests/BlendTestSupportMeasures.h"

namespace {

using namespace BlendTest;

// The real segment chain followed by one segment without blend points: that
// one can give no surface.
class ReducingApprox : public HevKrBlendApprox310 {
public:
    using HevKrBlendApprox310::HevKrBlendApprox310;
    // Lets the base class build its chain first, then appends one segment that has no blend points
    // and returns the enlarged count.
    int BuildSegments(int mergeSwitch) override {
        const int count = HevKrBlendApprox310::BuildSegments(mergeSwitch);
        // An empty or failed chain goes back unchanged, so the extra segment only ever follows at
        // least one real one.
        if (count <= 0) {
            return count;
        }
        HevKrRefPtr<HevKrBlendSegment> empty;
        MakeBlendSegment(empty, config);
        segments.push_back(empty);
        // An open chain of n segments holds n - 1 junction codes, so growing it to n + 1 segments
        // adds one code, filled with -1. If the base left as many codes as segments, resize adds
        // nothing, and the next line is what sets the last code to -1. That keeps the empty
        // segment cut off from its neighbour.
        junctionCodes.resize(segments.size() - 1, -1);
        junctionCodes.back() = -1;
        return static_cast<int>(segments.size());
    }
};

// The fixture holds references to the operator and approximation of the latest Run, so a test can
// still read counters, surfaces and quality values after the blend has returned. A further Run
// replaces both, so values needed for a later comparison have to be copied out first.
class BlendApproxRunPlates : public BlendRunTest::MessagesClearedTest {
protected:

    // Runs the blend of the pair with the settings; keeps the approximation
    // the operator made.
    Holder Run(const BlendPair& pair, const BlendSetup& setup, bool reducing = false) {
        // Each run gets a new operator, and the old approximation is dropped. If the operator
        // refuses its settings and never calls the maker, Approx() is then null instead of showing
        // the previous run's object.
        blend = MakeBlendOperator();
        approx.Reset();
        // The lambda keeps the fixture's address and its own copy of reducing, since the parameter
        // ends with Run while the operator stays in the fixture. It has to be installed before
        // RunBlend.
        blend->SetApproximationMaker([this, reducing](HevKrRefPtr<HevKrBlendApprox>& out,
                                            const HevKrTopBlendOperator::SurfaceList& patches,
                                            const std::vector<int>& directions, const std::vector<int>& codes,
                                            const std::vector<int>& isoKinds, const std::vector<int>& sideOrder,
                                            const HevKrBlendSideData& side1, int sense1,
                                            const HevKrBlendSideData& side2, int sense2,
                                            const HevKrRefPtr<HevKrConfig>& config) {
            if (reducing) {
                out = HevKrRefPtr<HevKrBlendApprox>::Adopt(new ReducingApprox(
                    patches, directions, codes, isoKinds, sideOrder, side1.curves, side1.parameters, side1.curveSigns,
                    side1.supportSurfaces, sense1, side1.supportCurveIndices, side2.curves, side2.parameters,
                    side2.curveSigns, side2.supportSurfaces, sense2, side2.supportCurveIndices, config));
            } else {
                BlendRunTest::CreateApproxFromSides(out, patches, directions, codes, isoKinds, sideOrder, side1,
                                                    sense1, side2, sense2, config);
            }
            // This reference is to the same object the operator receives, so what the tests read
            // is the state the operator's own run left behind.
            approx = out;
        });
        SetUpBlend(*blend, pair, setup);
        return RunBlend(*blend);
    }
    // Gives null both when no approximation was made and when it is of another type, so callers
    // test the result before using it.
    HevKrBlendApprox310* Approx() const { return dynamic_cast<HevKrBlendApprox310*>(approx.Get()); }
    // The quality query fills all its outputs at once and only the radius is kept. It asks the
    // current operator, so the value belongs to the latest Run.
    double ReportedMinimumRadius() const {
        double dev, ang, internal, b1, b2, bd1, bd2, radius;
        int segs, faces, cps;
        blend->GetResultQuality(dev, ang, internal, segs, faces, cps, b1, b2, bd1, bd2, radius);
        return radius;
    }

    HevKrRefPtr<HevKrTopBlendOperator> blend;
    HevKrRefPtr<HevKrBlendApprox> approx;
};

// The smallest radius of the blend's cross sections, sampled on the twin.
double SampledSmallestRadius(const Holder& body, const BlendPair& pair) {
    TopoDS_Shape shape;
    std::string why;
    // A function that returns a double cannot use the ASSERT macros, so a failed conversion is
    // recorded with ADD_FAILURE and -1 is returned, which no real radius can equal.
    if (!BlendTwin(body.Get(), shape, &why)) {
        ADD_FAILURE() << why;
        return -1.0;
    }
    const BlendFaces faces = FindBlendFaces(shape, pair);
    if (faces.faces.empty()) {
        ADD_FAILURE() << "no blend face";
        return -1.0;
    }
    return SmallestSectionRadius(CrossSections(faces, pair, 20, 80));
}

// Starts from the default settings and sets both trims to 0. Every blend in this file's tests
// begins from these settings.
BlendSetup UntrimmedSetup() {
    BlendSetup setup;
    setup.trim1 = setup.trim2 = 0;
    return setup;
}

// Runs the same pair twice, with a limit of 15 and with practically none, and compares the sampled
// radii. The limit need not be reached, but a shortfall has to show up in the reported radius.
TEST_F(BlendApproxRunPlates, MinimumCrossRadiusIsKeptOrReported) {
    const BlendPair pair = TiltedPlates();
    BlendSetup setup = UntrimmedSetup();
    setup.minimumCrossRadius = 15.0;
    const Holder body = Run(pair, setup);
    ASSERT_TRUE(body);
    ASSERT_NE(Approx(), nullptr);
    // The pass count is copied here because the second Run below replaces the approximation.
    const int passes = Approx()->runCounter;
    EXPECT_GE(passes, 1);
    EXPECT_LE(passes, 10);
    const double sampled = SampledSmallestRadius(body, pair);
    const double reported = ReportedMinimumRadius();
    // A sampled radius just under 15 still counts as reached if it lies within the blend
    // tolerance. Below that, the report must match the sample to one percent, so a sampled 14
    // allows a report from 13.86 to 14.14, and it must also stay under 15.
    if (sampled < 15.0 - setup.tolerance) {
        // Not reached: the run says so with the radius it measured.
        EXPECT_NEAR(reported, sampled, 0.01 * sampled);
        EXPECT_LT(reported, 15.0);
    } else {
        SUCCEED();
    }
    // Without the limit the blend bends more sharply than 15 and takes a
    // single pass.
    BlendSetup free = UntrimmedSetup();
    // A limit this small switches the repeated passes off, which is why exactly one pass is
    // expected below.
    free.minimumCrossRadius = 0.001;
    const Holder plain = Run(pair, free);
    ASSERT_TRUE(plain);
    EXPECT_EQ(Approx()->runCounter, 1);
    const double plainRadius = SampledSmallestRadius(plain, pair);
    EXPECT_LT(plainRadius, 15.0);
    EXPECT_NEAR(ReportedMinimumRadius(), plainRadius, 0.01 * plainRadius);
    // The limit makes the sections rounder than without it.
    EXPECT_GT(sampled, plainRadius);
}

// Uses the reducing approximation, whose last segment yields no surface, and expects the remaining
// surface to be kept together with a message about the reduced result.
TEST_F(BlendApproxRunPlates, AMissingSegmentSurfaceIsReported) {
    const BlendPair pair = TiltedPlates();
    const Holder body = Run(pair, UntrimmedSetup(), true);
    ASSERT_NE(Approx(), nullptr);
    // The pair itself gives one surface and the appended segment none. A count of 2 would mean the
    // empty segment had produced something.
    EXPECT_EQ(Approx()->resultSurfaces.size(), 1u);
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    int reduced = 0;
    for (int i = 0; i < handler->GetMessageCount(); ++i) {
        const std::string id = handler->GetMessage(i)->GetId();
        // The message for a complete lack of result must not appear, because one surface did come
        // out.
        EXPECT_NE(id, "NoResultDueToOrientation");
        if (id == "ReducedResultDueToOrientation") {
            ++reduced;
            EXPECT_EQ(handler->GetMessage(i)->GetKind(), 2);
            EXPECT_STREQ(handler->GetMessage(i)->GetGroup(), "ZorBlendDlgWnd");
        }
    }
    EXPECT_GE(reduced, 1);
}

// Collects all control points of both runs in the same order, surface by surface, then i, then j,
// and compares the two lists without a tolerance. Any dependence on leftover state or
// uninitialised values would show as a difference.
TEST_F(BlendApproxRunPlates, SameRunTwiceGivesTheSameSurfaces) {
    const BlendPair pair = TiltedPlates();
    BlendSetup setup = UntrimmedSetup();
    setup.minimumCrossRadius = 15.0;
    std::vector<std::vector<double>> nets;
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(Run(pair, setup));
        std::vector<double> net;
        for (const HevKrRefPtr<KrxNurbsDiPar>& s : Approx()->resultSurfaces) {
            for (int i = 0; i < s->GetNumberOfControlPointsU(); ++i) {
                for (int j = 0; j < s->GetNumberOfControlPointsV(); ++j) {
                    std::vector<double> v;
                    s->GetControlPoint(i, j, v);
                    net.insert(net.end(), v.begin(), v.end());
                }
            }
        }
        nets.push_back(net);
    }
    // Two empty lists would also compare equal, so the first must hold something.
    ASSERT_FALSE(nets[0].empty());
    EXPECT_EQ(nets[0], nets[1]);
}

TEST_F(BlendApproxRunPlates, BezierFlagCutsTheResultIntoSingleSpans) {
    const BlendPair pair = PlateAndCylinder();
    for (const int bezier : {0, 1}) {
        BlendSetup setup = UntrimmedSetup();
        // A tight tolerance forces the fit to use several spans. Without it the run with the flag
        // off might give single spans too, and the comparison would prove nothing.
        setup.tolerance = 0.0005;
        setup.bezier = bezier;
        ASSERT_TRUE(Run(pair, setup)) << bezier;
        const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces = Approx()->resultSurfaces;
        ASSERT_FALSE(surfaces.empty());
        int multiSpan = 0;
        for (const HevKrRefPtr<KrxNurbsDiPar>& s : surfaces) {
            // A single span has just two knots, its start and its end, so a third one means that
            // the surface has an inner knot and more than one span.
            multiSpan += s->GetKnotVectorU().GetNumberOfKnots() > 2 ? 1 : 0;
        }
        if (bezier) {
            EXPECT_EQ(multiSpan, 0);
            // The pieces follow each other along the blend.
            for (std::size_t k = 1; k < surfaces.size(); ++k) {
                double gap = 0.0;
                double angle = 0.0;
                // MeasureJunction returns a gap and an angle. Only the gap is checked, which shows
                // that the cut pieces are stored in order and touch.
                Approx()->MeasureJunction(*surfaces[k - 1], *surfaces[k], gap, angle);
                EXPECT_LT(gap, 1e-6) << k;
            }
        } else {
            EXPECT_GT(multiSpan, 0) << "the tolerance asks for more than one span";
        }
    }
}

// No case demands a particular result. Each must return, stay within ten passes, explain a missing
// blend by a message and leave only surfaces with finite domains.
TEST_F(BlendApproxRunPlates, BadSettingsGiveAMessageOrAnEmptyResultAndReturn) {
    struct Case {
        const char* name;
        void (*change)(BlendSetup&);
    };
    const Case cases[] = {
        {"order 0", [](BlendSetup& s) { s.order = 0; }},
        {"order 30", [](BlendSetup& s) { s.order = 30; }},
        {"negative order", [](BlendSetup& s) { s.order = -4; }},
        {"NaN tolerance", [](BlendSetup& s) { s.tolerance = std::numeric_limits<double>::quiet_NaN(); }},
        {"negative tolerance", [](BlendSetup& s) { s.tolerance = -0.5; }},
        {"negative minimum radius", [](BlendSetup& s) { s.minimumCrossRadius = -15.0; }},
        {"NaN minimum radius",
         [](BlendSetup& s) { s.minimumCrossRadius = std::numeric_limits<double>::quiet_NaN(); }},
        {"continuity 5", [](BlendSetup& s) { s.continuity1 = s.continuity2 = 5; }},
        {"order mode -1 with order 30", [](BlendSetup& s) {
             // The plain order 30 case leaves the order mode at its default, so this one takes the
             // same order through mode -1.
             s.order = 30;
             s.orderMode = -1;
         }},
    };
    const BlendPair pair = TiltedPlates();
    for (const Case& c : cases) {
        // Without clearing, a message from an earlier case would satisfy the check for a message
        // in this one.
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        BlendSetup setup = UntrimmedSetup();
        c.change(setup);
        const Holder body = Run(pair, setup);
        const int messages = HevKrErrorMsgHandler::Instance()->GetMessageCount();
        // Settings the operator refuses before any work make no
        // approximation at all, and say so.
        if (Approx() == nullptr) {
            EXPECT_FALSE(body) << c.name;
            EXPECT_GT(messages, 0) << c.name;
            continue;
        }
        EXPECT_LE(Approx()->runCounter, 10) << c.name;
        // Either a blend, or no blend with a message saying why.
        if (!body) {
            EXPECT_GT(messages, 0) << c.name;
        }
        // The list may be empty, in which case nothing is checked here. A NaN setting that leaked
        // into the parametrisation would show up as a domain bound that is not finite.
        for (const HevKrRefPtr<KrxNurbsDiPar>& s : Approx()->resultSurfaces) {
            double u0, u1, v0, v1;
            s->GetDomain(u0, u1, v0, v1);
            EXPECT_TRUE(std::isfinite(u0) && std::isfinite(u1) && std::isfinite(v0) && std::isfinite(v1)) << c.name;
        }
    }
}

}  // namespace
