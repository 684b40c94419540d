// The body tessellation and the flat-spot search, checked against the
// tessellation the shaded analyses show and against OpenCASCADE's surface
// curvatures at the same parameters.
#include "analysis/computations/HevKrTopFlatSpotOperator.h"
#include "operators/base/HevKrTopTessellateBody.h"
#include "framework/HevKrConfig.h"
#include "operators/base/HevKrTopFlatPoints.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "testing/OrvaneCurvedPatches.h"
#include "testing/OrvaneOcctTwins.h"

#include <GeomLProp_SLProps.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace {

namespace ocp = OrvaneCurvedPatches;

// A sample whose radius is above this limit counts as flat; from half of it upwards it is a
// candidate. The stored values are radii divided by the limit.
constexpr double kLimit = 10000.0;
constexpr double kSag = 0.02;  // max(0.0011, 10 / 500): the analysis's sag for a control radius of 10
constexpr double kEdge = 10.0;

// The body of the search: a plane, a sphere of radius 50000, a cylinder of
// radius 20000 and a bicubic with a flat middle, side by side.
struct FourFaces {
    // The order fixes the indices used throughout: 0 plane, 1 sphere, 2 cylinder, 3 bicubic. The
    // tests pair surfaces[i] with faces[i] and use i as the key in the store.
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    HevKrRefPtr<HevKrTopBody> body;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrRefPtr<HevKrTopTessellateBody> tessellation;

    FourFaces() {
        // Centre plus radius puts the sphere patch near x = 300 and the cylinder near x = 600,
        // apart from the plane.
        const double sphereCentre[3] = {-50000.0 + 300.0, 0.0, 0.0};
        const double cylinderCentre[3] = {-20000.0 + 600.0, 0.0, 0.0};
        surfaces = {ocp::Square(50.0), ocp::SpherePatch(50000.0, sphereCentre, 0.01, 0.01),
                    ocp::CylinderPatch(20000.0, cylinderCentre, 0.005, 50.0), ocp::FlatMiddleBicubic(200.0, 2.0, 900.0)};
        body = ocp::Body(surfaces);
        faces = ocp::Faces(body.Get());
        // The tessellation is only prepared here. A test has to call Execute before a face has
        // samples, and one test leaves the call out on purpose.
        tessellation = HevKrMakeRef<HevKrTopTessellateBody>(body.Get(), config.Get());
        tessellation->SetTolerance(kSag);
        tessellation->SetMaxEdgeLength(kEdge);
    }
};

// The smallest principal radius by OpenCASCADE (1e30 where it has no
// curvature).
double PeerRadius(const Handle(Geom_BSplineSurface)& twin, double u, double v) {
    GeomLProp_SLProps props(twin, u, v, 2, 1e-12);
    if (!props.IsCurvatureDefined()) {
        // Undefined curvature is kept apart from flatness: -1 fails the positivity check in
        // PeerCandidates, whereas a zero curvature gives 1e30.
        return -1.0;
    }
    // The larger absolute curvature belongs to the smaller radius. On the cylinder the two are 1 /
    // 20000 and 0, which gives 20000.
    const double k = std::max(std::fabs(props.MaxCurvature()), std::fabs(props.MinCurvature()));
    // Curvatures up to 1e-8, that is radii from 1e8 upwards, are all reported as 1e30. This also
    // avoids a division by zero.
    return k > 1e-8 ? 1.0 / k : 1.0e30;
}

// What the store holds for one face, copied out so that it can be compared after the call. indices
// and values run in parallel: values[i] belongs to sample indices[i]. mark is the flag for a face
// that is flat as a whole.
struct StoreRecord {
    bool exists = false;
    bool mark = false;
    int count = 0;
    std::vector<int> indices;
    std::vector<double> values;
};

// The key is the index of the face in its body. The coordinates have to be fetched with the rest
// but are not compared.
StoreRecord Record(int key) {
    HevKrRefPtr<HevKrTopFlatPoints> store;
    HevKrTopFlatPoints::GetInstance(store);
    StoreRecord r;
    std::vector<double> coordinates;
    r.exists = store->GetFaceData(key, coordinates, r.count, r.indices, r.values);
    r.mark = store->IsFaceFlagged(key);
    return r;
}

// The store is one shared instance, so records of an earlier test or run would otherwise satisfy
// the checks of the next one.
void ClearStore() {
    HevKrRefPtr<HevKrTopFlatPoints> store;
    HevKrTopFlatPoints::GetInstance(store);
    store->Clear();
}

// The k-th parameter pair must evaluate to the k-th mesh vertex. Equal counts alone would not show
// a different order, and the searches report samples by index.
TEST(BodyTessellation, SamplesAreTheVerticesOfTheAnalysisMeshInItsOrder) {
    FourFaces f;
    ASSERT_EQ(f.faces.size(), 4u);
    ASSERT_TRUE(f.tessellation->Execute());
    // The mesh the shaded analyses show, made the way the host makes it.
    ON_MeshParameters parameters;
    // Both settings must equal those of the fixture, or the two meshes would have different
    // vertices.
    parameters.m_tolerance = kSag;
    parameters.m_max_edge_length = kEdge;
    ON_SimpleArray<ON_Mesh*> meshes;
    ASSERT_TRUE(zh::MeshBrepFaces(*f.body->GetBodyImpl()->GetBrep().object, parameters, meshes));
    ASSERT_EQ(meshes.Count(), 4);
    for (int fi = 0; fi < 4; ++fi) {
        // The array holds plain pointers; the mesh of this face is taken over here and freed at
        // the end of the pass.
        std::unique_ptr<ON_Mesh> mesh(meshes[fi]);
        HevKrTopFace* face = f.faces[static_cast<std::size_t>(fi)].Get();
        std::vector<double> samples;
        ASSERT_TRUE(f.tessellation->GetSamples(face, samples)) << fi;
        ASSERT_EQ(f.tessellation->GetSampleCount(face), mesh->VertexCount()) << fi;
        // Two numbers per vertex: u at 2 * k and v at 2 * k + 1.
        ASSERT_EQ(samples.size(), 2u * static_cast<std::size_t>(mesh->VertexCount())) << fi;
        double worst = 0.0;
        for (int k = 0; k < mesh->VertexCount(); ++k) {
            std::vector<double> p;
            ASSERT_TRUE(face->EvaluatePoint(samples[2 * k], samples[2 * k + 1], p, false));
            const ON_3fPoint& q = mesh->m_V[k];
            // Vertices are single precision.
            worst = std::max(worst, std::hypot(p[0] - q.x, p[1] - q.y, p[2] - q.z) / std::max(1.0, std::fabs(p[0])));
        }
        // The error is relative to |x|, but at least to 1. Near x = 600 a float is good to about
        // 3e-5, which is 5e-8 of x and well below this bound.
        EXPECT_LT(worst, 1e-6) << fi;
    }
    // A face of another body has no samples here.
    FourFaces other;
    // The preset value shows that a refused call leaves the output vector as it was. The other
    // body has the same shape, so faces are told apart by identity and not by geometry.
    std::vector<double> untouched = {7.0};
    EXPECT_FALSE(f.tessellation->GetSamples(other.faces[1].Get(), untouched));
    EXPECT_EQ(untouched, std::vector<double>({7.0}));
    EXPECT_EQ(f.tessellation->GetSampleCount(other.faces[1].Get()), 0);
}

TEST(BodyTessellation, AllPlanarFlagAndBodiesThatCannotBeTessellated) {
    const auto config = HevKrMakeRef<HevKrConfig>();
    const auto planes = ocp::Body({ocp::Square(5.0), ocp::Square(5.0, 20.0)});
    HevKrTopTessellateBody allPlanes(planes.Get(), config.Get());
    EXPECT_TRUE(allPlanes.Execute());
    EXPECT_TRUE(allPlanes.GetImplementation()->IsAllPlanar());

    FourFaces mixed;
    ASSERT_TRUE(mixed.tessellation->Execute());
    EXPECT_FALSE(mixed.tessellation->GetImplementation()->IsAllPlanar());

    // A curve body has no faces (all planar) and no brep to tessellate.
    const auto line = ocp::BodyOver(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    HevKrTopTessellateBody curve(line.Get(), config.Get());
    EXPECT_FALSE(curve.Execute());
    // The flag is true although Execute failed: it says that no face is curved, not that there is
    // a tessellation.
    EXPECT_TRUE(curve.GetImplementation()->IsAllPlanar());

    // No body: no implementation; the setters change nothing.
    HevKrTopTessellateBody none(nullptr, config.Get());
    none.SetTolerance(1.0);
    none.SetMaxEdgeLength(1.0);
    EXPECT_EQ(none.GetImplementation(), nullptr);
    EXPECT_FALSE(none.Execute());
    // The face does have samples in the other tessellation, but the count asked here is that of an
    // object without an implementation.
    EXPECT_EQ(none.GetSampleCount(mixed.faces[0].Get()), 0);

    // A net with a NaN control point: the run fails and no face has samples.
    HevKrRefPtr<KrxNurbsDiPar> broken = ocp::Square(5.0);
    ON_Brep* brep = ocp::Brep({broken, ocp::Square(5.0, 3.0)});
    ASSERT_NE(brep, nullptr);
    ON_NurbsSurface* nurbs = ON_NurbsSurface::Cast(brep->m_S[0]);
    ASSERT_NE(nurbs, nullptr);
    // The NaN goes into the surface held by the brep, before the body is built over it.
    nurbs->CV(1, 1)[2] = std::numeric_limits<double>::quiet_NaN();
    const auto brokenBody = ocp::BodyOver(brep);
    HevKrTopTessellateBody failing(brokenBody.Get(), config.Get());
    EXPECT_FALSE(failing.Execute());
    // The second square is intact, yet it has no samples either: one bad face fails the run for
    // the whole body.
    for (const auto& face : ocp::Faces(brokenBody.Get())) {
        EXPECT_EQ(failing.GetSampleCount(face.Get()), 0);
    }
}

TEST(BodyTessellation, RefusesToleranceAndEdgeLengthThatAreNoLengths) {
    FourFaces f;
    HevKrTopTessellateBodyImpl* impl = f.tessellation->GetImplementation();
    ASSERT_NE(impl, nullptr);
    // A refused value leaves the former one in force, hence the exact comparison with the
    // fixture's kSag.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), 0.0, -1.0, std::numeric_limits<double>::infinity()}) {
        f.tessellation->SetTolerance(bad);
        EXPECT_EQ(impl->GetTolerance(), kSag) << bad;
    }
    // Zero is missing from this list because it is a valid edge length, unlike a zero tolerance;
    // it is set and run with below.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), -1.0, std::numeric_limits<double>::infinity()}) {
        f.tessellation->SetMaxEdgeLength(bad);
        EXPECT_EQ(impl->GetMaxEdgeLength(), kEdge) << bad;
    }
    f.tessellation->SetMaxEdgeLength(0.0);
    EXPECT_EQ(impl->GetMaxEdgeLength(), 0.0);
    EXPECT_TRUE(f.tessellation->Execute());
}

// The bicubic's candidates by the peer: sample index -> radius.
std::map<int, double> PeerCandidates(const FourFaces& f, double limit) {
    // The map is ordered by sample index, which the chunked test relies on when it compares the
    // keys with the stored indices.
    std::map<int, double> out;
    // Twin and samples must belong to the same face, index 3, since the parameters are used on
    // both.
    const Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(*f.surfaces[3]);
    std::vector<double> samples;
    f.tessellation->GetSamples(f.faces[3].Get(), samples);
    // The condition covers an empty vector, where the loop does not run; six numbers give k = 0, 1
    // and 2.
    for (std::size_t k = 0; 2 * k + 1 < samples.size(); ++k) {
        const double radius = PeerRadius(twin, samples[2 * k], samples[2 * k + 1]);
        EXPECT_GT(radius, 0.0) << k;
        // With a limit of 10000 a radius of 7000 is a candidate but not flat, and one of 4000 is
        // neither.
        if (radius > 0.5 * limit) {
            out[static_cast<int>(k)] = radius;
        }
    }
    return out;
}

// A failed ASSERT leaves only this helper; the calling test goes on.
void ExpectValuesOfPeer(const StoreRecord& record, const std::map<int, double>& peer, double limit) {
    ASSERT_EQ(record.indices.size(), peer.size());
    for (std::size_t i = 0; i < record.indices.size(); ++i) {
        const auto it = peer.find(record.indices[i]);
        ASSERT_NE(it, peer.end()) << record.indices[i];
        // A radius of 15000 against a limit of 10000 is stored as 1.5.
        const double expected = it->second / limit;
        // The peer's 1e30 merely stands for almost no curvature, so no relative comparison is
        // possible there. The stored radius only has to be at least 1e12.
        if (it->second >= 1e12) {
            EXPECT_GE(record.values[i], 1e12 / limit) << record.indices[i];
        } else {
            EXPECT_NEAR(record.values[i], expected, 1e-6 * expected) << record.indices[i];
        }
    }
}

TEST(FlatSpotSearch, FourFacesPlanarFlatAsAWholeAndTheBicubicsFlatSamples) {
    FourFaces f;
    ASSERT_TRUE(f.tessellation->Execute());
    const std::map<int, double> peer = PeerCandidates(f, kLimit);
    int peerFlat = 0;
    double peerLargest = 0.0;
    for (const auto& entry : peer) {
        // Flat means strictly above the limit; the other candidates lie between half the limit and
        // the limit.
        if (entry.second > kLimit) {
            ++peerFlat;
            peerLargest = std::max(peerLargest, entry.second);
        }
    }
    // The fixture has both kinds of candidates and samples that are neither.
    ASSERT_GT(peerFlat, 0);
    // Without samples that are no candidates, and candidates that are not flat, the comparison
    // could not tell the two thresholds apart.
    ASSERT_LT(static_cast<int>(peer.size()), f.tessellation->GetSampleCount(f.faces[3].Get()));
    ASSERT_LT(peerFlat, static_cast<int>(peer.size()));
    const int sphereCount = f.tessellation->GetSampleCount(f.faces[1].Get());
    const int cylinderCount = f.tessellation->GetSampleCount(f.faces[2].Get());
    ASSERT_GT(sphereCount, 0);
    ASSERT_GT(cylinderCount, 0);

    HevKrTopFlatSpotOperator search(f.config.Get());
    search.SetInputs(f.body.Get(), f.tessellation.Get());
    search.SetRadii(kLimit, 10.0);
    ASSERT_EQ(search.GetFaceCount(), 4);

    // The first run searches the whole body in one call, the second goes face by face. The store
    // is cleared in between, so both have to write the same records themselves.
    for (int run = 0; run < 2; ++run) {
        ClearStore();
        if (run == 0) {
            // Sphere and cylinder count in full, as 50000 and 20000 are above the limit of 10000.
            // The plane adds nothing to the count; its flatness shows only in the mark.
            EXPECT_EQ(search.SearchBody(), sphereCount + cylinderCount + peerFlat);
            // The last face searched is the bicubic.
            if (peerLargest >= 1e12) {
                EXPECT_GE(search.GetMaxRadius(), 1e12);
            } else {
                EXPECT_NEAR(search.GetMaxRadius(), peerLargest, 1e-6 * peerLargest);
            }
            const Krx3DPoint p = search.GetFlattestPoint();
            // The flattest point must lie on the bicubic, the face whose radius was just compared.
            EXPECT_LT(f.faces[3]->ClosestPoint(p), 1e-6);
        } else {
            const int expected[4] = {0, sphereCount, cylinderCount, peerFlat};
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(search.SearchFace(i), expected[i]) << i;
            }
        }
        const StoreRecord plane = Record(0);
        EXPECT_TRUE(plane.exists);
        EXPECT_TRUE(plane.mark);
        EXPECT_TRUE(plane.indices.empty());
        for (int key : {1, 2}) {
            const StoreRecord whole = Record(key);
            EXPECT_TRUE(whole.exists) << key;
            EXPECT_TRUE(whole.mark) << key;
            // A face that is flat as a whole carries the mark instead of a list of samples, but
            // still its sample count.
            EXPECT_TRUE(whole.indices.empty()) << key;
            EXPECT_EQ(whole.count, f.tessellation->GetSampleCount(f.faces[static_cast<std::size_t>(key)].Get()));
        }
        const StoreRecord bicubic = Record(3);
        EXPECT_TRUE(bicubic.exists);
        // Some samples of the bicubic are not flat, so it gets the list and no mark.
        EXPECT_FALSE(bicubic.mark);
        ExpectValuesOfPeer(bicubic, peer, kLimit);
    }
}

TEST(FlatSpotSearch, RefinedSearchRunsInChunksOfAHundredSamples) {
    FourFaces f;
    ASSERT_TRUE(f.tessellation->Execute());
    HevKrTopFlatSpotOperator search(f.config.Get());
    search.SetInputs(f.body.Get(), f.tessellation.Get());
    search.SetRadii(kLimit, 10.0);
    int total = 0;
    for (int i = 0; i < 4; ++i) {
        const int n = f.tessellation->GetSampleCount(f.faces[static_cast<std::size_t>(i)].Get());
        const int steps = search.GetFaceStepCount(i);
        // The plane takes a single step. Otherwise 250 samples give 3 steps, and 200 give 3 as
        // well because of the added one.
        EXPECT_EQ(steps, i == 0 ? 1 : n / 100 + 1) << i;
        total += steps;
    }
    EXPECT_EQ(search.GetStepCount(), total);
    // Indices outside the body have no steps, so a loop over them does nothing.
    EXPECT_EQ(search.GetFaceStepCount(4), 0);
    EXPECT_EQ(search.GetFaceStepCount(-1), 0);

    ClearStore();
    // The sphere: flat as a whole only once its last chunk ran.
    const int sphereSteps = search.GetFaceStepCount(1);
    // With at least two chunks there is a state in which part of the face has been checked, and
    // the loop can see that it is not marked yet.
    ASSERT_GE(sphereSteps, 2);
    int flat = 0;
    for (int c = 0; c < sphereSteps; ++c) {
        // The mark is read before each chunk runs, so a mark set too early is caught on the next
        // pass.
        EXPECT_FALSE(Record(1).mark) << c;
        flat += search.CheckFaceChunk(1, c);
    }
    EXPECT_TRUE(Record(1).mark);
    // Each call returns the flat samples of its own chunk; the sum must cover the face without
    // gaps or repeats.
    EXPECT_EQ(flat, f.tessellation->GetSampleCount(f.faces[1].Get()));

    // The bicubic: the same candidates as the plain search, indexed within
    // the face, each once; the check's radius where it measured one.
    const std::map<int, double> peer = PeerCandidates(f, kLimit);
    for (int c = 0; c < search.GetFaceStepCount(3); ++c) {
        search.CheckFaceChunk(3, c);
    }
    const StoreRecord bicubic = Record(3);
    EXPECT_FALSE(bicubic.mark);
    std::vector<int> expected;
    for (const auto& entry : peer) {
        expected.push_back(entry.first);
    }
    // The chunks run in ascending order and add to one record. Indices count within the face, so
    // the sixth sample of chunk 2 is 205, not 5.
    EXPECT_EQ(bicubic.indices, expected);
    for (std::size_t i = 0; i < bicubic.values.size(); ++i) {
        // The values may come from the check rather than from the curvature, so they are only
        // required to be finite and positive here.
        EXPECT_TRUE(std::isfinite(bicubic.values[i]));
        EXPECT_GT(bicubic.values[i], 0.0);
    }
}

// The face-flat rules on the cylinder of radius 20000 against the limit:
// all samples flat, all candidates but none flat, no candidates.
TEST(FlatSpotSearch, FaceFlatRulesOfTheThreeSearches) {
    struct Case {
        double limit;
        bool wholeFlat;
        bool values;
    };
    // The radius is 20000 throughout. Against 10000 every sample is flat and the face is marked.
    // Against 30000 it is above the half, 15000, but below the limit, so all samples are listed.
    // Against 50000 it is below the half, 25000, and nothing is recorded.
    for (const Case& c : {Case{10000.0, true, false}, Case{30000.0, false, true}, Case{50000.0, false, false}}) {
        // The kinds are the whole-body search, the search of one face and the chunked check. A
        // fresh fixture and a cleared store keep them independent.
        for (int kind = 0; kind < 3; ++kind) {
            FourFaces f;
            ASSERT_TRUE(f.tessellation->Execute());
            HevKrTopFlatSpotOperator search(f.config.Get());
            search.SetInputs(f.body.Get(), f.tessellation.Get());
            search.SetRadii(c.limit, 10.0);
            ClearStore();
            if (kind == 0) {
                search.SearchBody();
            } else if (kind == 1) {
                search.SearchFace(2);
            } else {
                for (int s = 0; s < search.GetFaceStepCount(2); ++s) {
                    search.CheckFaceChunk(2, s);
                }
            }
            const StoreRecord r = Record(2);
            const int n = f.tessellation->GetSampleCount(f.faces[2].Get());
            EXPECT_EQ(r.mark, c.wholeFlat) << c.limit << " " << kind;
            EXPECT_EQ(r.indices.size(), c.values ? static_cast<std::size_t>(n) : 0u) << c.limit << " " << kind;
            // Only the limit of 30000 leaves values to loop over: 20000 / 30000 is about 0.667,
            // with a tolerance of about 0.013 for the chunked check.
            for (double value : r.values) {
                // The curvature radius, or the check's radius (a sphere fit
                // over a disc of radius 10: within 2 %).
                EXPECT_NEAR(value, 20000.0 / c.limit, (kind == 2 ? 0.02 : 1e-6) * 20000.0 / c.limit);
            }
        }
    }
}

// The statement that all samples are flat also holds for no samples at all, so an empty face needs
// a rule of its own in each of the three searches.
TEST(FlatSpotSearch, FaceWithoutSamplesIsNeverMarkedFlat) {
    FourFaces f;
    // Not executed: no face has samples.
    HevKrTopFlatSpotOperator search(f.config.Get());
    search.SetInputs(f.body.Get(), f.tessellation.Get());
    search.SetRadii(kLimit, 10.0);
    ClearStore();
    EXPECT_EQ(search.SearchBody(), 0);
    for (int key = 1; key < 4; ++key) {
        const StoreRecord r = Record(key);
        // The face still gets a record, with a count of 0, so it can be told from one that was not
        // searched.
        EXPECT_TRUE(r.exists) << key;
        EXPECT_FALSE(r.mark) << key;
        EXPECT_EQ(r.count, 0) << key;
        EXPECT_TRUE(r.indices.empty()) << key;
    }
    ClearStore();
    EXPECT_EQ(search.SearchFace(1), 0);
    EXPECT_EQ(search.CheckFaceChunk(2, 0), 0);
    EXPECT_FALSE(Record(1).mark);
    EXPECT_FALSE(Record(2).mark);
    // The plane is still recorded planar.
    EXPECT_EQ(search.SearchFace(0), 0);
    // The plane is known from its surface and needs no samples, so its mark does not depend on the
    // tessellation having run.
    EXPECT_TRUE(Record(0).mark);
}

TEST(FlatSpotSearch, BadRadiiAndFaceIndicesLeaveEverythingDefined) {
    FourFaces f;
    ASSERT_TRUE(f.tessellation->Execute());
    HevKrTopFlatSpotOperator search(f.config.Get());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Both values are refused and the initial radii, 10000 and 1, stay in force.
    search.SetRadii(nan, -1.0);
    EXPECT_EQ(search.GetLimitRadius(), 10000.0);
    EXPECT_EQ(search.GetCheckRadius(), 1.0);
    search.SetRadii(0.0, std::numeric_limits<double>::infinity());
    EXPECT_EQ(search.GetLimitRadius(), 10000.0);
    EXPECT_EQ(search.GetCheckRadius(), 1.0);
    // The two radii are judged separately: the good limit is taken although the check radius
    // beside it is refused.
    search.SetRadii(30000.0, nan);
    EXPECT_EQ(search.GetLimitRadius(), 30000.0);
    EXPECT_EQ(search.GetCheckRadius(), 1.0);

    // Without inputs nothing is searched nor stored.
    ClearStore();
    EXPECT_EQ(search.SearchBody(), 0);
    EXPECT_EQ(search.SearchFace(0), 0);
    EXPECT_EQ(search.CheckFaceChunk(0, 0), 0);
    EXPECT_EQ(search.GetStepCount(), 0);
    search.SetInputs(f.body.Get(), f.tessellation.Get());
    // 4 is the first index past the last face.
    for (int index : {-1, 4, 1000}) {
        EXPECT_EQ(search.SearchFace(index), 0);
        EXPECT_EQ(search.CheckFaceChunk(index, 0), 0);
    }
    HevKrRefPtr<HevKrTopFlatPoints> store;
    HevKrTopFlatPoints::GetInstance(store);
    // Neither the calls without inputs nor those with bad indices may leave a record behind, not
    // even an empty one.
    EXPECT_EQ(store->GetRecordCount(), 0);
}

TEST(FlatSpotSearch, CurvatureRadiusAtPolesAndOnBrokenSurfaces) {
    // A sphere band up to the pole: at the pole the parameter derivative
    // along the band vanishes; the radius is still the sphere's.
    const double rho = 40.0;
    const double pi = 3.14159265358979323846;
    // The profile in u is a 45 degree arc as a rational quadratic. The ends are (28.28, 28.28) and
    // the pole (0, 40); the middle control point is at 67.5 degrees and distance 40 / cos(22.5
    // degrees), which gives (16.57, 40) with weight cos(22.5 degrees).
    const double ru[3] = {rho * std::cos(pi / 4), rho * std::cos(3 * pi / 8) / std::cos(pi / 8), 0.0};
    const double zu[3] = {rho * std::sin(pi / 4), rho * std::sin(3 * pi / 8) / std::cos(pi / 8), rho};
    const double wu[3] = {1.0, std::cos(pi / 8), 1.0};
    // The quarter circle in v, with weight sqrt(0.5) at its corner.
    const double cx[3] = {1.0, 1.0, 0.0};
    const double cy[3] = {0.0, 1.0, 1.0};
    const double wv[3] = {1.0, std::sqrt(0.5), 1.0};
    std::vector<double> net;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double w = wu[i] * wv[j];
            // Control points are stored already multiplied by their weight, with v changing
            // fastest. In the last row ru is 0, so its three points fall together in the pole.
            net.insert(net.end(), {w * ru[i] * cx[j], w * ru[i] * cy[j], w * zu[i], w});
        }
    }
    const auto band = HevKrMakeRef<KrxNurbsDiPar>(net, KrxKnotVector(3, 0.0, 1.0, 0.001),
                                                  KrxKnotVector(3, 0.0, 1.0, 0.001), 4, true);
    const auto body = ocp::Body({band});
    const auto faces = ocp::Faces(body.Get());
    ASSERT_EQ(faces.size(), 1u);
    for (double v : {0.0, 0.3, 1.0}) {
        bool evaluated = false;
        const double r = HevKrTopFlatSpotOperator::CurvatureRadiusAt(faces[0].Get(), 1.0, v, evaluated);
        EXPECT_TRUE(evaluated) << v;
        // The tolerance at the pole, u = 1, is a thousandth of the radius; at u = 0.5, away from
        // it, 1e-9 is asked for.
        EXPECT_NEAR(r, rho, 1e-3 * rho) << v;
        const double inside = HevKrTopFlatSpotOperator::CurvatureRadiusAt(faces[0].Get(), 0.5, v, evaluated);
        EXPECT_NEAR(inside, rho, 1e-9 * rho) << v;
    }
    // A face whose net holds a NaN is not evaluated (and so never flat).
    ON_NurbsSurface* nurbs =
        const_cast<ON_NurbsSurface*>(ON_NurbsSurface::Cast(faces[0]->GetFaceImpl()->GetFaceSurface()));
    ASSERT_NE(nurbs, nullptr);
    nurbs->CV(1, 1)[0] = std::numeric_limits<double>::quiet_NaN();
    bool evaluated = true;
    // The radius that comes with a failed evaluation is 1e30, which is above the limits used here.
    // A caller must look at evaluated first, or the broken sample would pass as flat.
    EXPECT_EQ(HevKrTopFlatSpotOperator::CurvatureRadiusAt(faces[0].Get(), 0.5, 0.5, evaluated), 1.0e30);
    EXPECT_FALSE(evaluated);
}

// Samples whose surface cannot be evaluated are not measured: neither flat
// nor candidates, the face is not flat as a whole and no flattest point is
// read from them.
TEST(FlatSpotSearch, SamplesThatCannotBeEvaluatedAreNotReportedFlat) {
    const double centre[3] = {-50000.0, 0.0, 0.0};
    const auto config = HevKrMakeRef<HevKrConfig>();
    const auto body = ocp::Body({ocp::SpherePatch(50000.0, centre, 0.01, 0.01)});
    auto tessellation = HevKrMakeRef<HevKrTopTessellateBody>(body.Get(), config.Get());
    tessellation->SetTolerance(kSag);
    // The tessellation has to run while the surface is intact; afterwards the samples exist but
    // can no longer be evaluated.
    ASSERT_TRUE(tessellation->Execute());
    const auto faces = ocp::Faces(body.Get());
    ASSERT_EQ(faces.size(), 1u);
    ASSERT_GT(tessellation->GetSampleCount(faces[0].Get()), 0);
    // The surface breaks after the tessellation.
    auto* nurbs = const_cast<ON_NurbsSurface*>(ON_NurbsSurface::Cast(faces[0]->GetFaceImpl()->GetFaceSurface()));
    ASSERT_NE(nurbs, nullptr);
    nurbs->CV(1, 1)[1] = std::numeric_limits<double>::quiet_NaN();
    HevKrTopFlatSpotOperator search(config.Get());
    search.SetInputs(body.Get(), tessellation.Get());
    search.SetRadii(kLimit, 10.0);
    ClearStore();
    EXPECT_EQ(search.SearchBody(), 0);
    // The largest radius stays 0 and the point stays at the origin: the 1e30 of a failed
    // evaluation does not get through to them.
    EXPECT_EQ(search.GetMaxRadius(), 0.0);
    const Krx3DPoint p = search.GetFlattestPoint();
    EXPECT_EQ(p[0], 0.0);
    EXPECT_EQ(p[1], 0.0);
    EXPECT_EQ(p[2], 0.0);
    for (int kind = 0; kind < 2; ++kind) {
        ClearStore();
        if (kind == 0) {
            search.SearchFace(0);
        } else {
            search.CheckFaceChunk(0, 0);
        }
        const StoreRecord r = Record(0);
        // Unlike a face without samples, this one has them. The record is written all the same,
        // with no mark and no indices.
        EXPECT_TRUE(r.exists) << kind;
        EXPECT_FALSE(r.mark) << kind;
        EXPECT_TRUE(r.indices.empty()) << kind;
    }
}

}  // namespace

// A quarter cone of half-angle alpha (apex at u = 0, generators linear in
// u): the smallest radius of curvature at distance s from the apex is
// s tan(alpha), down to the apex, where it is 0.
TEST(FlatSpotSearch, CurvatureRadiusNearAConesApexIsTheClosedFormAndZeroAtIt) {
    const double length = 50.0;
    for (double alpha : {std::atan(0.75), 1.1}) {
        // For tan(alpha) = 0.75 the rim has radius 50 * 0.6 = 30 at height 50 * 0.8 = 40.
        const double r = length * std::sin(alpha), h = length * std::cos(alpha), w = std::sqrt(0.5);
        const double ring[3][3] = {{r, 0, h}, {r, r, h}, {0, r, h}};
        const double ringW[3] = {1.0, w, 1.0};
        std::vector<double> net;
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 3; ++j) {
                // The factor i puts the first row into the apex but leaves the weights alone. The
                // weights are then the same in both rows, so the position is exactly linear in u,
                // and a point at distance s from the apex has u = s / length.
                net.insert(net.end(), {ringW[j] * i * ring[j][0], ringW[j] * i * ring[j][1],
                                       ringW[j] * i * ring[j][2], ringW[j]});
            }
        }
        const auto cone = HevKrMakeRef<KrxNurbsDiPar>(net, KrxKnotVector(2, 0.0, 1.0, 0.001),
                                                      KrxKnotVector(3, 0.0, 1.0, 0.001), 4, true);
        const auto body = ocp::Body({cone});
        const auto faces = ocp::Faces(body.Get());
        ASSERT_EQ(faces.size(), 1u);
        for (double v : {0.0, 0.4, 1.0}) {
            for (double s : {10.0, 0.5, 0.005, 0.0005}) {
                bool evaluated = false;
                const double radius =
                    HevKrTopFlatSpotOperator::CurvatureRadiusAt(faces[0].Get(), s / length, v, evaluated);
                EXPECT_TRUE(evaluated);
                // For tan(alpha) = 0.75 the radius is 7.5 at s = 10 and 0.000375 at s = 0.0005.
                // The tolerance shrinks with s, so the smallest distances are tested as strictly
                // as the large ones.
                EXPECT_NEAR(radius, s * std::tan(alpha), 1e-6 * s) << "s " << s << " v " << v;
            }
            bool evaluated = false;
            // The apex counts as evaluated, with a radius of exactly 0, so it can be neither flat
            // nor a candidate. A surface that fails to evaluate gives 1e30 and false instead.
            EXPECT_EQ(HevKrTopFlatSpotOperator::CurvatureRadiusAt(faces[0].Get(), 0.0, v, evaluated), 0.0) << v;
            EXPECT_TRUE(evaluated);
        }
    }
}
