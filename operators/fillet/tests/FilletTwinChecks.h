// The check the twin-pair fillet tests share: our fillet of a pair whose
// supports are B-splines in both systems, against OpenCASCADE's fillet of the
// same faces sewn into one shell.
#pragma once

#include <gtest/gtest.h>

#include <BRepCheck_Analyzer.hxx>
#include <TopoDS_Shape.hxx>

#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/fillet/tests/FilletTwinRuns.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"

namespace fillet_twins {

// What a checked run leaves for further checks: our joined result, our
// fillet faces and the peer's shape; a shape a failed check came before is
// null.
struct CheckedRun {
    TopoDS_Shape joined, fillet, peer;
};

// Runs our fillet of the pair at radius r and checks it against the peer's:
// built with both supports trimmed, the joined result valid, with the peer's
// faces and, within 1 %, its free boundary.
inline CheckedRun ExpectThePeersResult(const OrvaneTestBreps::FilletTwins& twins, double r, bool heldEnds) {
    CheckedRun out;
    HevKrRefPtr<HevKrTopFilletOperator310> op = TwinOperator(twins, r, heldEnds);
    int trimmed = 0;
    if (!op->Run(trimmed)) {
        ADD_FAILURE() << "the fillet is not built";
        return out;
    }
    EXPECT_EQ(trimmed, 3);
    const PeerFillet peer = PeerFilletOf(twins, r, true);
    if (!peer.done) {
        ADD_FAILURE() << peer.error;
        return out;
    }
    out.peer = peer.shape;
    HevKrTopFilletOperator::ObjectHolder assembled;
    op->GetAssembledResult(assembled);
    const ON_Brep* joined = assembled ? OperatorTest::BrepOf(assembled.Get()) : nullptr;
    if (joined == nullptr || !zh::ToShape(*joined, 1e-6, out.joined)) {
        ADD_FAILURE() << "no joined result";
        return out;
    }
    EXPECT_TRUE(BRepCheck_Analyzer(out.joined).IsValid());
    const JoinedCount ours = CountOf(out.joined), theirs = CountOf(peer.shape);
    EXPECT_EQ(ours.faces, theirs.faces);
    EXPECT_NEAR(ours.freeBoundary, theirs.freeBoundary, 0.01 * theirs.freeBoundary);
    const ON_Brep* fillet = op->resultCopy ? OperatorTest::BrepOf(op->resultCopy.Get()) : nullptr;
    if (fillet == nullptr || !zh::ToShape(*fillet, 1e-6, out.fillet)) ADD_FAILURE() << "no fillet result";
    return out;
}

}  // namespace fillet_twins
