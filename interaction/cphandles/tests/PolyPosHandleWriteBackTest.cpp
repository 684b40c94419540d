// The polygon handle's write-back into a curve's parameter list (through the
// curve, so order and knots stay and the fix selection keeps its size), a
// list whose points do not fit its curve, and polygons that are too small.
#include "interaction/cphandles/tests/PolyPosHandleTestSupport.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "model/features/HevKrNurbsParameters.h"
#include "model/features/HevKrParFactory.h"

namespace {

using namespace poly_pos_test;

class PolyPosHandleWriteBack : public PolyPosFixture {
protected:
    // The fixture's arch as an order-4 curve of five control points in a
    // "NurbsCurve" list, which becomes the dialog's group.
    void UseCurveList() {
        HevKrParFactory::Instance().CreateFromTemplate(HevKrWString(u"NurbsCurve"), group);
        ASSERT_TRUE(group);
        const double knots[] = {0.0, 1.0, 2.0};
        const int multis[] = {4, 1, 4};
        const KrxKnotVector kv(4, 3, knots, multis);
        std::vector<double> values;
        for (const Krx3DPoint& p : original) {
            values.insert(values.end(), {p.GetX(), p.GetY(), p.GetZ()});
        }
        KrxNurbsMonoForm curve(values, kv, 3, 1, false);
        HevKrParCurveAccess access(group);
        ASSERT_TRUE(access.SetNurbsCurve(curve, false, false)) << access.GetLastError();
        group->FindValue(HevKrWString(u"NurbsCrvCtrlPoints"), points);
        ASSERT_TRUE(points);
        tool->points = points;
    }
    HevKrRefPtr<HevKrParValue> Value(const char16_t* key) const {
        HevKrRefPtr<HevKrParValue> v;
        group->FindValue(HevKrWString(key), v);
        return v;
    }
};

// A drag writes the moved polygon as the curve's control points; the order,
// the knots and the fix selection's size stay those of the curve.
TEST_F(PolyPosHandleWriteBack, ADragWritesThroughTheCurve) {
    UseCurveList();
    const std::vector<double> knotsBefore = Value(u"NurbsCrvKnots")->GetDoubles();
    MakeHandle();
    SetMode(1);
    DragFrom(P(2));
    HevKrParCurveAccess access(group);
    HevKrRefPtr<KrxCurve> read;
    ASSERT_TRUE(access.GetNurbsCurve(read)) << access.GetLastError();
    const auto& curve = static_cast<const KrxNurbsMonoForm&>(*read);
    EXPECT_EQ(curve.GetOrder(), 4);
    ASSERT_EQ(curve.GetTotalNumberOfControlPoints(), 5);
    std::vector<Krx3DPoint> shown;
    handle->GetPolygonPoints(shown);
    for (int j = 0; j < 5; ++j) {
        Krx3DPoint cp;
        curve.GetControlPoint(0, j, cp);
        EXPECT_LT(Gp(cp).Distance(Gp(shown[static_cast<size_t>(j)])), 1e-12) << j;
    }
    EXPECT_GT(Gp(shown[2]).Distance(Gp(P(2))), 0.01);
    EXPECT_EQ(Value(u"NurbsCrvKnots")->GetDoubles(), knotsBefore);
    std::vector<bool> fix;
    access.GetFixSelection(fix);
    EXPECT_EQ(fix.size(), 5u);
}

// In point mode (modelling type 1) an edit step's write replaces the control
// points by the curve's points at their Greville parameters at the drag start
// only; later steps store the control points as given.
TEST_F(PolyPosHandleWriteBack, PointModeIsAppliedAtTheDragStartOnly) {
    UseCurveList();
    Value(u"NurbsCrvModellingType")->SetInt(1);
    const double knots[] = {0.0, 1.0, 2.0};
    const int multis[] = {4, 1, 4};
    const KrxKnotVector kv(4, 3, knots, multis);
    std::vector<double> values;
    for (const Krx3DPoint& p : Arch(1.0)) {
        values.insert(values.end(), {p.GetX(), p.GetY(), p.GetZ()});
    }
    const KrxNurbsMonoForm given(values, kv, 3, 1, false);
    for (const bool dragStart : {false, true}) {
        SCOPED_TRACE(dragStart);
        KrxNurbsMonoForm curve(given);
        HevKrParCurveAccess access(group);
        ASSERT_TRUE(access.WriteNurbsCurve(curve, true, dragStart)) << access.GetLastError();
        const std::vector<double> stored = points->GetDoubles();
        ASSERT_EQ(stored.size(), 15u);
        for (int j = 0; j < 5; ++j) {
            Krx3DPoint expected;
            if (dragStart) {
                double p[3];
                given.Evaluate(kv.GetGrevilleAbscissa(j), p);
                expected = Krx3DPoint(p);
            } else {
                given.GetControlPoint(0, j, expected);
            }
            const gp_Pnt got(stored[3 * j], stored[3 * j + 1], stored[3 * j + 2]);
            EXPECT_LT(got.Distance(Gp(expected)), 1e-9) << j;
        }
        // Forget the parametrisation the first write stored.
        Value(u"NurbsParametrization")->SetDoubles({});
    }
}

// A point list that does not fit the stored order and knots is not written:
// the curve's keys stay as they were, nothing half-written.
TEST_F(PolyPosHandleWriteBack, AListThatDoesNotFitItsCurveIsNotWritten) {
    UseCurveList();
    // Six points for a curve of five control points.
    original.push_back(Krx3DPoint(15, -8, 0));
    WritePoints(original);
    MakeHandle();
    ASSERT_EQ(handle->GetPointCount(), 6);
    const std::vector<double> before = points->GetDoubles();
    const std::vector<double> knots = Value(u"NurbsCrvKnots")->GetDoubles();
    SetMode(1);
    DragFrom(P(2));
    EXPECT_EQ(points->GetDoubles(), before);
    EXPECT_EQ(Value(u"NurbsCrvKnots")->GetDoubles(), knots);
}

// A polygon of one point, and one of coincident points: hover, drag and
// release answer without moving anything to a non-finite place; no leg
// directions for fewer than three points.
TEST_F(PolyPosHandleWriteBack, TinyAndCoincidentPolygonsStayFinite) {
    for (const std::vector<Krx3DPoint>& polygon :
         {std::vector<Krx3DPoint>{Krx3DPoint(1, 2, 3)},
          std::vector<Krx3DPoint>(4, Krx3DPoint(-2, 1, 0))}) {
        SCOPED_TRACE(polygon.size());
        FreshTool();
        original = polygon;
        WritePoints(original);
        MakeHandle();
        ASSERT_EQ(handle->GetPointCount(), static_cast<int>(polygon.size()));
        for (const int mode : {1, 5, 9, 3}) {
            SetMode(mode);
            DragFrom(P(0));
        }
        const std::vector<Krx3DPoint> now = ParameterPoints();
        ASSERT_EQ(now.size(), polygon.size());
        for (const Krx3DPoint& p : now) {
            EXPECT_TRUE(std::isfinite(p.GetX()) && std::isfinite(p.GetY()) && std::isfinite(p.GetZ()));
        }
        Krx3DAxis axis;
        handle->ComputeAlignCompassAxis(false, false, axis);
        Krx3DVector x, y, z;
        axis.GetAxes(x, y, z);
        EXPECT_TRUE(std::isfinite(x.Length() + y.Length() + z.Length()));
    }
}

// Without a polygon drawable the handle draws and drags nothing; without a
// polygon tool it still follows its parameter.
TEST_F(PolyPosHandleWriteBack, MissingDrawableOrToolIsSkipped) {
    HevKrRefPtr<HevKrUI3DToolCont> container;
    tool->GetContainer(container);
    handle = HevKrMakeRef<HevKrUI3DPolyPosHandle>(tool.Get(), HevKrString("PolyHandle"), nullptr,
                                                  HevKrWString(u"NurbsCrvCtrlPoints"));
    root->AddChild(tool.Get());
    root->Connect(group.Get());
    root->InitFromParameter();
    EXPECT_EQ(handle->GetPolyRep(), nullptr);
    EXPECT_FALSE(handle->DragTo(Krx3DAxis(Krx3DPoint(1, 1, 1))));
    handle->PlaneAdjust(3);
    handle->SetSymmetryPlane(KrxMatPlane());
    Krx3DAxis axis(Krx3DPoint(4, 4, 4));
    handle->ComputeAlignCompassAxis(true, true, axis);
    Krx3DPoint o;
    axis.GetOrigin(o);
    EXPECT_LT(Gp(o).Distance(gp_Pnt(4, 4, 4)), 1e-12);
    EXPECT_EQ(handle->GetPickedEnd(), -1);
    EXPECT_LT((handle->GetCurrentPointNormal() - Krx3DVector(0, 0, 1)).Length(), 1e-12);
}

}  // namespace
