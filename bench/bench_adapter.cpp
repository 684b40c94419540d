// The adapter operator's whole run (support search, relimit, connection
// curves, trims, fill, assembly) over chains of 2, 4 and 8 elements along
// one edge: a floor z = 0 and a wall y = 0 meeting along the x axis, and
// along that edge fillet strips (quarter cylinders) of 50 each, radius 5
// and 8 in turn, every pair of neighbours ending against each other. Each
// strip is cut back by 10 from its end that meets its partner. Two
// elements take the two-element way through the run, more the chain way.
// The goal: time linear in the number of elements.
//
// Counters: the faces of the result body and the number of elements.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/segments/HevKrExtractGeometry.h"
#include "operators/segments/HevKrTopAdapterElement210.h"
#include "operators/segments/HevKrTopAdapterOperator210.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

using ObjectRef = HevKrTopAdapterOperator::ObjectRef;
using ObjectList = HevKrTopAdapterOperator::ObjectList;
using BodyRef = HevKrRefPtr<HevKrTopBody>;

HevKrRefPtr<KrxNurbsDiPar> Fillet(double r, double x0, double x1) {
    const double w = std::sqrt(0.5);
    const double arc[3][3] = {{r, 0.0, 1.0}, {0.0, 0.0, w}, {0.0, r, 1.0}};
    std::vector<double> values;
    for (double x : {x0, x1}) {
        for (const auto& p : arc) values.insert(values.end(), {p[2] * x, p[2] * p[0], p[2] * p[1], p[2]});
    }
    return HevKrMakeRef<KrxNurbsDiPar>(values, KrxKnotVector(2, x0, x1, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 4,
                                       true);
}

ObjectRef FirstFace(const BodyRef& body) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    return faces.empty() ? ObjectRef() : ObjectRef(faces[0].Get());
}

// Whether the strip's first side curve (as the extraction orients it)
// runs towards growing x.
bool SidesGrowInX(const BodyRef& strip) {
    HevKrRefPtr<HevKrExtractGeometry> extraction;
    CreateExtractGeometry(extraction, nullptr);
    extraction->SetBody(strip.Get());
    extraction->SetReferenceFace(dynamic_cast<HevKrTopFace*>(FirstFace(strip).Get()), 1, -1);
    extraction->SetReverseSingle(true);
    extraction->Run();
    BodyRef s1, s2;
    extraction->GetSideCurves(s1, s2);
    if (!s1) return true;
    Krx3DPoint a, b;
    s1->GetEndPoints(a, b);
    return b[0] > a[0];
}

struct Chain {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    ObjectList supports;
    HevKrTopAdapterOperator::ElementList elements;
    std::vector<BodyRef> keep;
};

Chain MakeChain(int n) {
    Chain c;
    const double length = 50.0 * n;
    BodyRef floor = UtilityTest::SurfaceBody(UtilityTest::Bilinear(Krx3DPoint(0, 0, 0), Krx3DPoint(length, 0, 0),
                                                                   Krx3DPoint(0, 50, 0), Krx3DPoint(length, 50, 0)));
    BodyRef wall = UtilityTest::SurfaceBody(UtilityTest::Bilinear(Krx3DPoint(0, 0, 0), Krx3DPoint(length, 0, 0),
                                                                  Krx3DPoint(0, 0, 50), Krx3DPoint(length, 0, 50)));
    c.keep = {floor, wall};
    c.supports = {ObjectRef(floor.Get()), ObjectRef(wall.Get())};
    for (int i = 0; i < n; ++i) {
        const double x0 = 50.0 * i, x1 = x0 + 50.0;
        const bool low = i % 2 == 0;  // the partner lies above: keep the low part
        BodyRef strip = UtilityTest::SurfaceBody(Fillet(low ? 5.0 : 8.0, x0, x1));
        c.keep.push_back(strip);
        HevKrRefPtr<HevKrTopAdapterElement> e;
        CreateTopAdapterElement(e, c.config.Get());
        e->SetFilletFace(ObjectRef(strip.Get()), i);
        e->SetSwitchUV(true);
        e->SetReferenceFace(FirstFace(strip));
        const bool growing = SidesGrowInX(strip);
        const double f = low ? 0.8 : 0.2;
        const double t = growing ? f : 1.0 - f;
        e->SetTrimParameters(t, t, 0, 0);
        e->SetOrientation(low == growing ? 1 : -1);
        e->SetContinuity(1);
        e->SetTensions(1.0, 1.0);
        c.elements.push_back(e);
    }
    return c;
}

void BM_AdapterRun(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Chain chain = MakeChain(n);
    int faces = 0;
    for (auto _ : state) {
        HevKrRefPtr<HevKrTopAdapterOperator> op;
        CreateTopAdapterOperator(op, chain.config.Get());
        auto* adapter = dynamic_cast<HevKrTopAdapterOperator210*>(op.Get());
        adapter->SetSupports(chain.supports, {1, 1}, 1, 0);
        adapter->SetElements(chain.elements, 1);
        adapter->SetParameters(6, 0, 0.01, 0.5, 0.1, 0.00872664626, 0.00872664626, 0);
        adapter->SetTolerances(1.0, 0.05, 0.5, 0.01, 0.1, 0.1);
        adapter->SetGlobalTrim(true);
        unsigned char notImplemented = 0;
        benchmark::DoNotOptimize(adapter->Run(notImplemented));
        const ObjectRef result = adapter->GetResult();
        const BodyRef body(dynamic_cast<HevKrTopBody*>(result.Get()));
        faces = body ? body->GetNumberOfFaces() : 0;
    }
    state.counters["elements"] = n;
    state.counters["faces"] = faces;
}

}  // namespace

BENCHMARK(BM_AdapterRun)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
