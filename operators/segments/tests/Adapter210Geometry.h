// The geometry the adapter tests share, without the open peer: a round
// strip along a straight edge, a strip's first face and the run of its side
// curves, the figures of a run, and the check that the faces of a result
// meet smoothly along the fill's boundaries.
#pragma once

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "operators/flange/HevKrTopAdapterOperator.h"
#include "operators/segments/HevKrExtractGeometry.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace adapter210_test {

using ObjectRef = HevKrTopAdapterOperator::ObjectRef;
using ObjectList = HevKrTopAdapterOperator::ObjectList;
using BodyRef = HevKrRefPtr<HevKrTopBody>;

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
