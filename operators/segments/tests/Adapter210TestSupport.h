// Fixtures the adapter tests share: the geometry of Adapter210Geometry.h,
// the adapter's set-up, the distance to a body's faces and the open peer's
// validity check.
#pragma once

#include "operators/segments/tests/Adapter210Geometry.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "operators/flange/HevKrTopAdapterOperator.h"
#include "operators/segments/HevKrExtractGeometry.h"
#include "operators/segments/HevKrTopAdapterOperator210.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <BRepCheck_Analyzer.hxx>
#include <TopoDS_Shape.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace adapter210_test {

using fillet_pairs::FaceDistance;

// Gives the adapter its supports (continuity 1 to each) and elements, with
// the parameters and tolerances the adapter tests run with.
inline void SetUpAdapter(HevKrTopAdapterOperator210& op, const ObjectList& supports,
                         const HevKrTopAdapterOperator::ElementList& elements) {
    op.SetSupports(supports, std::vector<int>(supports.size(), 1), 1, 0);
    op.SetElements(elements, 1);
    op.SetParameters(6, 0, 0.01, 0.5, 0.1, 0.00872664626, 0.00872664626, 0);
    op.SetTolerances(1.0, 0.05, 0.5, 0.01, 0.1, 0.1);
}

// Whether the object converts for the open peer and the peer finds it
// valid; `why` tells a failed conversion.
inline bool ValidForPeer(const ObjectRef& object, std::string& why) {
    const ON_Brep* brep = OperatorTest::BrepOf(object.Get());
    if (brep == nullptr) {
        why = "no brep";
        return false;
    }
    TopoDS_Shape shape;
    if (!zh::ToShape(*brep, 1e-6, shape, nullptr, &why)) return false;
    return BRepCheck_Analyzer(shape).IsValid();
}

// Each face of the brep, taken out on its own, converts for the open peer
// and the peer finds it valid.
inline void ExpectFacesValidForPeer(const ON_Brep& brep) {
    for (int f = 0; f < brep.m_F.Count(); ++f) {
        std::unique_ptr<ON_Brep> single(brep.DuplicateFace(f, false));
        ASSERT_NE(single, nullptr) << f;
        TopoDS_Shape shape;
        std::string why;
        ASSERT_TRUE(zh::ToShape(*single, 1e-6, shape, nullptr, &why)) << f << " " << why;
        EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid()) << f;
    }
}

}  // namespace adapter210_test
