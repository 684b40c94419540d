// Fixtures the adapter tests share: a round strip along a straight edge, a
// strip's first face and the run of its side curves, the adapter's set-up,
// the distance to a body's faces, the open peer's validity check and the check that the
// faces of a result meet smoothly along the fill's boundaries.
#pragma once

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

using ObjectRef = HevKrTopAdapterOperator::ObjectRef;
using ObjectList = HevKrTopAdapterOperator::ObjectList;
using BodyRef = HevKrRefPtr<HevKrTopBody>;

using fillet_pairs::FaceDistance;

// The quarter cylinder of radius r about the axis y = z = r (raised by dz),
// from the floor line (x, r, 0) to the wall line (x, 0, r), x in [x0, x1];
// u runs along x.
inline HevKrRefPtr<KrxNurbsDiPar> EdgeStrip(double r, double x0, double x1, double dz = 0.0) {
    const double w = std::sqrt(0.5);
    // (y, z, weight) of the quarter circle's control points.
    const double arc[3][3] = {{r, 0.0, 1.0}, {0.0, 0.0, w}, {0.0, r, 1.0}};
    std::vector<double> values;
    for (double x : {x0, x1}) {
        for (const auto& p : arc) values.insert(values.end(), {p[2] * x, p[2] * p[0], p[2] * (p[1] + dz), p[2]});
    }
    return HevKrMakeRef<KrxNurbsDiPar>(values, KrxKnotVector(2, x0, x1, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 4,
                                       true);
}

inline ObjectRef FirstFace(const BodyRef& body) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    return faces.empty() ? ObjectRef() : ObjectRef(faces[0].Get());
}

// The first side curve of a one-face strip as the extraction orients it,
// along the strip's long direction (u); null when there is none.
inline BodyRef FirstSideCurve(const BodyRef& strip) {
    HevKrRefPtr<HevKrExtractGeometry> extraction;
    CreateExtractGeometry(extraction, nullptr);
    extraction->SetBody(strip.Get());
    extraction->SetReferenceFace(dynamic_cast<HevKrTopFace*>(FirstFace(strip).Get()), 1, -1);
    extraction->SetReverseSingle(true);
    EXPECT_TRUE(extraction->Run());
    BodyRef s1, s2;
    extraction->GetSideCurves(s1, s2);
    return s1;
}

// Whether the strip's first side curve runs towards growing coordinate
// `axis` (true when there is no side curve).
inline bool SidesGrow(const BodyRef& strip, int axis) {
    const BodyRef s1 = FirstSideCurve(strip);
    if (!s1) return true;
    Krx3DPoint p, q;
    s1->GetEndPoints(p, q);
    return q[axis] > p[axis];
}

// Gives the adapter its supports (continuity 1 to each) and elements, with
// the parameters and tolerances the adapter tests run with.
inline void SetUpAdapter(HevKrTopAdapterOperator210& op, const ObjectList& supports,
                         const HevKrTopAdapterOperator::ElementList& elements) {
    op.SetSupports(supports, std::vector<int>(supports.size(), 1), 1, 0);
    op.SetElements(elements, 1);
    op.SetParameters(6, 0, 0.01, 0.5, 0.1, 0.00872664626, 0.00872664626, 0);
    op.SetTolerances(1.0, 0.05, 0.5, 0.01, 0.1, 0.1);
}

// The figures the adapter reports after a run.
struct AdapterStatistics {
    double deviation = 0.0, angleDeviation = 0.0, normalDeviation = 0.0, internalDeviation = 0.0;
    int resultFaces = 0, segmentsU = 0, segmentsV = 0, controlPoints = 0, badPolygons = 0, conflicts = 0;
    int violations = -1, boundaryCount = 0, fillStatus = -1;
};

inline AdapterStatistics StatisticsOf(const HevKrTopAdapterOperator& op) {
    AdapterStatistics a;
    op.GetStatistics(a.deviation, a.angleDeviation, a.normalDeviation, a.resultFaces, a.segmentsU, a.segmentsV,
                     a.controlPoints, a.badPolygons, a.conflicts, a.internalDeviation, a.violations, a.boundaryCount,
                     a.fillStatus);
    return a;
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

// Along each of the fill's boundaries the faces of the result that meet
// there lie within `approxTolerance` of the boundary and their normals (the
// kernel's, at the global closest points) agree within `normalTolerance`.
inline void ExpectSmoothAlongBoundaries(const BodyRef& body, const ObjectList& boundaries, double approxTolerance,
                                        double normalTolerance) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    for (std::size_t k = 0; k < boundaries.size(); ++k) {
        HevKrRefPtr<KrxWire> wire;
        BodyRef(dynamic_cast<HevKrTopBody*>(boundaries[k].Get()))->GetOrientedEdgeWire(wire);
        ASSERT_TRUE(wire) << k;
        for (int i = 0; i < wire->GetCurveCount(); ++i) {
            double a = 0.0, b = 0.0;
            wire->GetCurveDomain(i, a, b);
            for (int j = 1; j < 8; ++j) {
                Krx3DPoint p;
                wire->EvaluateCurveAt(a + (b - a) * j / 8.0, i, p);
                std::vector<Krx3DVector> normals;
                for (auto& face : faces) {
                    HevKrTopDistMinOperator dist(p, face, nullptr);
                    if (!dist.Execute() || dist.GetDistance() < 0.0 || dist.GetDistance() > approxTolerance) {
                        continue;
                    }
                    Krx3DVector n;
                    dist.GetNormal(n);
                    normals.push_back(n);
                }
                ASSERT_GE(normals.size(), 2u) << k << " " << j;
                for (std::size_t m = 1; m < normals.size(); ++m) {
                    EXPECT_LT(normals[0].LineAngleTo(normals[m]), normalTolerance) << k << " " << j;
                }
            }
        }
    }
}

}  // namespace adapter210_test
