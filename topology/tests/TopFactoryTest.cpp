// The topology factory: binding rules, bodies from kernel geometry, copies
// of faces and edges into bodies of their own, the queries and the wrapping
// of implementations into handles.
#include "topology/HevKrTopFactory.h"

#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopFactoryImpl.h"
#include "topology/HevKrTopPath.h"
#include "topology/HevKrTopVertex.h"
#include "topology/HevKrTopVertexImpl.h"
#include "topology/HevKrTopWire.h"
#include "topology/HevKrTopWireImpl.h"

#include "testing/breps/OrvaneTestBreps.h"

#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"

#include "kernel/curves/KrxCircle.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Every test starts from a fresh, unbound factory.
class TopFactory : public ::testing::Test {
protected:
    // The factory is a process-wide singleton, so a binding or default implementation left by one
    // test would change the next. Releasing before as well as after also guards against code
    // outside this fixture that used the factory earlier in the same run.
    void SetUp() override { HevKrTopFactory::ReleaseInstance(); }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }

    // Instance() returns a counted handle that is gone once this returns, so the reference relies
    // on the singleton's own hold on the factory. After ReleaseInstance() it must be fetched
    // again; do not keep it across that call.
    static HevKrTopFactory& Factory() { return *HevKrTopFactory::Instance(); }

    // A body handle over a test brep (owned by the body).
    static HevKrRefPtr<HevKrTopBody> BodyOf(OrvaneTestBreps::Kind kind) {
        // The implementation is built directly from the brep and then wrapped, so this works on an
        // unbound factory; several tests use it without binding first. release() hands the brep
        // from the unique pointer to the owning reference, which leaves exactly one owner.
        HevKrRefPtr<HevKrTopBodyImpl> impl;
        CreateBodyImplFromHolder(nullptr, impl,
                                 GeometryRef<ON_Brep>::Owning(OrvaneTestBreps::Make(kind).brep.release()));
        return Factory().WrapBody(impl.Get());
    }

    // Binds the factory with a body that has an implementation.
    static HevKrRefPtr<HevKrTopBody> BindToABody() {
        // The binding is forced, and it outlasts the returned handle: many tests drop the result
        // at once and still create bodies afterwards.
        HevKrRefPtr<HevKrTopBody> body = BodyOf(OrvaneTestBreps::Kind::Box);
        EXPECT_TRUE(Factory().Bind(body.Get(), true));
        return body;
    }
};

// Gives an empty reference both for a handle without an implementation and for an implementation
// that holds no host object. A test that must tell the two apart has to look at GetTopObjectImpl
// itself.
GeometryRef<ON_Object> ObjectOf(const HevKrTopObject* handle) {
    HevKrRefPtr<HevKrTopObjectImpl> impl = GetTopObjectImpl(handle);
    return impl ? impl->GetONObject() : GeometryRef<ON_Object>();
}

GeometryRef<ON_Brep> TopFactoryBrepOf(const HevKrTopObject* handle) { return CastGeometryRef<ON_Brep>(ObjectOf(handle)); }

// Brings host points into kernel form so that distances can be taken against points evaluated by
// the kernel.
Krx3DPoint TopFactoryToKrx(const ON_3dPoint& p) { return Krx3DPoint(p.x, p.y, p.z); }

// The brep is destroyed on return, so the converted surface must not refer back to it. Each call
// converts a new brep, which lets a test insert knots or spoil control points without touching the
// surface of another test.
HevKrRefPtr<KrxNurbsDiPar> TestSurface() {
    std::unique_ptr<ON_Brep> brep(OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles).brep.release());
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(ONNurbsSurfaceToDiPar(ON_NurbsSurface::Cast(brep->Face(0)->SurfaceOf())));
}

// A cubic kernel curve through the given points (a Bezier arc).
HevKrRefPtr<KrxCurve> Cubic3d() {
    // Read three at a time, the twelve values are the control points (0,0,0), (1,2,0), (2,-1,1)
    // and (3,0,0). The arc starts at the first and ends at the last. At 0.5 the weights are 1/8,
    // 3/8, 3/8, 1/8, which gives (1.5, 0.375, 0.375).
    const KrxKnotVector knots(4, 0.0, 1.0, 0.001);
    const std::vector<double> values = {0, 0, 0, 1, 2, 0, 2, -1, 1, 3, 0, 0};
    return HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsMonoForm(values, knots, 3, 1, false));
}

TEST_F(TopFactory, FreshFactoryAndEmptyEntities) {
    // The order of the checks matters: the first entity made without a required binding leaves an
    // implementation behind, so the untouched state can only be seen before that.
    EXPECT_FALSE(Factory().IsBound());
    EXPECT_EQ(Factory().GetImpl(), nullptr);
    // Binding required on a never-bound factory: nothing.
    EXPECT_FALSE(Factory().CreateEmptyBody(true));
    // The refused call must have no side effect, so no default implementation may have appeared.
    EXPECT_EQ(Factory().GetImpl(), nullptr);
    // Not required: a body over an empty implementation, and a default
    // implementation is left behind.
    HevKrRefPtr<HevKrTopBody> body = Factory().CreateEmptyBody(false);
    ASSERT_TRUE(body);
    HevKrRefPtr<HevKrTopObjectImpl> impl = GetTopObjectImpl(body.Get());
    ASSERT_TRUE(HevKrIsA<HevKrTopBodyImpl>(impl.Get()));
    // The body does have an implementation, but its object list is empty. This differs from a
    // handle with no implementation at all, as the edge below.
    EXPECT_TRUE(static_cast<HevKrTopBodyImpl*>(impl.Get())->GetObjects().empty());
    // Having an implementation and being bound are separate states. A default implementation made
    // for an empty entity does not count as a binding.
    EXPECT_NE(Factory().GetImpl(), nullptr);
    EXPECT_FALSE(Factory().IsBound());

    HevKrRefPtr<HevKrTopVertex> vertex = Factory().CreateEmptyVertex(false);
    ASSERT_TRUE(vertex);
    EXPECT_TRUE(HevKrIsA<HevKrTopVertexImpl>(GetTopObjectImpl(vertex.Get()).Get()));
    // Only the fact that a handle comes back is kept; the entities themselves are released as soon
    // as they are turned into bool.
    for (bool ok : {static_cast<bool>(Factory().CreateEmptyEdge(false)), static_cast<bool>(Factory().CreateEmptyFace(false)),
                    static_cast<bool>(Factory().CreateEmptyWire(false))}) {
        EXPECT_TRUE(ok);
    }
    HevKrRefPtr<HevKrTopEdge> edge = Factory().CreateEmptyEdge(false);
    // An empty edge is a bare handle, while an empty body or vertex gets an implementation. Later
    // tests use such an edge as their object without implementation.
    EXPECT_FALSE(GetTopObjectImpl(edge.Get()));
    // The factory has an implementation by now but is still unbound, and that is enough for a
    // required binding to refuse.
    EXPECT_FALSE(Factory().CreateEmptyEdge(true));
    EXPECT_FALSE(Factory().CreateEmptyVertex(true));
}

TEST_F(TopFactory, BindingToAnObjectWithoutImplementation) {
    // An implementation made earlier by an empty entity...
    HevKrRefPtr<HevKrTopBody> empty = Factory().CreateEmptyBody(false);
    // This handle has no implementation, so there is nothing in it that a factory could be bound
    // to.
    HevKrRefPtr<HevKrTopEdge> bare = Factory().CreateEmptyEdge(false);
    // ...then a factory asked for an object without implementation.
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(bare.Get());
    // GetTopFactoryFor hands out the shared singleton, not a factory of its own for the object.
    // Whatever it does to the binding is therefore seen by every other user.
    EXPECT_EQ(factory.Get(), HevKrTopFactory::Instance().Get());
    EXPECT_FALSE(factory->IsBound());
    // The point body needs a binding; the implementation left by the empty body is not enough. The
    // wire body below succeeds in exactly this state.
    EXPECT_FALSE(factory->CreateBodyFromPoint(nullptr, Krx3DPoint(1, 2, 3)));
    // The wire body needs an implementation only.
    HevKrRefPtr<KrxWire> wire = HevKrRefPtr<KrxWire>::Adopt(new KrxWire());
    wire->AddCurve(Cubic3d());
    EXPECT_TRUE(factory->CreateBodyFromWire(nullptr, wire, false, 0.1, 0.0));
    // A fresh factory without implementation makes no wire body either.
    HevKrTopFactory::ReleaseInstance();
    // The wire is the same one that worked above, so the changed result comes from the factory's
    // state alone. Factory() fetches the new instance here, while `factory` still holds the
    // released one.
    EXPECT_FALSE(Factory().CreateBodyFromWire(nullptr, wire, false, 0.1, 0.0));
}

TEST_F(TopFactory, AFailedBindingDoesNotSwitchOffEverybodysBinding) {
    HevKrRefPtr<HevKrTopBody> body = BindToABody();
    ASSERT_TRUE(Factory().IsBound());
    // A creation that works before the failed binding gives the later checks something to compare
    // with.
    ASSERT_TRUE(Factory().CreateBodyFromPoint(nullptr, Krx3DPoint(0, 0, 0)));
    // Somebody asks for the factory of a handle without implementation: that
    // binding fails for that caller...
    HevKrRefPtr<HevKrTopEdge> bare = Factory().CreateEmptyEdge(false);
    // The forced binding reports failure to this caller through its result, yet must leave the
    // shared state as it was.
    EXPECT_FALSE(Factory().Bind(bare.Get(), true));
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(bare.Get());
    // ...but the binding made before stays, so the others' creating
    // operations keep working.
    EXPECT_TRUE(factory->IsBound());
    // IsBound() alone would not show that the factory is usable, so two operations that need the
    // binding are run again.
    EXPECT_TRUE(factory->CreateBodyFromPoint(nullptr, Krx3DPoint(0, 0, 0)));
    EXPECT_TRUE(factory->CreateBodyFromPlane(KrxMatPlane()));
    // An unforced binding keeps the existing one; ResetBinding follows the
    // implementation's presence.
    EXPECT_TRUE(Factory().Bind(bare.Get(), false));
    // This does not simply clear the binding: it is worked out again from the implementation,
    // which is still there from the first successful Bind, so the factory comes out bound.
    Factory().ResetBinding();
    EXPECT_TRUE(Factory().IsBound());
    // Even a forced binding to null keeps the earlier one. The return value is left unchecked
    // here; only the kept state matters.
    Factory().Bind(nullptr, true);
    EXPECT_TRUE(Factory().IsBound());
}

TEST_F(TopFactory, StateStackAndSingletonLifetime) {
    PopTopFactoryState();  // an empty stack: nothing happens
    BindToABody();
    // Two pushes are followed by three pops, so the last pop meets an empty stack again, this time
    // on a bound factory. It must not disturb the state that the second pop restored.
    PushTopFactoryState();
    PushTopFactoryState();
    PopTopFactoryState();
    PopTopFactoryState();
    PopTopFactoryState();
    // This counted handle keeps the old factory alive across ReleaseInstance(), which only drops
    // the singleton's own reference.
    HevKrRefPtr<HevKrTopFactory> held = HevKrTopFactory::Instance();
    EXPECT_TRUE(held->IsBound());
    HevKrTopFactory::ReleaseInstance();
    // The next instance is a new, unbound factory; the held one lives on.
    EXPECT_FALSE(HevKrTopFactory::Instance()->IsBound());
    // The address comparison is meaningful because the old factory still exists; had it been
    // freed, the new one could have landed at the same address.
    EXPECT_NE(HevKrTopFactory::Instance().Get(), held.Get());
    EXPECT_TRUE(held->IsBound());
}

TEST_F(TopFactory, BodiesFromPointLinePlaneAndLargePlane) {
    BindToABody();
    HevKrRefPtr<HevKrTopBody> point = Factory().CreateBodyFromPoint(nullptr, Krx3DPoint(1, -2, 3.5));
    ASSERT_TRUE(point);
    // The reference returned by ObjectOf ends with this statement. The raw pointer stays usable
    // because the body handle `point` is still held and its implementation holds the object.
    const ON_Point* p = ON_Point::Cast(ObjectOf(point.Get()).Get());
    ASSERT_NE(p, nullptr);
    // The comparison is exact on purpose: 1, -2 and 3.5 have exact binary forms, and the
    // coordinates must arrive unchanged.
    EXPECT_EQ(p->point, ON_3dPoint(1, -2, 3.5));

    const KrxLine line(Krx3DPoint(0, 1, 2), Krx3DPoint(3, 1, 0));
    HevKrRefPtr<HevKrTopBody> lineBody = Factory().CreateBodyFromLine(nullptr, &line);
    const ON_LineCurve* l = ON_LineCurve::Cast(ObjectOf(lineBody.Get()).Get());
    ASSERT_NE(l, nullptr);
    EXPECT_LT(l->PointAtStart().DistanceTo(ON_3dPoint(0, 1, 2)), 1e-15);
    EXPECT_LT(l->PointAtEnd().DistanceTo(ON_3dPoint(3, 1, 0)), 1e-15);
    // A null line gives no body at all. A line with an infinite end, in
    // ValuesThatAreNotFiniteMakeNoGeometry, gives a body without a host object instead.
    EXPECT_FALSE(Factory().CreateBodyFromLine(nullptr, nullptr));

    // The origin has three different coordinates and Y points along the world z axis, so swapped
    // axes or a dropped origin show up in the checks below.
    const KrxMatPlane plane(Krx3DPoint(1, 2, 3), Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1));
    HevKrRefPtr<HevKrTopBody> planeBody = Factory().CreateBodyFromPlane(plane);
    const ON_PlaneSurface* ps = ON_PlaneSurface::Cast(ObjectOf(planeBody.Get()).Get());
    ASSERT_NE(ps, nullptr);
    // Through the origin, along the plane's normal (X x Y = -y).
    const ON_3dPoint q = ps->PointAt(ps->Domain(0).Mid(), ps->Domain(1).Mid());
    // Each point of this plane has y = 2, so the check holds wherever the middle of the domain
    // falls. The size and placement of the domain are not pinned down here.
    EXPECT_NEAR(q.y, 2.0, 1e-12);
    const ON_3dVector n = ps->NormalAt(ps->Domain(0).Mid(), ps->Domain(1).Mid());
    EXPECT_NEAR(n.y, -1.0, 1e-12);

    // Unlike CreateBodyFromPlane, whose body holds a bare plane surface, this one holds a brep
    // with a single face.
    HevKrRefPtr<HevKrTopBody> large = Factory().CreateLargePlaneSurfaceBody(plane);
    GeometryRef<ON_Brep> brep = TopFactoryBrepOf(large.Get());
    ASSERT_TRUE(brep);
    ASSERT_EQ(brep->FaceCount(), 1);
    const ON_BrepFace* face = brep->Face(0);
    EXPECT_FALSE(face->m_bRev);
    // Corners at the origin +- 1e6 along X and Y, Y changing fastest.
    const ON_3dPoint c00 = face->PointAt(0, 0);
    // The first parameter runs along X and the second along Y. At (0, 1) x is 1 - 1e6 = -999999
    // and, as Y is the world z axis, z is 3 + 1e6 = 1000003.
    const ON_3dPoint c01 = face->PointAt(0, 1);
    const ON_3dPoint c10 = face->PointAt(1, 0);
    // Neighbouring doubles near 1e6 are about 1e-10 apart, so the tolerance has to be far wider
    // than the 1e-15 used for the line above.
    EXPECT_LT(c00.DistanceTo(ON_3dPoint(1 - 1e6, 2, 3 - 1e6)), 1e-6);
    EXPECT_LT(c01.DistanceTo(ON_3dPoint(1 - 1e6, 2, 3 + 1e6)), 1e-6);
    EXPECT_LT(c10.DistanceTo(ON_3dPoint(1 + 1e6, 2, 3 - 1e6)), 1e-6);
}

TEST_F(TopFactory, BodiesFromKernelCurves) {
    BindToABody();
    HevKrRefPtr<KrxCurve> cubic = Cubic3d();
    HevKrRefPtr<HevKrTopBody> body = Factory().CreateBodyFromKernelCurve(nullptr, cubic, false);
    ASSERT_TRUE(body);
    const ON_NurbsCurve* host = ON_NurbsCurve::Cast(ObjectOf(body.Get()).Get());
    ASSERT_NE(host, nullptr);
    // Both curves are evaluated at the same k / 10, so the host curve must keep the kernel curve's
    // domain and parametrization, not just its shape.
    for (int k = 0; k <= 10; ++k) {
        double p[3];
        cubic->Evaluate(k / 10.0, p);
        EXPECT_LT(host->PointAt(k / 10.0).DistanceTo(ON_3dPoint(p[0], p[1], p[2])), 1e-12);
    }
    // Circles and lines are refused, null too.
    HevKrRefPtr<KrxCurve> line = HevKrRefPtr<KrxCurve>::Adopt(new KrxLine(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0)));
    HevKrRefPtr<KrxCurve> circle = HevKrRefPtr<KrxCurve>::Adopt(new KrxCircle());
    // The refusal goes by the class of the curve. A straight segment can still be used in NURBS
    // form, as BodiesFromWires does with KrxNurbsMonoForm.
    EXPECT_FALSE(Factory().CreateBodyFromKernelCurve(nullptr, line, false));
    EXPECT_FALSE(Factory().CreateBodyFromKernelCurve(nullptr, circle, false));
    EXPECT_FALSE(Factory().CreateBodyFromKernelCurve(nullptr, HevKrRefPtr<KrxCurve>(), false));

    // A curve on a surface, through both entry points.
    HevKrRefPtr<KrxNurbsDiPar> surface = TestSurface();
    // This line lies in the surface's parameter space; it becomes a space curve only through the
    // surface.
    const KrxNurbsMonoForm uvLine(Krx2DLine(Krx2DPoint(0.1, 0.2), Krx2DPoint(0.8, 0.7)));
    HevKrRefPtr<KrxNurbsPCurve> pcurve = HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(uvLine, surface.Get()));
    // The first call sees the curve through a plain KrxCurve handle and has to recognise a curve
    // on a surface by itself; the second is given the precise type. Both must end in the same kind
    // of host object.
    for (HevKrRefPtr<HevKrTopBody> b : {Factory().CreateBodyFromKernelCurve(nullptr, HevKrRefPtr<KrxCurve>(pcurve.Get()), false),
                                        Factory().CreateBodyFromPCurve(nullptr, pcurve, false)}) {
        ASSERT_TRUE(b);
        const ON_CurveOnSurface* cos = ON_CurveOnSurface::Cast(ObjectOf(b.Get()).Get());
        ASSERT_NE(cos, nullptr);
        double t0 = 0.0;
        double t1 = 0.0;
        pcurve->GetDomain(t0, t1);
        for (int k = 0; k <= 6; ++k) {
            // The two domains need not agree, so both sides are sampled at the same fraction k / 6
            // of their own domain. At k = 3 that is the middle of the segment, (0.45, 0.45) in
            // surface parameters.
            const double t = t0 + (t1 - t0) * k / 6.0;
            double p[3];
            pcurve->Evaluate(t, p);
            // The host side is evaluated in two steps, first the 2-D curve and then the surface at
            // the resulting uv, and compared in space with the kernel's direct evaluation.
            const ON_3dPoint uv = cos->Curve2d()->PointAt(cos->Curve2d()->Domain().ParameterAt(k / 6.0));
            EXPECT_LT(cos->Surface()->PointAt(uv.x, uv.y).DistanceTo(ON_3dPoint(p[0], p[1], p[2])), 1e-9);
        }
    }
}

TEST_F(TopFactory, BodiesFromSurfacesAndCurvesOnFaces) {
    BindToABody();
    HevKrRefPtr<KrxNurbsDiPar> surface = TestSurface();
    // Only -1 reverses the face; 0 is treated like 1.
    for (int mode : {1, -1, 0}) {
        HevKrRefPtr<HevKrTopBody> body = Factory().CreateBodyFromSurface(nullptr, surface, mode);
        GeometryRef<ON_Brep> brep = TopFactoryBrepOf(body.Get());
        ASSERT_TRUE(brep);
        ASSERT_EQ(brep->FaceCount(), 1);
        EXPECT_EQ(brep->Face(0)->m_bRev, mode == -1);
        const double uv[2] = {0.3, 0.8};
        Krx3DPoint expected;
        // The mode changes the face's orientation flag and not the surface, so (0.3, 0.8) must
        // give the same point in all three passes.
        surface->EvaluatePointTo(uv, expected);
        EXPECT_LT(TopFactoryToKrx(brep->Face(0)->PointAt(0.3, 0.8)).DistanceTo(expected), 1e-12);
    }
    EXPECT_TRUE(Factory().CreateBodyFromSurfacePtr(nullptr, surface.Get(), 1));
    // This entry point takes a pointer that may be null and answers null with no body, as the
    // handle version does on the next line.
    EXPECT_FALSE(Factory().CreateBodyFromSurfaceIfAny(nullptr, nullptr, 1));
    EXPECT_FALSE(Factory().CreateBodyFromSurface(nullptr, HevKrRefPtr<KrxNurbsDiPar>(), 1));

    // A 2-D curve on the face of a body: a curve on that face's surface.
    HevKrRefPtr<HevKrTopBody> body = Factory().CreateBodyFromSurface(nullptr, surface, 1);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    // GetFaces appends to the list, so the count checked next relies on the vector being new.
    Factory().GetFaces(body, faces);
    ASSERT_EQ(faces.size(), 1u);
    const KrxNurbsMonoForm uvLine(Krx2DLine(Krx2DPoint(0.1, 0.5), Krx2DPoint(0.9, 0.5)));
    // The face supplies the surface; the curve passed in carries only 2-D coordinates. Its middle,
    // halfway between u = 0.1 and 0.9 at v = 0.5, is the (0.5, 0.5) checked below.
    HevKrRefPtr<HevKrTopBody> onFace = Factory().CreateBodyFromCurveOnFace(nullptr, &uvLine, faces[0].Get(), false);
    const ON_CurveOnSurface* cos = ON_CurveOnSurface::Cast(ObjectOf(onFace.Get()).Get());
    ASSERT_NE(cos, nullptr);
    const ON_3dPoint uv = cos->Curve2d()->PointAt(cos->Curve2d()->Domain().Mid());
    EXPECT_NEAR(uv.x, 0.5, 1e-12);
    EXPECT_NEAR(uv.y, 0.5, 1e-12);
    // Points are compared, not pointers, so the curve may stand on a surface object of its own as
    // long as the geometry agrees.
    EXPECT_LT(cos->Surface()->PointAt(0.5, 0.5).DistanceTo(TopFactoryBrepOf(body.Get())->Face(0)->PointAt(0.5, 0.5)), 1e-12);
}

TEST_F(TopFactory, BodiesFromWires) {
    BindToABody();
    HevKrRefPtr<KrxWire> one = HevKrRefPtr<KrxWire>::Adopt(new KrxWire());
    one->AddCurve(Cubic3d());
    HevKrRefPtr<HevKrTopBody> single = Factory().CreateBodyFromWire(nullptr, one, false, 0.1, 0.0);
    ASSERT_TRUE(single);
    // One curve: the body holds the curve itself, no wire implementation.
    EXPECT_TRUE(ON_NurbsCurve::Cast(ObjectOf(single.Get()).Get()) != nullptr);
    // The static_cast relies on a body handle having a HevKrTopBodyImpl behind it, which
    // FreshFactoryAndEmptyEntities checks for an empty body. The named handle keeps that
    // implementation alive.
    HevKrRefPtr<HevKrTopObjectImpl> singleImpl = GetTopObjectImpl(single.Get());
    EXPECT_TRUE(static_cast<HevKrTopBodyImpl*>(singleImpl.Get())->GetWires().empty());

    HevKrRefPtr<KrxWire> two = HevKrRefPtr<KrxWire>::Adopt(new KrxWire());
    two->AddCurve(Cubic3d());
    // The segment starts at (3,0,0), exactly where Cubic3d() ends, so the two curves form a chain.
    // It is given in NURBS form because CreateBodyFromKernelCurve refuses a plain KrxLine.
    two->AddCurve(HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsMonoForm(KrxLine(Krx3DPoint(3, 0, 0), Krx3DPoint(4, 1, 0)))));
    HevKrRefPtr<HevKrTopBody> chain = Factory().CreateBodyFromWire(nullptr, two, false, 0.02, 0.0);
    ASSERT_TRUE(chain);
    HevKrRefPtr<HevKrTopObjectImpl> chainImpl = GetTopObjectImpl(chain.Get());
    const auto& wires = static_cast<HevKrTopBodyImpl*>(chainImpl.Get())->GetWires();
    ASSERT_EQ(wires.size(), 1u);
    EXPECT_EQ(wires[0]->GetCurves().size(), 2u);
    // Both curves already run head to tail, so neither is reversed.
    EXPECT_EQ(wires[0]->GetSenses(), (std::vector<int>{1, 1}));
    // The tolerance passed in must be stored as it is, hence the exact comparison.
    EXPECT_EQ(wires[0]->GetTolerance(), 0.02);

    // No convertible curve: nothing. No wire: nothing.
    HevKrRefPtr<KrxWire> none = HevKrRefPtr<KrxWire>::Adopt(new KrxWire());
    EXPECT_FALSE(Factory().CreateBodyFromWire(nullptr, none, false, 0.1, 0.0));
    EXPECT_FALSE(Factory().CreateBodyFromWire(nullptr, HevKrRefPtr<KrxWire>(), false, 0.1, 0.0));
}

TEST_F(TopFactory, FaceBodyFromWireAndTrimByWire) {
    HevKrRefPtr<HevKrTopBody> box = BindToABody();
    HevKrRefPtr<KrxNurbsDiPar> surface = TestSurface();
    HevKrRefPtr<KrxWire> square = HevKrRefPtr<KrxWire>::Adopt(new KrxWire());
    // The corners run counter-clockwise in the parameter plane, the direction openNURBS expects of
    // an outer loop.
    const Krx2DPoint c[4] = {Krx2DPoint(0.2, 0.2), Krx2DPoint(0.8, 0.2), Krx2DPoint(0.8, 0.8), Krx2DPoint(0.2, 0.8)};
    for (int i = 0; i < 4; ++i) {
        // The modulo closes the loop: for i = 3 the segment goes from (0.2, 0.8) back to corner 0
        // at (0.2, 0.2). All four segments lie on the same surface that is passed to
        // CreateFaceBodyFromWire.
        square->AddCurve(HevKrRefPtr<KrxCurve>::Adopt(
            new KrxNurbsPCurve(KrxNurbsMonoForm(Krx2DLine(c[i], c[(i + 1) % 4])), surface.Get())));
    }
    HevKrRefPtr<HevKrTopBody> face = Factory().CreateFaceBodyFromWire(nullptr, surface, square, -1);
    GeometryRef<ON_Brep> brep = TopFactoryBrepOf(face.Get());
    ASSERT_TRUE(brep);
    // Finding one face is not enough: IsValid() also checks that trims, loops, edges and vertices
    // agree with each other.
    EXPECT_TRUE(brep->IsValid());
    EXPECT_TRUE(brep->Face(0)->m_bRev);
    EXPECT_FALSE(Factory().CreateFaceBodyFromWire(nullptr, surface, HevKrRefPtr<KrxWire>(), 1));

    // While the host cannot trim, cutting a brep body with a wire gives nothing.
    zh::ClearPreparedResults();
    // The counter is read first and only the difference is checked, because earlier calls may have
    // raised it already.
    const int trims = zh::CallCount(zh::HostOp::BrepTrim);
    HevKrRefPtr<KrxWire> cut = HevKrRefPtr<KrxWire>::Adopt(new KrxWire());
    cut->AddCurve(HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsMonoForm(KrxLine(Krx3DPoint(1, -1, 1), Krx3DPoint(1, 3, 1)))));
    EXPECT_FALSE(Factory().CreateBodyFromBrepAndWire(box.Get(), cut, 0.001, 0.02, 1.0));
    // The count shows that the host was really asked, so the empty result above comes from the
    // trim and not from an early refusal of the arguments.
    EXPECT_EQ(zh::CallCount(zh::HostOp::BrepTrim), trims + 1);
    // With a host piece, the piece is the new body.
    zh::PreparedResult piece;
    piece.value = 1;
    piece.breps.Append(new ON_Brep(*TopFactoryBrepOf(box.Get())));
    // The address must be noted before the result is moved away. Finding it again in the new body
    // shows that the body takes over the host's own brep rather than a copy.
    ON_Brep* expected = piece.breps[0];
    zh::PrepareNextResult(zh::HostOp::BrepTrim, std::move(piece));
    HevKrRefPtr<HevKrTopBody> kept = Factory().CreateBodyFromBrepAndWire(box.Get(), cut, 0.001, 0.02, 1.0);
    ASSERT_TRUE(kept);
    EXPECT_EQ(TopFactoryBrepOf(kept.Get()).Get(), expected);
    EXPECT_FALSE(Factory().CreateBodyFromBrepAndWire(nullptr, cut, 0.001, 0.02, 1.0));
    // The fixture resets only the factory, so prepared host results have to be cleared here or
    // they could answer a call in a later test.
    zh::ClearPreparedResults();
}

TEST_F(TopFactory, FacesAndEdgesCopiedIntoBodiesOfTheirOwn) {
    HevKrRefPtr<HevKrTopBody> body = BodyOf(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    Factory().GetFaces(body, faces);
    ASSERT_EQ(faces.size(), 1u);
    // A borrowed pointer, valid while `body` is held. It serves to tell copies from the original
    // and to compare geometry.
    const ON_Brep* source = TopFactoryBrepOf(body.Get()).Get();

    // 5 stands in for a mode with no meaning of its own here; like 1 it leaves the copy
    // unreversed.
    for (int mode : {1, -1, 5}) {
        HevKrRefPtr<HevKrTopBody> copy = Factory().CreateBodyFromFace(HevKrRefPtr<HevKrTopCell>(faces[0].Get()), mode);
        GeometryRef<ON_Brep> brep = TopFactoryBrepOf(copy.Get());
        ASSERT_TRUE(brep);
        EXPECT_NE(brep.Get(), source);
        // One outer loop and two holes: the copy must bring the trimming along, not just the
        // surface.
        EXPECT_EQ(brep->Face(0)->LoopCount(), 3);
        EXPECT_EQ(brep->Face(0)->m_bRev, mode == -1);
    }

    HevKrRefPtr<HevKrTopFace> face = Factory().CopyFace(nullptr, nullptr, faces[0], false);
    ASSERT_TRUE(face);
    GeometryRef<ON_BrepFace> copied = CastGeometryRef<ON_BrepFace>(ObjectOf(face.Get()));
    ASSERT_TRUE(copied);
    // The copied face belongs to another brep, so changing or releasing the source cannot reach
    // it.
    EXPECT_NE(copied->Brep(), source);
    EXPECT_EQ(copied->LoopCount(), 3);
    EXPECT_LT(copied->PointAt(0.4, 0.3).DistanceTo(source->Face(0)->PointAt(0.4, 0.3)), 1e-12);

    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    Factory().GetFaceEdges(faces[0].Get(), edges, 0);
    ASSERT_EQ(edges.size(), 6u);  // four outer trims and one per hole
    // A body made from an edge shares the edge's object (no copy)...
    HevKrRefPtr<HevKrTopBody> edgeBody = Factory().CreateBodyFromFaceRef(HevKrRefPtr<HevKrTopCell>(edges[0].Get()), 1);
    ASSERT_TRUE(edgeBody);
    // The same object under the same holder means that the edge body shares ownership of the
    // source brep, which therefore lives on as long as this body does.
    EXPECT_EQ(ObjectOf(edgeBody.Get()).Get(), ObjectOf(edges[0].Get()).Get());
    EXPECT_EQ(ObjectOf(edgeBody.Get()).holder, ObjectOf(edges[0].Get()).holder);
    // ...and the copied edge is a new object with the same geometry.
    HevKrRefPtr<HevKrTopEdge> edge = Factory().CopyEdge(nullptr, nullptr, edges[0], false);
    ASSERT_TRUE(edge);
    GeometryRef<ON_Object> edgeObject = ObjectOf(edge.Get());
    const ON_Curve* curve = ON_Curve::Cast(edgeObject.Get());
    const ON_Curve* original = ON_Curve::Cast(ObjectOf(edges[0].Get()).Get());
    ASSERT_NE(curve, nullptr);
    EXPECT_NE(curve, original);
    // Each curve is evaluated at the middle of its own domain, so the copy is free to have a
    // different domain.
    EXPECT_LT(curve->PointAt(curve->Domain().Mid()).DistanceTo(original->PointAt(original->Domain().Mid())), 1e-9);

    EXPECT_FALSE(Factory().CopyFace(nullptr, nullptr, HevKrRefPtr<HevKrTopFace>(), false));
    EXPECT_FALSE(Factory().CreateBodyFromFace(HevKrRefPtr<HevKrTopCell>(), 1));
    // A body over the whole brep, copied face by face: both faces kept.
    HevKrRefPtr<HevKrTopBody> box = BodyOf(OrvaneTestBreps::Kind::Box);
    std::vector<HevKrRefPtr<HevKrTopFace>> boxFaces;
    Factory().GetFaces(box, boxFaces);
    const std::vector<HevKrRefPtr<HevKrTopCell>> two = {HevKrRefPtr<HevKrTopCell>(boxFaces[0].Get()),
                                                       HevKrRefPtr<HevKrTopCell>(boxFaces[1].Get())};
    // There is one mode for two faces. Face 0 reads -1 and is reversed; face 1 has no entry and
    // stays unreversed, so a list shorter than the faces is allowed.
    const std::vector<int> modes = {-1};
    HevKrRefPtr<HevKrTopBody> joined = Factory().CreateBodyFromFaces(two, &modes);
    GeometryRef<ON_Brep> joinedBrep = TopFactoryBrepOf(joined.Get());
    ASSERT_TRUE(joinedBrep);
    ASSERT_EQ(joinedBrep->FaceCount(), 2);
    EXPECT_TRUE(joinedBrep->Face(0)->m_bRev);
    EXPECT_FALSE(joinedBrep->Face(1)->m_bRev);
}

TEST_F(TopFactory, FacesFromAnEmptyListDependOnTheBinding) {
    const std::vector<HevKrRefPtr<HevKrTopCell>> none;
    // On an unbound factory an empty list gives no body, and the null mode list is accepted in
    // both calls.
    EXPECT_FALSE(Factory().CreateBodyFromFaces(none, nullptr));
    BindToABody();
    HevKrRefPtr<HevKrTopBody> empty = Factory().CreateBodyFromFaces(none, nullptr);
    ASSERT_TRUE(empty);
    // A body does come back once the factory is bound, but it holds no host object, so callers
    // cannot take a body for proof of geometry.
    EXPECT_FALSE(ObjectOf(empty.Get()));
}

TEST_F(TopFactory, SplitIntoFaceBodies) {
    HevKrRefPtr<HevKrTopBody> box = BodyOf(OrvaneTestBreps::Kind::Box);
    // The flag is set directly on the brep that the body holds, which gives one face an
    // orientation to follow through the split.
    TopFactoryBrepOf(box.Get())->m_F[2].m_bRev = true;
    std::vector<HevKrRefPtr<HevKrTopBody>> parts(9);
    parts[8] = Factory().CreateEmptyBody(false);  // surplus entries are released
    // The list is replaced, not appended to as in GetFaces: nine entries go in and six come out,
    // one for each face of the box.
    Factory().SplitIntoFaceBodies(box.Get(), parts);
    ASSERT_EQ(parts.size(), 6u);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        GeometryRef<ON_Brep> brep = TopFactoryBrepOf(parts[i].Get());
        ASSERT_TRUE(brep);
        ASSERT_EQ(brep->FaceCount(), 1);
        // The parts keep the order of the faces, and each copy keeps its face's orientation, so
        // only part 2 is reversed.
        EXPECT_EQ(brep->Face(0)->m_bRev, i == 2);
    }
}

TEST_F(TopFactory, QueriesOnBrepAndCurveBodies) {
    HevKrRefPtr<HevKrTopBody> box = BodyOf(OrvaneTestBreps::Kind::Box);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    std::vector<int> senses;
    Factory().GetFaces(box, faces, &senses);
    EXPECT_EQ(faces.size(), 6u);
    // No face of the test box is reversed, so each sense is 1. The list of senses is optional and
    // is left out in the next call.
    EXPECT_EQ(senses, std::vector<int>(6, 1));
    Factory().GetFaces(box, faces);  // appends
    EXPECT_EQ(faces.size(), 12u);
    // With the selector a brep body lists no edges; without, all twelve.
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    Factory().GetEdges(box, edges, 0, true);
    EXPECT_TRUE(edges.empty());
    Factory().GetEdges(box, edges, 0, false);
    EXPECT_EQ(edges.size(), 12u);
    std::vector<HevKrRefPtr<HevKrTopVertex>> vertices;
    Factory().GetEdgeVertices(edges[0].Get(), vertices);
    // A box edge joins two different corners. The list is left filled on purpose for the next
    // check.
    ASSERT_EQ(vertices.size(), 2u);
    Factory().GetVertices(box.Get(), vertices);
    EXPECT_EQ(vertices.size(), 2u);  // the body answers no vertices
    std::vector<HevKrRefPtr<HevKrTopFace>> edgeFaces;
    // The edge comes from this very box, and still no neighbouring faces are reported.
    Factory().GetEdgeFaces(edges[0].Get(), box.Get(), edgeFaces);
    EXPECT_TRUE(edgeFaces.empty());

    // All cells of a brep body: its faces only.
    std::vector<HevKrRefPtr<HevKrTopCell>> cells;
    Factory().GetCells(box, cells, -1);
    ASSERT_EQ(cells.size(), 6u);
    for (const auto& cell : cells) {
        EXPECT_TRUE(HevKrIsA<HevKrTopFace>(cell.Get()));
    }
    // All cells of a curve body: its edges only.
    BindToABody();
    HevKrRefPtr<HevKrTopBody> curve = Factory().CreateBodyFromKernelCurve(nullptr, Cubic3d(), false);
    // The list still holds the faces of the box; clearing it makes the next count speak for the
    // curve body alone.
    cells.clear();
    Factory().GetCells(curve, cells, -1);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_TRUE(HevKrIsA<HevKrTopEdge>(cells[0].Get()));
    cells.clear();
    // A kind that matches no cell gives an empty list, not the full one that -1 gives.
    Factory().GetCells(curve, cells, 7);
    EXPECT_TRUE(cells.empty());
}

TEST_F(TopFactory, AFacePathOfABrepBodyListsNoEdges) {
    HevKrRefPtr<HevKrTopBody> box = BodyOf(OrvaneTestBreps::Kind::Box);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    Factory().GetFaces(box, faces);
    HevKrRefPtr<HevKrTopPath> path = HevKrRefPtr<HevKrTopPath>::Adopt(new HevKrTopPath());
    // The path is set up by hand from the body and one of its faces; the middle argument is left
    // null.
    path->SetFace(box.Get(), nullptr, faces[0].Get());
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    // The same answer as GetEdges gives for a brep body with the selector on, although the box has
    // twelve edges.
    path->GetEdges(edges, 0);
    EXPECT_TRUE(edges.empty());
}

TEST_F(TopFactory, WrappingImplementations) {
    GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep.release());
    HevKrRefPtr<HevKrTopFaceImpl> faceImpl;
    // The face is part of the brep and cannot live without it. Sharing the brep's holder keeps the
    // whole brep alive as long as this implementation exists; the edge and vertex below do the
    // same.
    CreateFaceImpl(nullptr, faceImpl, GeometryRef<ON_BrepFace>::Share(brep->Face(0), brep));
    HevKrRefPtr<HevKrTopEdgeImpl> edgeImpl;
    CreateEdgeImpl(nullptr, edgeImpl, GeometryRef<ON_Curve>::Share(brep->Edge(0), brep));
    HevKrRefPtr<HevKrTopVertexImpl> vertexImpl;
    CreateVertexImpl(nullptr, vertexImpl, GeometryRef<ON_BrepVertex>::Share(brep->Vertex(0), brep));

    // WrapCell chooses the kind of handle from the class of the implementation, since the caller
    // gets back only the common cell type.
    EXPECT_TRUE(HevKrIsA<HevKrTopFace>(Factory().WrapCell(faceImpl.Get()).Get()));
    EXPECT_TRUE(HevKrIsA<HevKrTopEdge>(Factory().WrapCell(edgeImpl.Get()).Get()));
    EXPECT_TRUE(HevKrIsA<HevKrTopVertex>(Factory().WrapCell(vertexImpl.Get()).Get()));
    EXPECT_FALSE(Factory().WrapCell(nullptr));
    std::vector<HevKrRefPtr<HevKrTopCell>> cells;
    // A null entry gives a null handle in the same place, so the positions in the output match
    // those in the input.
    Factory().WrapCells({HevKrRefPtr<HevKrTopCellImpl>(faceImpl.Get()), HevKrRefPtr<HevKrTopCellImpl>()}, cells);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_FALSE(cells[1]);

    // WrapFace takes the caller's reference over.
    const int before = faceImpl->GetRefCount();
    HevKrRefPtr<HevKrTopFaceImpl> given = faceImpl;
    HevKrRefPtr<HevKrTopFace> face = Factory().WrapFace(given);
    EXPECT_FALSE(given);
    // The copy in `given` raised the count to before + 1. That reference moved into the handle, so
    // the count is the same although `given` is now empty.
    EXPECT_EQ(faceImpl->GetRefCount(), before + 1);
    HevKrRefPtr<HevKrTopFaceImpl> nothing;
    // WrapCell answers null with nothing, but WrapFace still makes a handle. A non-null face
    // handle is therefore no proof of an implementation behind it.
    EXPECT_TRUE(Factory().WrapFace(nothing));  // made even for null

    // The edge and vertex handles add their own reference.
    const int edgeCount = edgeImpl->GetRefCount();
    {
        // The inner block ends the handle's life, so the count can be seen to go up by one and to
        // fall back afterwards.
        HevKrRefPtr<HevKrTopEdge> edge = Factory().WrapEdge(edgeImpl.Get());
        EXPECT_EQ(edgeImpl->GetRefCount(), edgeCount + 1);
    }
    EXPECT_EQ(edgeImpl->GetRefCount(), edgeCount);

    // A wire handle over its implementation, and the body of a wire.
    HevKrRefPtr<HevKrTopWireImpl> wireImpl;
    CreateWireImpl(nullptr, wireImpl, {GeometryRef<ON_Curve>::Share(brep->Edge(0), brep)}, {1}, 0.1);
    HevKrRefPtr<HevKrTopWire> wire = Factory().WrapWire(wireImpl.Get());
    ASSERT_TRUE(wire);
    HevKrRefPtr<HevKrTopBody> wireBody = Factory().GetBody(wire.Get());
    ASSERT_TRUE(wireBody);
    HevKrRefPtr<HevKrTopObjectImpl> bodyImpl = GetTopObjectImpl(wireBody.Get());
    ASSERT_EQ(static_cast<HevKrTopBodyImpl*>(bodyImpl.Get())->GetWires().size(), 1u);
    // The body refers to the wire's own implementation, so the wire and its body share one object
    // rather than two equal ones.
    EXPECT_EQ(static_cast<HevKrTopBodyImpl*>(bodyImpl.Get())->GetWires()[0].Get(), wireImpl.Get());
    // A wire handle gets a body here, a face handle does not.
    EXPECT_FALSE(Factory().GetBody(face.Get()));
    EXPECT_FALSE(Factory().GetBodyOf(HevKrRefPtr<HevKrTopObject>()));
}

TEST_F(TopFactory, OperationsAnsweredWithNothing) {
    HevKrRefPtr<HevKrTopBody> box = BindToABody();
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    Factory().GetFaces(box, faces);
    // The factory is bound and the face is real, so these empty answers come from the operations
    // themselves and not from a missing precondition.
    EXPECT_FALSE(Factory().CreateFaceCopy(nullptr, faces[0].Get()));
    EXPECT_FALSE(Factory().CreateFaceFromFace(nullptr, faces[0].Get(), nullptr));
    EXPECT_FALSE(Factory().CreateWireFromObject(box.Get(), nullptr, 0));
    std::vector<HevKrRefPtr<HevKrTopBody>> bodies;
    // With nothing to return as a value, the untouched output list is the answer.
    Factory().CreateBodiesFromObject(box.Get(), Krx3DPoint(), nullptr, 0.0, bodies);
    EXPECT_TRUE(bodies.empty());
    // A copied body of nothing is an empty body.
    HevKrRefPtr<HevKrTopBody> copy = Factory().CopyBody(nullptr, nullptr, false);
    ASSERT_TRUE(copy);
    // An implementation without a host object: the body is there but carries no geometry, as with
    // the bound factory in FacesFromAnEmptyListDependOnTheBinding.
    EXPECT_FALSE(ObjectOf(copy.Get()));
}

TEST_F(TopFactory, ValuesThatAreNotFiniteMakeNoGeometry) {
    BindToABody();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Point, line and plane bodies are made, but hold no host object.
    HevKrRefPtr<HevKrTopBody> point = Factory().CreateBodyFromPoint(nullptr, Krx3DPoint(nan, 0, 0));
    ASSERT_TRUE(point);
    EXPECT_FALSE(ObjectOf(point.Get()));
    // One infinite coordinate in one end point is enough to leave the body without its line.
    const KrxLine line(Krx3DPoint(0, 0, 0), Krx3DPoint(inf, 1, 0));
    HevKrRefPtr<HevKrTopBody> lineBody = Factory().CreateBodyFromLine(nullptr, &line);
    ASSERT_TRUE(lineBody);
    EXPECT_FALSE(ObjectOf(lineBody.Get()));
    // Only the origin is bad; both axes are sound, so the check has to cover the position as well
    // as the directions.
    const KrxMatPlane plane(Krx3DPoint(nan, 0, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    HevKrRefPtr<HevKrTopBody> planeBody = Factory().CreateBodyFromPlane(plane);
    ASSERT_TRUE(planeBody);
    EXPECT_FALSE(ObjectOf(planeBody.Get()));
    // Surfaces and curves with such values convert to nothing: no body.
    EXPECT_FALSE(Factory().CreateLargePlaneSurfaceBody(plane));
    HevKrRefPtr<KrxNurbsDiPar> surface = TestSurface();
    const std::vector<double> bad = {nan, 0.0, 0.0};
    // One bad coordinate in a single control point must reject the whole surface, not just that
    // point. TestSurface() gives this test its own copy, so nothing else sees the change.
    surface->SetControlPoint(1, 1, bad);
    EXPECT_FALSE(Factory().CreateBodyFromSurface(nullptr, surface, 1));
    HevKrRefPtr<KrxCurve> curve = Cubic3d();
    // The cast is valid because Cubic3d() builds a KrxNurbsMonoForm behind its KrxCurve handle.
    static_cast<KrxNurbsMonoForm*>(curve.Get())->SetControlPoint(0, 1, Krx3DPoint(0, inf, 0));
    EXPECT_FALSE(Factory().CreateBodyFromKernelCurve(nullptr, curve, false));
}

TEST_F(TopFactory, EdgeFromAKernelCurve) {
    HevKrRefPtr<HevKrTopBody> box = BodyOf(OrvaneTestBreps::Kind::Box);
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    Factory().GetEdges(box, edges, 0, false);
    ASSERT_FALSE(edges.empty());
    HevKrRefPtr<KrxCurve> cubic = Cubic3d();
    // The box edge is passed along as the existing edge, and the call gives nothing without one,
    // as the last check shows.
    HevKrRefPtr<HevKrTopEdge> edge = Factory().CreateEdgeFromCurve(nullptr, edges[0].Get(), cubic, false);
    ASSERT_TRUE(edge);
    // The new edge stands on the curve, not on the box's edge.
    GeometryRef<ON_Object> object = ObjectOf(edge.Get());
    const ON_Curve* curve = ON_Curve::Cast(object.Get());
    ASSERT_NE(curve, nullptr);
    EXPECT_NE(object.Get(), ObjectOf(edges[0].Get()).Get());
    double p[3];
    // At 0.5 the arc stands at (1.5, 0.375, 0.375), the middle of its domain from 0 to 1, which is
    // why the host edge is evaluated at the middle of its own.
    cubic->Evaluate(0.5, p);
    EXPECT_LT(curve->PointAt(curve->Domain().Mid()).DistanceTo(ON_3dPoint(p[0], p[1], p[2])), 1e-9);
    // Circles and lines make no edge; neither does a face handle.
    EXPECT_FALSE(Factory().CreateEdgeFromCurve(nullptr, edges[0].Get(), HevKrRefPtr<KrxCurve>::Adopt(new KrxCircle()),
                                               false));
    EXPECT_FALSE(Factory().CreateEdgeFromCurve(
        nullptr, edges[0].Get(), HevKrRefPtr<KrxCurve>::Adopt(new KrxLine(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 1, 1))),
        false));
    // The curve is the one that worked above, so here the null edge alone causes the refusal.
    EXPECT_FALSE(Factory().CreateEdgeFromCurve(nullptr, nullptr, cubic, false));
}

TEST_F(TopFactory, FaceOnANewSurfaceFillsItsKernelSurface) {
    HevKrRefPtr<HevKrTopBody> body = BodyOf(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    Factory().GetFaces(body, faces);
    HevKrRefPtr<KrxNurbsDiPar> surface = TestSurface();
    // Knot insertion leaves the shape unchanged but raises the knot count. That makes this surface
    // distinguishable from the face's own, which has the same shape.
    surface->InsertKnot(0.4, 1, 1);
    HevKrRefPtr<HevKrTopFace> face = Factory().CreateFaceOnSurface(nullptr, faces[0].Get(), surface, 1);
    ASSERT_TRUE(face);
    GeometryRef<ON_BrepFace> onNew = CastGeometryRef<ON_BrepFace>(ObjectOf(face.Get()));
    ASSERT_TRUE(onNew);
    // The outer loop and both holes are carried over to the new surface.
    EXPECT_EQ(onNew->LoopCount(), 3);
    // The handle's kernel surface is cached: the new surface.
    HevKrRefPtr<KrxNurbsDiPar> cached;
    ASSERT_TRUE(face->GetCachedSurface(cached));
    const double uv[2] = {0.45, 0.55};
    Krx3DPoint expected;
    Krx3DPoint got;
    surface->EvaluatePointTo(uv, expected);
    cached->EvaluatePointTo(uv, got);
    EXPECT_LT(got.DistanceTo(expected), 1e-12);
    // The point comparison above would also pass with the face's old surface, since the shapes
    // agree. Only the knot count shows that the cache holds the new one.
    EXPECT_EQ(cached->GetKnotVectorV().GetNumberOfKnots(), surface->GetKnotVectorV().GetNumberOfKnots());
    EXPECT_FALSE(Factory().CreateFaceOnSurface(nullptr, nullptr, surface, 1));
}

}  // namespace
