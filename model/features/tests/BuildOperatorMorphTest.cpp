// Morphing of a feature's result, freeform objects and their disassembly.
//
// Morphed geometry is checked against plain evaluation of the host surfaces
// and curves the test made: a morph of M by the change from S to T must give
// M + (T - S) at every parameter, within the re-interpolation tolerance.
#include "framework/HevKrException.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/tests/FeatureTreeSupport.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using TopList = std::vector<HevKrRefPtr<HevKrTopObject>>;

// Re-interpolation on the input's knots reproduces a change that lies in
// the same spline space up to the fit's accuracy.
constexpr double kMorphTolerance = 1e-6;

// An operator whose build hands out the object the test put up; the joining
// of morphed pieces can be replaced by taking the single piece, so that the
// steps before the join are seen on their own.
class MorphProbe : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(MorphProbe, HevKrBuildOperator)

    MorphProbe() {
        auto list = HevKrMakeRef<HevKrParList>(HevKrWString(u"MorphProbe"));
        auto key = HevKrMakeRef<HevKrParValue>(HevKrWString(u"ConfigKey"), HevKrParKindInt);
        // The parameter names matter: the operator finds its configuration and its morphing flag
        // by name in this list. The flag starts as false, so a new probe is not a morphing
        // feature.
        key->SetInt(1);
        list->AddParameter(key);
        auto morph = HevKrMakeRef<HevKrParValue>(HevKrWString(u"MorphingFeature"), HevKrParKindBool);
        morph->SetBool(false);
        list->AddParameter(morph);
        // The list is complete before it is handed over, and it is set before CheckConfigVersion
        // is called.
        SetParameterList(list);
        CheckConfigVersion();
    }

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override { out = GetParameterListCell(); }
    int Execute(int /*mode*/) override {
        // Counted before the two early exits, so a build that throws or has nothing to give is
        // counted as well.
        ++builds;
        if (raise) {
            throw HevKrException();
        }
        // Without an object the build answers 3 and leaves the earlier result in place; 0 means a
        // new result was set.
        if (!next) {
            return 3;
        }
        SetResult(next);
        return 0;
    }
    bool HasRequiredInputs() override { return true; }

    bool Flag() const { return GetParameterList()->GetBool(HevKrWString(u"MorphingFeature")); }
    // Writes the parameter directly. EnableMorphing also drops the current pair when the flag was
    // off, so the tests use this one where that must not happen.
    void SetFlag(bool on) { GetParameterList()->SetBool(HevKrWString(u"MorphingFeature"), on); }

    // What the next build returns. Tests compare pointers with it, to see that the morph source is
    // exactly the object that was built.
    HevKrRefPtr<HevKrTopObject> next;
    int builds = 0;
    bool raise = false;
    bool takeSinglePiece = true;
    // The list given to the last join. If it is still empty after ApplyMorphing, the morph failed
    // before it got as far as joining.
    TopList pieces;

protected:
    bool AssembleMorphPieces(const TopList& given, HevKrRefPtr<HevKrTopObject>& out) override {
        // Stored before the choice below, so the pieces can be checked with the real join as well
        // as with the replaced one.
        pieces = given;
        if (!takeSinglePiece) {
            return HevKrBuildOperator::AssembleMorphPieces(given, out);
        }
        // Exactly one piece passes. With none or with several, `out` becomes null and the join
        // reports failure.
        out = given.size() == 1 ? given.front() : HevKrRefPtr<HevKrTopObject>();
        return static_cast<bool>(out);
    }
};

// The copy operator of the feature-tree tests with the same single-piece
// join as the probe.
class MorphingCopy : public FeatureTreeTest::CopyOperator {
    HEVKR_DECLARE_CLASS(MorphingCopy, FeatureTreeTest::CopyOperator)

    MorphingCopy() : FeatureTreeTest::CopyOperator("morphing") {}

protected:
    bool AssembleMorphPieces(const TopList& given, HevKrRefPtr<HevKrTopObject>& out) override {
        // With two or more pieces this fails, so features built on this operator need a result of
        // one face or one edge.
        out = given.size() == 1 ? given.front() : HevKrRefPtr<HevKrTopObject>();
        return static_cast<bool>(out);
    }
};

// Records the change events the system publishes about its own saves.
class OwnChanges : public HevKrEventSubscriber {
public:
    // Registers a plain pointer with the shared watcher. The destructor takes it out again, so a
    // local variable is enough to listen for the length of one test.
    OwnChanges() { HevKrDocumentEventWatcher::Instance().AddListenerEvent(this, HevKrChangeObjectsEvent()); }
    ~OwnChanges() override { HevKrDocumentEventWatcher::Instance().RemoveListener(this); }
    void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
        auto* change = dynamic_cast<HevKrChangeObjectsEvent*>(&event);
        // Change events that are not the system's own are passed over, so objects a test adds to
        // the document do not disturb the count.
        if (change != nullptr && change->IsOwnChange()) {
            ++seen;
        }
    }
    int seen = 0;
};

using Height = std::function<double(int, int)>;

// A cubic NURBS surface over [0, 1] x [0, 1] with 5 x 5 control points at
// (i, j, height(i, j)).
std::unique_ptr<ON_NurbsSurface> Surface(const Height& height) {
    // Three dimensions, not rational, order 4 (cubic) both ways. Surfaces made here share knots
    // and the x and y of their control points and differ in height alone, so the difference of two
    // of them is again such a surface and can be matched to within kMorphTolerance.
    auto surface = std::make_unique<ON_NurbsSurface>(3, false, 4, 4, 5, 5);
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            surface->SetCV(i, j, ON_3dPoint(i, j, height(i, j)));
        }
    }
    // Five control points of order 4 give 5 - 4 + 1 = 2 spans; at 0.5 apiece the domain is [0, 1],
    // which SurfaceGap and the sampling loops take for granted.
    surface->MakeClampedUniformKnotVector(0, 0.5);
    surface->MakeClampedUniformKnotVector(1, 0.5);
    return surface;
}

// The undeformed heights shared by the tests. They are wavy rather than flat, so a morph that lost
// the base shape would not go unnoticed.
double Base(int i, int j) { return 0.3 * std::sin(0.9 * i) * std::cos(0.7 * j); }

// A cubic NURBS curve with 6 control points, shifted along x.
std::unique_ptr<ON_NurbsCurve> Curve(double x0, double lift) {
    auto curve = std::make_unique<ON_NurbsCurve>(3, false, 4, 6);
    for (int i = 0; i < 6; ++i) {
        // `lift` raises the third control point alone. The curve is clamped, so its ends stay
        // where they are.
        curve->SetCV(i, ON_3dPoint(x0 + i, 0.4 * std::sin(1.1 * i), i == 2 ? lift : 0.0));
    }
    // Six control points of order 4 give three spans of length 1, hence the domain [0, 3].
    curve->MakeClampedUniformKnotVector(1.0);
    return curve;
}

// Null for an empty reference and for an object that is not a body, such as a single face. FacesOf
// and EdgesOf then return an empty list. The pointer is borrowed and holds as long as the caller
// keeps the reference.
HevKrTopBody* BodyOf(const HevKrRefPtr<HevKrTopObject>& object) {
    return object && HevKrIsA<HevKrTopBody>(object.Get()) ? static_cast<HevKrTopBody*>(object.Get()) : nullptr;
}

std::vector<HevKrRefPtr<HevKrTopFace>> FacesOf(const HevKrRefPtr<HevKrTopObject>& object) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    if (HevKrTopBody* body = BodyOf(object)) {
        body->GetFaces(faces);
    }
    return faces;
}

std::vector<HevKrRefPtr<HevKrTopEdge>> EdgesOf(const HevKrRefPtr<HevKrTopObject>& object) {
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    if (HevKrTopBody* body = BodyOf(object)) {
        body->GetEdgesWithSenses(edges, 0);
    }
    return edges;
}

// Answers for B-reps of exactly one face; a curve or a box gives null. `object` itself must not be
// null. The surface belongs to the object and must not be deleted.
const ON_Surface* HostSurface(const CRhinoObject* object) {
    const ON_Brep* brep = ON_Brep::Cast(object->Geometry());
    return brep != nullptr && brep->m_F.Count() == 1 ? brep->m_F[0].SurfaceOf() : nullptr;
}

class BuildOperatorMorphTest : public FeatureTreeTest::FeatureTreeFixture {
protected:
    HevKrRefPtr<HevKrTopObject> Topology(const CRhinoObject* object) {
        HevKrRefPtr<HevKrTopObject> topology;
        // EXPECT and not ASSERT, because the fatal form cannot be used in a function that returns
        // a value. On failure the test goes on with whatever `topology` holds.
        EXPECT_TRUE(Ref(object)->MakeTopObject(topology));
        return topology;
    }

    CRhinoObject* AddSurface(const Height& height) {
        // Ownership leaves the unique_ptr here since Create takes the surface over on success and
        // then sets the pointer to null. On failure the pointer is kept and the delete below frees
        // the surface.
        ON_Surface* surface = Surface(height).release();
        std::unique_ptr<ON_Brep> brep(ON_Brep::Create(surface));
        delete surface;  // null when the B-rep took it
        return brep ? Doc()->AddBrepObject(*brep) : nullptr;
    }

    CRhinoObject* AddTrimmed(double lift) {
        OrvaneTestBreps::Description description = OrvaneTestBreps::Describe(OrvaneTestBreps::Kind::FaceWithTwoHoles);
        OrvaneTestBreps::Surface& s = description.faces.at(0).surface;
        // Picks the middle pole of a grid stored row by row along u. With 5 by 5 poles the index
        // is 2 * 5 + 2 = 12, the centre of 25. As this is the one thing that changes, objects made
        // with different lifts have the same trims.
        s.poles.at(static_cast<std::size_t>((s.countU / 2) * s.countV + s.countV / 2))[2] += lift;
        OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(description);
        return Doc()->AddBrepObject(*twins.brep);
    }

    // Sample parameters strictly inside the domain.
    static std::vector<double> Params(double t0, double t1) {
        // Nine samples from 2% to 98% of the range. For [0, 1] they run 0.02, 0.14, ... 0.5, ...
        // 0.98, so evaluation never falls on the boundary.
        std::vector<double> out;
        for (int k = 0; k <= 8; ++k) {
            out.push_back(t0 + (t1 - t0) * (0.02 + 0.96 * k / 8.0));
        }
        return out;
    }

    // The largest distance between two surfaces over [0, 1] x [0, 1].
    static double SurfaceGap(const ON_Surface* got, const ON_Surface* expected) {
        // Compares points at equal parameters, not closest points. A surface with the right shape
        // but a shifted parametrisation would therefore count as a gap, which is intended: the
        // morph has to keep the parametrisation.
        double worst = 0.0;
        for (double u : Params(0.0, 1.0)) {
            for (double v : Params(0.0, 1.0)) {
                worst = std::max(worst, got->PointAt(u, v).DistanceTo(expected->PointAt(u, v)));
            }
        }
        return worst;
    }

    // A morphing copy of `input`, created by the user with `result` as its
    // result and registered in the feature tree.
    void AddMorphingCopy(CRhinoObject* input, CRhinoObject* result, HevKrRefPtr<MorphingCopy>& op,
                         HevKrRefPtr<HevKrFeatureDefinition>& definition) {
        op = HevKrMakeRef<MorphingCopy>();
        // The input is filled and the configuration checked before the definition takes the
        // operator, so the feature is registered in a usable state.
        op->input->SetSingleFeatureInfo(Ref(input).Get());
        op->CheckConfigVersion();
        definition = HevKrMakeRef<HevKrFeatureDefinition>();
        definition->Init(op, Ref(result), HevKrWString(), HevKrWString(u"Copy"));
        // A fatal failure leaves this helper but not the test that called it. Callers wrap the
        // call in ASSERT_NO_FATAL_FAILURE so that they stop too.
        ASSERT_TRUE(Manager().AddFeature(definition.Get()));
        definition->SetCreationSerial(definition->GetResult().Get());
        definition->SetCreateFeatureMode(4);
        // Starts the feature at status 0, so that the 3 a test sees after SetMorphing(true) comes
        // from that call.
        definition->SetStatus(0);
    }
};

// ---------------------------------------------------------------- pair state

TEST_F(BuildOperatorMorphTest, ApplyWithoutPairAnswersThreeAndSwitchesMorphingOff) {
    auto op = HevKrMakeRef<MorphProbe>();
    op->EnableMorphing();
    EXPECT_TRUE(op->IsMorphingFeature());
    // The failure also cleans up: flag, active state and both ends of the pair are reset, so a
    // failed morph does not linger into the next build.
    EXPECT_EQ(op->ApplyMorphing(), 3);
    EXPECT_FALSE(op->IsMorphingFeature());
    EXPECT_FALSE(op->IsMorphActive());
    EXPECT_FALSE(op->GetMorphSource());
    EXPECT_FALSE(op->GetMorphTarget());
}

TEST_F(BuildOperatorMorphTest, StartTwiceDoesNothingUntilMorphingIsEnabledAgain) {
    CRhinoObject* first = AddSurface(Base);
    // The two deformations raise different control points, (2, 2) by 0.5 and (1, 3) by 0.4, so the
    // two targets are different shapes.
    CRhinoObject* deformed = AddSurface([](int i, int j) { return Base(i, j) + (i == 2 && j == 2 ? 0.5 : 0.0); });
    CRhinoObject* deformedAgain = AddSurface([](int i, int j) { return Base(i, j) + (i == 1 && j == 3 ? 0.4 : 0.0); });
    auto op = HevKrMakeRef<MorphProbe>();
    // Has to be set before the start, because StartMorphing runs a build to get its source.
    op->next = Topology(first);

    // Without journal the start gives the operator one.
    EXPECT_FALSE(op->GetJournal());
    op->StartMorphing(Ref(deformed));
    EXPECT_TRUE(op->GetJournal());
    EXPECT_EQ(op->builds, 1);
    EXPECT_TRUE(op->IsMorphActive());
    EXPECT_EQ(op->GetMorphSource().Get(), op->next.Get());
    ASSERT_TRUE(op->GetMorphTarget());
    EXPECT_TRUE(Ref(deformed)->IsSameObject(Ref(deformed).Get()));
    // After the start the operator's result is the deformed shape; the built one is kept only as
    // the source to measure the deformation from.
    EXPECT_EQ(op->GetResult().Get(), op->GetMorphTarget().Get());
    const HevKrTopObject* firstTarget = op->GetMorphTarget().Get();

    // A second start changes nothing.
    op->StartMorphing(Ref(deformedAgain));
    // Still one build: the second call returns before it builds anything, and the reference it was
    // given is ignored.
    EXPECT_EQ(op->builds, 1);
    EXPECT_EQ(op->GetMorphTarget().Get(), firstTarget);

    // Enabling (the flag was off) lets the next start take the current
    // result as the new source.
    op->next = Topology(first);
    // StartMorphing does not set the flag, so it is still off here. Switching it on is what clears
    // the active state and makes the next start count.
    op->EnableMorphing();
    EXPECT_TRUE(op->IsMorphingFeature());
    EXPECT_FALSE(op->IsMorphActive());
    op->StartMorphing(Ref(deformedAgain));
    EXPECT_EQ(op->builds, 2);
    EXPECT_EQ(op->GetMorphSource().Get(), op->next.Get());
    EXPECT_NE(op->GetMorphTarget().Get(), firstTarget);

    // Enabling while the flag is on changes nothing.
    op->EnableMorphing();
    EXPECT_TRUE(op->IsMorphActive());

    // A build that throws leaves the result it had as the source.
    op->ResetMorphing();
    // ResetMorphing drops the pair but not the result, so there is still something for the failed
    // build to fall back on.
    const HevKrRefPtr<HevKrTopObject> standing = op->GetResult();
    op->raise = true;
    // The exception is caught inside StartMorphing. The morph is active afterwards all the same,
    // with the earlier result as its source.
    EXPECT_NO_THROW(op->StartMorphing(Ref(deformed)));
    EXPECT_TRUE(op->IsMorphActive());
    EXPECT_EQ(op->GetMorphSource().Get(), standing.Get());
    op->raise = false;

    // Without a reference the built result is the target too.
    op->ResetMorphing();
    EXPECT_FALSE(op->IsMorphingFeature());
    EXPECT_FALSE(op->GetMorphSource());
    op->StartMorphing(HevKrRefPtr<HevKrFeatureInfo>());
    EXPECT_EQ(op->GetMorphSource().Get(), op->next.Get());
    EXPECT_EQ(op->GetMorphTarget().Get(), op->next.Get());
}

TEST_F(BuildOperatorMorphTest, StartFromAGivenResultAndSetTarget) {
    CRhinoObject* built = AddSurface(Base);
    CRhinoObject* deformed = AddSurface([](int i, int j) { return Base(i, j) + 0.1 * i; });
    auto op = HevKrMakeRef<MorphProbe>();

    // No result: nothing.
    op->StartMorphingFrom(Ref(deformed), HevKrRefPtr<HevKrTopObject>());
    EXPECT_FALSE(op->IsMorphActive());
    EXPECT_FALSE(op->GetMorphSource());

    HevKrRefPtr<HevKrTopObject> result = Topology(built);
    // No reference: the given result is both source and target, which means a deformation of zero.
    // Nothing is built, as the zero count below shows.
    op->StartMorphingFrom(HevKrRefPtr<HevKrFeatureInfo>(), result);
    EXPECT_TRUE(op->IsMorphActive());
    EXPECT_EQ(op->builds, 0);
    EXPECT_EQ(op->GetMorphSource().Get(), result.Get());
    EXPECT_EQ(op->GetMorphTarget().Get(), result.Get());

    // With a reference the target is its topology; the given build stays
    // the result for the morph that follows.
    {
        // A second operator is needed because `op` is active by now and would ignore another
        // start.
        auto other = HevKrMakeRef<MorphProbe>();
        other->StartMorphingFrom(Ref(deformed), result);
        EXPECT_EQ(other->GetMorphSource().Get(), result.Get());
        ASSERT_TRUE(other->GetMorphTarget());
        EXPECT_NE(other->GetMorphTarget().Get(), result.Get());
        EXPECT_EQ(other->GetResult().Get(), result.Get());
    }

    // Active: a second start is ignored.
    op->StartMorphingFrom(Ref(deformed), Topology(deformed));
    // The earlier source stands. To take a new one, morphing has to be reset or enabled again
    // first.
    EXPECT_EQ(op->GetMorphSource().Get(), result.Get());

    // A target from a reference becomes the result too; none changes nothing.
    op->SetMorphTarget(Ref(deformed));
    ASSERT_TRUE(op->GetMorphTarget());
    EXPECT_NE(op->GetMorphTarget().Get(), result.Get());
    EXPECT_EQ(op->GetResult().Get(), op->GetMorphTarget().Get());
    const HevKrTopObject* target = op->GetMorphTarget().Get();
    // A null reference keeps the last target instead of clearing it.
    op->SetMorphTarget(HevKrRefPtr<HevKrFeatureInfo>());
    EXPECT_EQ(op->GetMorphTarget().Get(), target);
}

// ---------------------------------------------------------------- morphing faces

TEST_F(BuildOperatorMorphTest, UntrimmedFaceIsRebuiltFromTheMorphedSurface) {
    // The deformation raises control point (2, 1) by 0.6 and tilts the surface along j, while the
    // changed build moves (3, 3) by -0.4. At (3, 3) the tilt is 0.15, so the morph of the changed
    // build must have Base - 0.4 + 0.15 = Base - 0.25 there. Neither the target nor the new build
    // alone has that height.
    const Height deformedHeight = [](int i, int j) { return Base(i, j) + (i == 2 && j == 1 ? 0.6 : 0.0) + 0.05 * j; };
    const Height rebuiltHeight = [](int i, int j) { return Base(i, j) + (i == 3 && j == 3 ? -0.4 : 0.0); };
    CRhinoObject* built = AddSurface(Base);
    CRhinoObject* deformed = AddSurface(deformedHeight);
    CRhinoObject* rebuilt = AddSurface(rebuiltHeight);

    struct Case {
        const char* name;
        CRhinoObject* next;  // the result of the next build
    };
    // In the first case the build equals the source, so the expected surface is simply the
    // deformed one. In the second the formula has to combine three different surfaces.
    for (const Case& c : {Case{"same inputs", built}, Case{"changed inputs", rebuilt}}) {
        SCOPED_TRACE(c.name);
        auto op = HevKrMakeRef<MorphProbe>();
        op->SetFlag(true);
        // The pair is made from the old build and the deformed object. The new build comes after
        // it, in the order a feature update goes through.
        op->StartMorphingFrom(Ref(deformed), Topology(built));
        op->next = Topology(c.next);
        ASSERT_EQ(op->Execute(0), 0);
        // Kept because ApplyMorphing replaces the result with the morphed one.
        const HevKrRefPtr<HevKrTopObject> fresh = op->GetResult();
        ASSERT_EQ(op->ApplyMorphing(), 0);
        EXPECT_TRUE(op->IsMorphingFeature());
        // The new pair: this build and its morph.
        EXPECT_EQ(op->GetMorphSource().Get(), fresh.Get());
        ASSERT_EQ(op->pieces.size(), 1u);
        EXPECT_EQ(op->GetMorphTarget().Get(), op->pieces[0].Get());
        EXPECT_EQ(op->GetResult().Get(), op->GetMorphTarget().Get());

        const std::vector<HevKrRefPtr<HevKrTopFace>> faces = FacesOf(op->GetResult());
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_TRUE(faces[0]->IsUntrimmed(true, 0.001));
        HevKrRefPtr<KrxNurbsDiPar> morphed;
        ASSERT_TRUE(faces[0]->GetSurface(morphed, true) || morphed);
        ASSERT_TRUE(morphed);

        const ON_Surface* s = HostSurface(built);
        const ON_Surface* t = HostSurface(deformed);
        const ON_Surface* m = HostSurface(c.next);
        ASSERT_TRUE(s && t && m);
        double worst = 0.0;
        double moved = 0.0;  // the deformation carried over is not nil
        for (double u : Params(0.0, 1.0)) {
            for (double v : Params(0.0, 1.0)) {
                // The expected point is worked out from the three host surfaces at the same (u,
                // v), without help from the code under test.
                const ON_3dPoint expected = m->PointAt(u, v) + (t->PointAt(u, v) - s->PointAt(u, v));
                const double uv[2] = {u, v};
                Krx3DPoint point;
                morphed->EvaluatePointTo(uv, point);
                const ON_3dPoint got(point[0], point[1], point[2]);
                worst = std::max(worst, got.DistanceTo(expected));
                moved = std::max(moved, got.DistanceTo(m->PointAt(u, v)));
            }
        }
        EXPECT_LT(worst, kMorphTolerance);
        // Guards against a morph that hands back the build unchanged, which would have a `moved`
        // of about zero.
        EXPECT_GT(moved, 0.05);
    }
}

TEST_F(BuildOperatorMorphTest, AFaceResultIsMorphedLikeABodyOfOneFace) {
    CRhinoObject* built = AddSurface(Base);
    CRhinoObject* deformed = AddSurface([](int i, int j) { return Base(i, j) + (i == 2 && j == 2 ? 0.4 : 0.0); });
    auto op = HevKrMakeRef<MorphProbe>();
    const HevKrRefPtr<HevKrTopObject> face(FacesOf(Topology(built)).at(0));
    // Calls the morph step directly with the build, the source and the target. The source is the
    // same surface as the build, so the outcome must be the deformed surface.
    EXPECT_EQ(op->MorphResult(face, Topology(built), Topology(deformed)), 0);
    ASSERT_EQ(op->pieces.size(), 1u);
    // The build was a bare face, but the target is read as a body: FacesOf finds nothing in
    // anything else.
    const std::vector<HevKrRefPtr<HevKrTopFace>> faces = FacesOf(op->GetMorphTarget());
    ASSERT_EQ(faces.size(), 1u);
    Krx3DPoint point;
    faces[0]->EvaluatePointTo(0.5, 0.5, point);
    EXPECT_LT(ON_3dPoint(point[0], point[1], point[2]).DistanceTo(HostSurface(deformed)->PointAt(0.5, 0.5)),
              kMorphTolerance);
    // The source is the face as it was given, not a body made from it.
    EXPECT_EQ(op->GetMorphSource().Get(), face.Get());
}

TEST_F(BuildOperatorMorphTest, TrimmedFaceKeepsItsTrimsOnTheMorphedSurface) {
    // Lifts of 0 and 0.35 give two faces with the same outline and holes whose surfaces differ in
    // one pole.
    CRhinoObject* built = AddTrimmed(0.0);
    CRhinoObject* deformed = AddTrimmed(0.35);
    auto op = HevKrMakeRef<MorphProbe>();
    op->SetFlag(true);
    op->StartMorphingFrom(Ref(deformed), Topology(built));
    op->next = Topology(built);
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(op->ApplyMorphing(), 0);

    // Taken from the host object again and not from the operator, whose result has been replaced
    // by the morph.
    const std::vector<HevKrRefPtr<HevKrTopFace>> before = FacesOf(Topology(built));
    const std::vector<HevKrRefPtr<HevKrTopFace>> after = FacesOf(op->GetResult());
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_FALSE(after[0]->IsUntrimmed(true, 0.001));

    // Same trims: every parameter point is on the morphed face exactly when
    // it is on the built one (holes included), and the morphed face lies on
    // the deformed surface.
    const ON_Surface* target = HostSurface(deformed);
    ASSERT_NE(target, nullptr);
    // The described surface brings its own domain, so the samples are spread over that and not
    // over [0, 1].
    const ON_Interval du = target->Domain(0);
    const ON_Interval dv = target->Domain(1);
    int inside = 0;
    int outside = 0;
    double worst = 0.0;
    double moved = 0.0;
    for (double u : Params(du[0], du[1])) {
        for (double v : Params(dv[0], dv[1])) {
            // The built face decides what is inside; the morphed face has to agree point by point.
            // Comparing counts alone would miss a hole that moved.
            const bool on = before[0]->IsPointOnFace(u, v, true, false, 0.0);
            EXPECT_EQ(after[0]->IsPointOnFace(u, v, true, false, 0.0), on) << u << ", " << v;
            (on ? inside : outside) += 1;
            Krx3DPoint point;
            // Evaluated inside the holes too, since the surface under the trims continues there
            // and must be morphed as well.
            after[0]->EvaluatePointTo(u, v, point);
            const ON_3dPoint got(point[0], point[1], point[2]);
            worst = std::max(worst, got.DistanceTo(target->PointAt(u, v)));
            moved = std::max(moved, got.DistanceTo(HostSurface(built)->PointAt(u, v)));
        }
    }
    // Without samples on both sides the comparison of the trims would prove nothing.
    EXPECT_GT(inside, 0);
    EXPECT_GT(outside, 0);  // the holes are sampled
    EXPECT_LT(worst, kMorphTolerance);
    EXPECT_GT(moved, 0.05);
}

TEST_F(BuildOperatorMorphTest, FaceCountChangeFailsAndKeepsTheBuiltResult) {
    CRhinoObject* built = AddSurface(Base);
    CRhinoObject* deformed = AddSurface([](int i, int j) { return Base(i, j) + 0.2; });
    CRhinoObject* box = AddBox();
    auto op = HevKrMakeRef<MorphProbe>();
    op->SetFlag(true);
    op->StartMorphingFrom(Ref(deformed), Topology(built));
    // The pair has one face and the box has several, so there is no way to match the faces of the
    // build with those of the source.
    op->next = Topology(box);
    ASSERT_EQ(op->Execute(0), 0);
    const HevKrRefPtr<HevKrTopObject> fresh = op->GetResult();

    EXPECT_EQ(op->ApplyMorphing(), 3);
    // Empty pieces show that the mismatch is noticed before the join. The checks that follow
    // expect the same clean-up as for a morph without a pair.
    EXPECT_TRUE(op->pieces.empty());
    EXPECT_FALSE(op->IsMorphingFeature());
    EXPECT_FALSE(op->IsMorphActive());
    EXPECT_FALSE(op->GetMorphSource());
    EXPECT_FALSE(op->GetMorphTarget());
    // Not the deformation of inputs that are gone.
    EXPECT_EQ(op->GetResult().Get(), fresh.Get());
}

// The morphed pieces go through the assemble operator: a one-face result
// comes back as the deformed surface.
TEST_F(BuildOperatorMorphTest, MorphedPiecesAreJoinedIntoTheResult) {
    CRhinoObject* built = AddSurface(Base);
    CRhinoObject* deformed = AddSurface([](int i, int j) { return Base(i, j) + 0.1 * j; });
    auto op = HevKrMakeRef<MorphProbe>();
    // Uses the base class's join, which the other face tests replace with the single-piece
    // shortcut.
    op->takeSinglePiece = false;
    op->SetFlag(true);
    op->StartMorphingFrom(Ref(deformed), Topology(built));
    op->next = Topology(built);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_EQ(op->ApplyMorphing(), 0);
    EXPECT_EQ(op->pieces.size(), 1u);
    const std::vector<HevKrRefPtr<HevKrTopFace>> faces = FacesOf(op->GetResult());
    ASSERT_EQ(faces.size(), 1u);
    const HevKrTopBody* body = BodyOf(op->GetResult());
    ASSERT_NE(body, nullptr);
    // Goes down to the host B-rep, so that the comparison is between two host surfaces and does
    // not pass through the topology classes' own evaluation.
    const GeometryRef<ON_Brep> brep = body->GetBodyImpl()->GetBrep();
    ASSERT_TRUE(brep);
    const ON_Surface* got = brep->Face(0)->SurfaceOf();
    ASSERT_NE(got, nullptr);
    EXPECT_LT(SurfaceGap(got, HostSurface(deformed)), kMorphTolerance);
}

TEST_F(BuildOperatorMorphTest, FeatureUpdateKeepsTheDeformationOnceOnUnchangedInputs) {
    const Height deformedHeight = [](int i, int j) { return Base(i, j) + (i == 2 && j == 3 ? 0.8 : 0.0); };
    CRhinoObject* input = AddSurface(Base);
    CRhinoObject* deformed = AddSurface(deformedHeight);
    HevKrRefPtr<MorphingCopy> op;
    HevKrRefPtr<HevKrFeatureDefinition> definition;
    // The deformed object is registered as the feature's result straight away, as if the edit had
    // already happened.
    ASSERT_NO_FATAL_FAILURE(AddMorphingCopy(input, deformed, op, definition));
    // The user deforms the result: the feature is morphed from now on.
    definition->SetMorphing(true);
    EXPECT_EQ(definition->GetStatus(), 3);

    HevKrModificationList records;
    ASSERT_TRUE(definition->Update(records, 3));
    // One build per update: the start of the morph and the update do not each run their own.
    EXPECT_EQ(op->builds, 1);
    EXPECT_EQ(definition->GetStatus(), 3);
    EXPECT_TRUE(op->IsMorphingFeature());
    // Update writes a new result object, so the current one has to be asked from the definition;
    // `deformed` is kept for comparison.
    const CRhinoObject* rebuilt = Live(definition);
    ASSERT_NE(rebuilt, nullptr);
    // The inputs did not change: the rebuilt morphed result is the deformed
    // one, not deformed twice.
    const ON_Surface* got = HostSurface(rebuilt);
    const ON_Surface* expected = HostSurface(deformed);
    ASSERT_TRUE(got && expected);
    // The deformation raises control point (2, 3) by 0.8. Had it been applied twice, that point
    // would be 1.6 up and the gap far above the tolerance.
    EXPECT_LT(SurfaceGap(got, expected), kMorphTolerance);
}

TEST_F(BuildOperatorMorphTest, EveryDeformationOfTheResultBecomesTheTarget) {
    CRhinoObject* input = AddSurface(Base);
    // Same shape as the input, which is what an undeformed copy looks like.
    CRhinoObject* result = AddSurface(Base);
    CRhinoObject* first = AddSurface([](int i, int j) { return Base(i, j) + (i == 1 && j == 1 ? 0.5 : 0.0); });
    CRhinoObject* second = AddSurface([](int i, int j) { return Base(i, j) + (i == 3 && j == 2 ? -0.6 : 0.0); });
    HevKrRefPtr<MorphingCopy> op;
    HevKrRefPtr<HevKrFeatureDefinition> definition;
    ASSERT_NO_FATAL_FAILURE(AddMorphingCopy(input, result, op, definition));
    definition->SetMorphing(true);

    // The user's edits replace the result object twice.
    bool blocked = false;
    // The first edit starts the morph: the source is built and the edited object becomes the
    // target.
    ASSERT_TRUE(definition->ReplaceResult({HevKrModificationInfo(HevKrModReplaced, Ref(result), Ref(first))}, 0,
                                          false, blocked));
    EXPECT_EQ(op->builds, 1);  // the source is built once
    EXPECT_TRUE(op->IsMorphActive());
    // The morph is active now, so this edit changes the target and keeps the source. The
    // deformation is thus measured from the undeformed copy, however many edits there were.
    ASSERT_TRUE(definition->ReplaceResult({HevKrModificationInfo(HevKrModReplaced, Ref(first), Ref(second))}, 0,
                                          false, blocked));
    EXPECT_EQ(op->builds, 1);

    // An update on unchanged inputs reproduces the latest deformation.
    HevKrModificationList records;
    ASSERT_TRUE(definition->Update(records, 3));
    const ON_Surface* got = HostSurface(Live(definition));
    const ON_Surface* expected = HostSurface(second);
    ASSERT_TRUE(got && expected);
    // The expected surface has control point (3, 2) lowered by 0.6 and nothing at (1, 1): the
    // first edit was replaced by the second, not added to it.
    EXPECT_LT(SurfaceGap(got, expected), kMorphTolerance);
}

// ---------------------------------------------------------------- morphing curves

TEST_F(BuildOperatorMorphTest, CurveResultIsMorphedEdgeByEdge) {
    CRhinoObject* built = Doc()->AddCurveObject(*Curve(0.0, 0.0));
    CRhinoObject* deformed = Doc()->AddCurveObject(*Curve(0.0, 0.7));
    auto op = HevKrMakeRef<MorphProbe>();
    op->SetFlag(true);
    op->StartMorphingFrom(Ref(deformed), Topology(built));
    op->next = Topology(built);
    // Makes sure the case is the one meant: a result with one edge and no face, which has to take
    // the curve path.
    ASSERT_EQ(EdgesOf(op->next).size(), 1u);
    ASSERT_TRUE(FacesOf(op->next).empty());
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(op->ApplyMorphing(), 0);
    ASSERT_EQ(op->pieces.size(), 1u);

    const std::vector<HevKrRefPtr<HevKrTopEdge>> edges = EdgesOf(op->GetResult());
    ASSERT_EQ(edges.size(), 1u);
    HevKrRefPtr<KrxCurve> morphed;
    ASSERT_TRUE(edges[0]->GetPCurve(morphed, true, false));
    ASSERT_TRUE(morphed);
    const ON_Curve* target = ON_Curve::Cast(deformed->Geometry());
    ASSERT_NE(target, nullptr);
    double t0 = 0.0;
    double t1 = 0.0;
    // The edge's curve may have another parameter range than the host curve, so both are sampled
    // at the same fraction. For the host curve with domain [0, 3], s = 0.5 is t = 1.5.
    morphed->GetDomain(t0, t1);
    const ON_Interval domain = target->Domain();
    const ON_Curve* original = ON_Curve::Cast(built->Geometry());
    ASSERT_NE(original, nullptr);
    double worst = 0.0;
    double moved = 0.0;
    for (double s : Params(0.0, 1.0)) {
        double point[3] = {0.0, 0.0, 0.0};
        morphed->Evaluate(t0 + s * (t1 - t0), point);
        const ON_3dPoint got(point[0], point[1], point[2]);
        const double t = domain[0] + s * (domain[1] - domain[0]);
        worst = std::max(worst, got.DistanceTo(target->PointAt(t)));
        // Measured against the undeformed curve; the bound below fails if the lift of 0.7 was lost
        // on the way.
        moved = std::max(moved, got.DistanceTo(original->PointAt(t)));
    }
    EXPECT_LT(worst, kMorphTolerance);
    EXPECT_GT(moved, 0.05);
}

TEST_F(BuildOperatorMorphTest, EachEdgeOfACurveResultGivesAPiece) {
    auto joined = [](double lift) {
        ON_PolyCurve poly(2);
        // The polycurve takes over the released segments and deletes them. Only the first is
        // lifted, so one edge is deformed and the other has to come through the morph unchanged.
        poly.Append(Curve(0.0, lift).release());
        poly.Append(Curve(5.0, 0.0).release());
        return poly;
    };
    CRhinoObject* built = Doc()->AddCurveObject(joined(0.0));
    CRhinoObject* deformed = Doc()->AddCurveObject(joined(0.5));
    CRhinoObject* single = Doc()->AddCurveObject(*Curve(0.0, 0.0));
    auto op = HevKrMakeRef<MorphProbe>();
    // The single-piece shortcut would fail here, as there are at least two pieces to join.
    op->takeSinglePiece = false;
    op->SetFlag(true);
    op->StartMorphingFrom(Ref(deformed), Topology(built));
    // Read from the topology instead of assumed, because the test needs to know only that there
    // are several edges and that the number is kept.
    const std::size_t edgeCount = EdgesOf(Topology(built)).size();
    ASSERT_GE(edgeCount, 2u);

    op->next = Topology(built);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_EQ(op->ApplyMorphing(), 0);
    EXPECT_EQ(op->pieces.size(), edgeCount);
    for (const HevKrRefPtr<HevKrTopObject>& piece : op->pieces) {
        EXPECT_EQ(EdgesOf(piece).size(), 1u);
    }
    // The pieces are joined into the result: one edge per piece, each on the
    // deformed curve.
    const std::vector<HevKrRefPtr<HevKrTopEdge>> morphedEdges = EdgesOf(op->GetResult());
    ASSERT_EQ(morphedEdges.size(), edgeCount);
    const ON_Curve* target = ON_Curve::Cast(deformed->Geometry());
    ASSERT_NE(target, nullptr);
    for (const HevKrRefPtr<HevKrTopEdge>& edge : morphedEdges) {
        HevKrRefPtr<KrxCurve> curve;
        ASSERT_TRUE(edge->GetPCurve(curve, true, false));
        double t0 = 0.0;
        double t1 = 0.0;
        curve->GetDomain(t0, t1);
        // An edge covers part of the target and has its own parameters, so equal parameters mean
        // nothing here. The test asks for the closest point on the whole deformed curve instead.
        for (double t : Params(t0, t1)) {
            double point[3] = {0.0, 0.0, 0.0};
            curve->Evaluate(t, point);
            const ON_3dPoint p(point[0], point[1], point[2]);
            double on = 0.0;
            ASSERT_TRUE(target->GetClosestPoint(p, &on));
            EXPECT_LT(p.DistanceTo(target->PointAt(on)), kMorphTolerance);
        }
    }

    // A different number of edges gives no pieces.
    op->pieces.clear();
    op->SetFlag(true);
    op->StartMorphingFrom(Ref(deformed), Topology(built));
    op->next = Topology(single);
    ASSERT_EQ(op->Execute(0), 0);
    // The source has `edgeCount` edges and the new build has one, so the edges cannot be paired
    // and the morph fails, as it does for faces.
    EXPECT_EQ(op->ApplyMorphing(), 3);
    EXPECT_TRUE(op->pieces.empty());
}

// ---------------------------------------------------------------- freeforms

TEST_F(BuildOperatorMorphTest, CreateFreeformWithAndWithoutUndo) {
    CRhinoObject* source = AddSurface(Base);
    auto op = HevKrMakeRef<MorphProbe>();
    OwnChanges changes;
    // Undo records are counted relative to this number, because adding the source may have left
    // records of its own.
    const int records = Doc()->UndoRecordCount();

    HevKrRefPtr<HevKrFeatureInfo> quiet;
    // With true the object is written quietly: neither a change event nor an undo record.
    op->CreateFreeform(quiet, Topology(source), true);
    ASSERT_TRUE(quiet);
    ASSERT_NE(quiet->GetObject(), nullptr);
    EXPECT_NE(quiet->GetObject(), source);
    EXPECT_EQ(changes.seen, 0);
    EXPECT_EQ(Doc()->UndoRecordCount(), records);

    HevKrRefPtr<HevKrFeatureInfo> recorded;
    // With false the same call sends one event and opens one named undo record. It writes another
    // object and does not reuse the first.
    op->CreateFreeform(recorded, Topology(source), false);
    ASSERT_TRUE(recorded);
    EXPECT_NE(recorded->GetObject(), quiet->GetObject());
    EXPECT_EQ(changes.seen, 1);
    ASSERT_EQ(Doc()->UndoRecordCount(), records + 1);
    EXPECT_EQ(Doc()->UndoRecordName().Str(), u"Create Freeform");
    // The new object carries the geometry it was given.
    const ON_Surface* written = HostSurface(recorded->GetObject());
    ASSERT_NE(written, nullptr);
    const ON_3dPoint a = written->PointAt(0.3, 0.6);
    const ON_3dPoint b = HostSurface(source)->PointAt(0.3, 0.6);
    EXPECT_LT(a.DistanceTo(b), 1e-9);

    // Nothing to write: no object, nothing recorded.
    HevKrRefPtr<HevKrFeatureInfo> none = quiet;
    op->CreateFreeform(none, HevKrRefPtr<HevKrTopObject>(), false);
    EXPECT_FALSE(none);
    EXPECT_EQ(Doc()->UndoRecordCount(), records + 1);
}

TEST_F(BuildOperatorMorphTest, ModifyFreeformReplacesTheObjectInItsRecord) {
    CRhinoObject* freeform = AddSurface(Base);
    CRhinoObject* shape = AddSurface([](int i, int j) { return Base(i, j) + 1.0; });
    auto op = HevKrMakeRef<MorphProbe>();
    const int records = Doc()->UndoRecordCount();
    HevKrRefPtr<HevKrFeatureInfo> reference = Ref(freeform);

    // Without an object the freeform is neither deleted nor changed.
    HevKrRefPtr<HevKrFeatureInfo> out = reference;
    // The missing shape has to be noticed before the old object is deleted, or the freeform would
    // be lost with nothing in its place.
    op->ModifyFreeform(out, reference, HevKrRefPtr<HevKrTopObject>());
    EXPECT_FALSE(out);
    EXPECT_FALSE(freeform->IsDeleted());
    EXPECT_EQ(Doc()->UndoRecordCount(), records);

    op->ModifyFreeform(out, reference, Topology(shape));
    ASSERT_TRUE(out);
    // The reference passed in is itself moved to the new object and returned. Whoever else holds
    // it follows along and no longer sees the old freeform.
    EXPECT_EQ(out.Get(), reference.Get());
    ASSERT_NE(out->GetObject(), nullptr);
    EXPECT_NE(out->GetObject(), freeform);
    // The old object is deleted in the same step that writes the new one, and one undo record
    // covers both.
    EXPECT_TRUE(freeform->IsDeleted());
    ASSERT_EQ(Doc()->UndoRecordCount(), records + 1);
    EXPECT_EQ(Doc()->UndoRecordName().Str(), u"Modify Freeform");
    const ON_Surface* written = HostSurface(out->GetObject());
    ASSERT_NE(written, nullptr);
    EXPECT_LT(written->PointAt(0.5, 0.5).DistanceTo(HostSurface(shape)->PointAt(0.5, 0.5)), 1e-9);
}

// ---------------------------------------------------------------- disassembly

class DisassembleTest : public BuildOperatorMorphTest {
protected:
    static HevKrRefPtr<HevKrFeatureInput> InputOf(const std::vector<CRhinoObject*>& objects) {
        auto input = HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Input"), HevKrParKindFeatureInput, 1, false, true);
        for (CRhinoObject* object : objects) {
            auto item = HevKrMakeRef<HevKrBRepAccess>();
            // Each item refers to a whole object, without a component. Items are in the order of
            // `objects`, so the tests can compare by position.
            item->SetFeatureInfo(Ref(object).Get());
            EXPECT_TRUE(input->AddBRepAccess(item.Get()));
        }
        return input;
    }

    static std::vector<const CRhinoObject*> Objects(const HevKrFeatureInput& input) {
        std::vector<const CRhinoObject*> out;
        for (int i = 0; i < input.GetBRepAccessCount(); ++i) {
            // An item without an info gives null and keeps its place in the list.
            HevKrFeatureInfo* info = input.GetBRepAccess(i)->GetFeatureInfo();
            out.push_back(info != nullptr ? info->GetObject() : nullptr);
        }
        return out;
    }
};

TEST_F(DisassembleTest, FeatureResultBecomesAPlainObjectOthersStay) {
    CRhinoObject* featureInput = AddSegment(0);
    CRhinoObject* result = AddSurface(Base);
    CRhinoObject* plain = AddSurface([](int i, int j) { return Base(i, j) + 2.0; });
    auto definition = MakeFeature("A", featureInput, result);
    // Checked first, because the test means something only if one object is a feature's result and
    // the other is not.
    ASSERT_NE(Manager().FindFeature(Ref(result).Get()), nullptr);
    ASSERT_EQ(Manager().FindFeature(Ref(plain).Get()), nullptr);

    auto input = InputOf({result, plain});
    const int records = Doc()->UndoRecordCount();
    auto op = HevKrMakeRef<MorphProbe>();
    // No splitting, feature results only: the result is copied out of its feature and the plain
    // surface has to be passed over.
    op->DisassembleFreeforms(input.Get(), false, true);

    const std::vector<const CRhinoObject*> after = Objects(*input);
    ASSERT_EQ(after.size(), 2u);
    // The feature result's item now points at a new plain object with the
    // same face; the result itself stays with its feature.
    ASSERT_NE(after[0], nullptr);
    EXPECT_NE(after[0], result);
    EXPECT_FALSE(after[0]->IsDeleted());
    EXPECT_FALSE(result->IsDeleted());
    // The copy must not be found as a result of the feature, or it would still depend on it.
    EXPECT_EQ(Manager().FindFeature(Ref(after[0]).Get()), nullptr);
    ASSERT_NE(HostSurface(after[0]), nullptr);
    EXPECT_LT(HostSurface(after[0])->PointAt(0.4, 0.7).DistanceTo(HostSurface(result)->PointAt(0.4, 0.7)), 1e-9);
    // The object that is no feature result is left alone.
    EXPECT_EQ(after[1], plain);
    EXPECT_FALSE(plain->IsDeleted());
    ASSERT_EQ(Doc()->UndoRecordCount(), records + 1);
    EXPECT_EQ(Doc()->UndoRecordName().Str(), u"Disassemble Freeforms");
}

TEST_F(DisassembleTest, NothingToSplitOpensNoRecord) {
    CRhinoObject* box = AddBox();
    CRhinoObject* face = AddSurface(Base);
    auto op = HevKrMakeRef<MorphProbe>();
    struct Case {
        bool splitMultiple;
        bool onlyFeatureResults;
        std::vector<CRhinoObject*> objects;
    };
    // Three ways to have nothing to do. The box has several faces, but splitting is off in the
    // first two cases; in the third splitting is on, but the object has one face. None of the
    // objects is a feature's result.
    for (const Case& c : {Case{false, false, {box, face}}, Case{false, true, {box, face}}, Case{true, true, {face}}}) {
        auto input = InputOf(c.objects);
        const int records = Doc()->UndoRecordCount();
        op->DisassembleFreeforms(input.Get(), c.splitMultiple, c.onlyFeatureResults);
        // The record must be opened only once there is work, otherwise the user would get an undo
        // step that does nothing.
        EXPECT_EQ(Doc()->UndoRecordCount(), records);
        EXPECT_FALSE(box->IsDeleted());
        EXPECT_FALSE(face->IsDeleted());
        const std::vector<const CRhinoObject*> after = Objects(*input);
        // Compares the objects themselves, so replacing an item by an equal copy would be noticed.
        EXPECT_EQ(after, std::vector<const CRhinoObject*>(c.objects.begin(), c.objects.end()));
    }
    // No input, or an empty one: nothing.
    op->DisassembleFreeforms(nullptr, true, true);
    auto empty = InputOf({});
    // An input without items must be accepted like a null one, with all options on.
    op->DisassembleFreeforms(empty.Get(), true, true);
    EXPECT_EQ(empty->GetBRepAccessCount(), 0);
}

TEST_F(DisassembleTest, MultiFaceObjectIsReplacedByOneObjectPerFace) {
    CRhinoObject* box = AddBox();
    // Taken from the topology so that the test does not depend on how many faces the box has, as
    // long as there are at least two.
    const std::size_t faceCount = FacesOf(Topology(box)).size();
    ASSERT_GE(faceCount, 2u);
    auto input = InputOf({box});
    const int records = Doc()->UndoRecordCount();
    auto op = HevKrMakeRef<MorphProbe>();
    op->DisassembleFreeforms(input.Get(), true, false);

    const std::vector<const CRhinoObject*> after = Objects(*input);
    ASSERT_EQ(after.size(), faceCount);
    // Collects the pieces without duplicates. If two items pointed at the same piece, the set
    // would be smaller than the number of faces.
    std::set<const CRhinoObject*> distinct;
    for (const CRhinoObject* piece : after) {
        ASSERT_NE(piece, nullptr);
        EXPECT_NE(piece, box);
        EXPECT_FALSE(piece->IsDeleted());
        distinct.insert(piece);
        HevKrRefPtr<HevKrTopObject> topology;
        ASSERT_TRUE(Ref(piece)->MakeTopObject(topology));
        EXPECT_EQ(FacesOf(topology).size(), 1u);
    }
    EXPECT_EQ(distinct.size(), faceCount);
    // The split object does not stay beside its pieces.
    EXPECT_TRUE(box->IsDeleted());
    ASSERT_EQ(Doc()->UndoRecordCount(), records + 1);
    EXPECT_EQ(Doc()->UndoRecordName().Str(), u"Disassemble Freeforms");

    // One undo step takes the whole split back.
    ASSERT_TRUE(Doc()->Undo());
    // Deleting the box and adding the pieces belong to one record, so a single undo restores the
    // one and removes the others. The pieces are still read through their pointers here, as
    // deleted objects.
    EXPECT_FALSE(box->IsDeleted());
    for (const CRhinoObject* piece : after) {
        EXPECT_TRUE(piece->IsDeleted());
    }
}

TEST_F(DisassembleTest, CurveOfSeveralSegmentsIsSplitPerEdge) {
    CRhinoObject* polyline = AddPolyline();
    const std::size_t edgeCount = EdgesOf(Topology(polyline)).size();
    // The exact number is asserted because the loop below would also pass for a polyline that came
    // back as one piece.
    ASSERT_EQ(edgeCount, 3u);
    auto input = InputOf({polyline});
    auto op = HevKrMakeRef<MorphProbe>();
    // A curve has no faces to split by, so the edges take their place; otherwise the outcome is
    // the same as for the box.
    op->DisassembleFreeforms(input.Get(), true, false);
    const std::vector<const CRhinoObject*> after = Objects(*input);
    ASSERT_EQ(after.size(), edgeCount);
    for (const CRhinoObject* piece : after) {
        ASSERT_NE(piece, nullptr);
        HevKrRefPtr<HevKrTopObject> topology;
        ASSERT_TRUE(Ref(piece)->MakeTopObject(topology));
        EXPECT_EQ(EdgesOf(topology).size(), 1u);
        // A piece has to be a plain curve with one edge and must not carry a face.
        EXPECT_TRUE(FacesOf(topology).empty());
    }
    EXPECT_TRUE(polyline->IsDeleted());
}

}  // namespace
