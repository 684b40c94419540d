// The fillet run on inputs it cannot make a fillet of, or only a doubtful
// one: no crash, and either no result with nothing trimmed, or a result
// whose trim status says exactly which supports were trimmed.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"
#include "operators/base/tests/FreshFactoryTest.h"

namespace {

// Builds a fillet operator on a fresh pair of planes for each row of a table, lets the row spoil
// one part of that setup, runs it and checks that the return value, the trim status and the result
// bodies agree. The spoiling comes after the ordinary setters, so it has the last word before the
// run. This helper serves the row that needs a spine of its own and takes its factory from the
// operator's first support, which must therefore be set by then.
HevKrRefPtr<HevKrTopObject> BadInputWireBody(const HevKrTopFilletOperator& op, const std::vector<Krx3DPoint>& points) {
    std::vector<HevKrRefPtr<KrxCurve>> pieces;
    // Neighbouring pieces share a point, hence the step of 3: seven points give pieces 0 to 3 and
    // 3 to 6. Points left over after the last full piece are dropped, and fewer than four give a
    // wire with no pieces.
    for (size_t k = 0; k + 3 < points.size(); k += 3) {
        std::vector<double> values;
        for (size_t i = k; i < k + 4; ++i) values.insert(values.end(), {points[i][0], points[i][1], points[i][2]});
        pieces.push_back(HevKrRefPtr<KrxCurve>::Adopt(
            new KrxNurbsMonoForm(values, KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, false)));
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(op.support1.Get());
    if (!factory) return {};
    return HevKrRefPtr<HevKrTopObject>(
        factory->CreateBodyFromWire(op.config.Get(), HevKrMakeRef<KrxWire>(std::move(pieces)), true, 0.01, 0.001));
}

class FilletRunBadInput : public UtilityTest::FreshFactoryTest {};

}  // namespace

TEST_F(FilletRunBadInput, EveryCaseEndsWithNothingHalfTrimmed) {
    using Op = HevKrTopFilletOperator310;
    // With mustFail false either outcome passes, but the checks for that outcome still apply in
    // full.
    struct Case {
        const char* name;
        bool mustFail;
        std::function<void(Op&)> spoil;
    } cases[] = {
        {"a curve body as support", true,
         [](Op& op) {
             op.support2 = HevKrRefPtr<HevKrTopObject>(
                 OperatorTest::LineBody(ON_3dPoint(0, 0, 0), ON_3dPoint(100, 0, 100)));
         }},
        {"an empty edge chain", false,
         [](Op& op) { op.SetInput(HevKrRefPtr<HevKrTopObject>(HevKrMakeRef<HevKrTopBody>(nullptr))); }},
        {"approximation tolerance 0", false, [](Op& op) { op.approxTolerance = 0.0; }},
        {"approximation tolerance below 0", false, [](Op& op) { op.approxTolerance = -1.0; }},
        {"position tolerance 0", false, [](Op& op) { op.positionTolerance = 0.0; }},
        {"a spine that turns back on itself", false,
         [](Op& op) {
             // Out along y = 5 to x = 104, then back along y = 5.5: at the shared fourth point the
             // control polygon's direction flips from (34, 0, 0) to (-34, 0.5, 0).
             HevKrRefPtr<HevKrTopObject> spine = BadInputWireBody(
                 op, {Krx3DPoint(-4, 5, 5), Krx3DPoint(30, 5, 5), Krx3DPoint(70, 5, 5), Krx3DPoint(104, 5, 5),
                      Krx3DPoint(70, 5.5, 5), Krx3DPoint(30, 5.5, 5), Krx3DPoint(-4, 5.5, 5)});
             // The orientations are handed back unchanged, so only the arguments after them differ
             // from the ordinary setup.
             op.SetOrientationsAndKind(op.support1Orientation, op.support2Orientation, 0, 1, 3, 2);
             op.SetInput(spine);
             op.SetSecondSpine(spine);
         }},
        {"a hold curve off its support", true,
         [](Op& op) {
             // The line runs at y = 40, z = 60, far from both planes compared with the radius of
             // 5.
             op.SetOrientationsAndKind(op.support1Orientation, op.support2Orientation, 4, 0, 0, 2);
             op.SetSupports(HevKrRefPtr<HevKrTopObject>(
                                OperatorTest::LineBody(ON_3dPoint(0, 40, 60), ON_3dPoint(100, 40, 60))),
                            HevKrRefPtr<HevKrTopObject>());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillet_pairs::Supports p = fillet_pairs::Planes(100.0);
        HevKrRefPtr<Op> op = fillet_pairs::MakeOperator(p, 5.0);
        op->SetBoundaryConditions(false, 0, false, false, 0, false, 1.0);
        op->SetTrimOptions(1, 1, 0);
        c.spoil(*op);
        // The temporary display as the feature leaves it before a build:
        // cleared of the marks of earlier runs.
        HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance();
        display->Clear(true, false);
        // Starts at a value no check for a failed run accepts, so the 0 expected there must have
        // been written by the run.
        int trimmed = -1;
        const bool ran = op->Run(trimmed);
        if (c.mustFail) {
            EXPECT_FALSE(ran);
        }
        if (!ran) {
            // A run that makes nothing shows nothing.
            int shown = 0;
            // Slots can come back empty, so only those that yield an element count as shown.
            for (int i = 0; i < display->GetElementCount(); ++i) {
                HevKrRefPtr<HevKrTmpDataElement> element;
                display->GetElement(i, element);
                if (element) ++shown;
            }
            EXPECT_EQ(shown, 0);
            EXPECT_EQ(trimmed, 0);
            EXPECT_FALSE(op->filletResult);
            EXPECT_FALSE(op->support1Trimmed);
            EXPECT_FALSE(op->support2Trimmed);
        } else {
            EXPECT_TRUE(op->filletResult);
            // Bit 1 stands for the first support and bit 2 for the second: a status of 2 demands a
            // trimmed second support and a null first one.
            EXPECT_EQ((trimmed & 1) != 0, static_cast<bool>(op->support1Trimmed));
            EXPECT_EQ((trimmed & 2) != 0, static_cast<bool>(op->support2Trimmed));
        }
        std::printf("%s: run %d, trimmed %d\n", c.name, ran ? 1 : 0, trimmed);
    }
}
