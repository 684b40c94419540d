// Applying the net the point handle shows back to the surface: for each
// modelling type the shown net of an undragged surface gives the surface
// again, a dragged point net of type 1 is interpolated at the Greville
// parameters, and a call that writes nothing answers false so that the
// point handle stores the points itself.
#include <random>

#include "MeshToolTestSupport.h"
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"

using namespace mesh_tool_test;

namespace {

// The net the point handle shows for the modelling type, computed with
// OpenCASCADE from the control points and knots alone.
std::vector<Krx3DPoint> ShownNet(const NetSpec& s, int type) {
    // The net is worked out apart from the tool under test, so an error in the tool's own fitting
    // cannot hide in the expected values.
    const Handle(Geom_BSplineSurface) surf = Occt(s);
    // Each control point has one Greville parameter, the mean of its degree many inner knots.
    // Order 3 over the full knots 0, 0, 0, 0.4, 0.4, 1, 1, 1 gives 0, 0.2, 0.4, 0.7 and 1.
    const std::vector<double> gu = Greville(s.uKnots, s.uMultis, s.orderU, s.nU);
    const std::vector<double> gv = Greville(s.vKnots, s.vMultis, s.orderV, s.nV);
    std::vector<Krx3DPoint> net;
    // V runs fastest: point (i, j) lands at i * nV + j, the order in which the tests below index
    // the net and the stored points. OpenCASCADE counts poles from 1, hence the + 1 in the calls.
    for (int i = 0; i < s.nU; ++i) {
        for (int j = 0; j < s.nV; ++j) {
            gp_Pnt p;
            if (type == 1) {
                p = surf->Value(gu[static_cast<size_t>(i)], gv[static_cast<size_t>(j)]);
            } else if (type == 2) {
                // Along U the surface's points, along V the control columns.
                TColgp_Array1OfPnt poles(1, s.nU);
                for (int k = 0; k < s.nU; ++k) {
                    poles.SetValue(k + 1, surf->Pole(k + 1, j + 1));
                }
                // The arrays hold the distinct knots with their multiplicities apart, so their
                // length is the knot count and not the pole count: 0, 0.4, 1 with 3, 2, 3 is three
                // entries for five poles.
                TColStd_Array1OfReal knots(1, surf->NbUKnots());
                TColStd_Array1OfInteger multis(1, surf->NbUKnots());
                surf->UKnots(knots);
                surf->UMultiplicities(multis);
                // No weights are passed, so the curve is non-rational and the net is right only
                // for surfaces without weights.
                Geom_BSplineCurve curve(poles, knots, multis, s.orderU - 1);
                p = curve.Value(gu[static_cast<size_t>(i)]);
            } else if (type == 3) {
                // The mirror of type 2: row i of the control points becomes a curve along V, so
                // the points pass through the curve in V and stay control points in U.
                TColgp_Array1OfPnt poles(1, s.nV);
                for (int k = 0; k < s.nV; ++k) {
                    poles.SetValue(k + 1, surf->Pole(i + 1, k + 1));
                }
                TColStd_Array1OfReal knots(1, surf->NbVKnots());
                TColStd_Array1OfInteger multis(1, surf->NbVKnots());
                surf->VKnots(knots);
                surf->VMultiplicities(multis);
                Geom_BSplineCurve curve(poles, knots, multis, s.orderV - 1);
                p = curve.Value(gv[static_cast<size_t>(j)]);
            } else {
                p = surf->Pole(i + 1, j + 1);
            }
            net.emplace_back(p.X(), p.Y(), p.Z());
        }
    }
    return net;
}

struct Case {
    const char* name;
    NetSpec (*make)();
};

const Case kNets[] = {{"Patch4x4", &Patch4x4}, {"Net6x5Orders43", &Net6x5Orders43},
                      {"Net6x5Orders34Uneven", &Net6x5Orders34Uneven}};

class MeshToolApply : public MeshToolFixture {};

TEST_F(MeshToolApply, ShownNetAppliedWithoutDragGivesTheSurfaceAgain) {
    // One generator with a fixed seed serves all nets and types, so a failing parameter pair comes
    // up again on the next run.
    std::mt19937 random(7);
    for (const Case& c : kNets) {
        for (int type = 1; type <= 4; ++type) {
            SCOPED_TRACE(std::string(c.name) + " type " + std::to_string(type));
            const NetSpec s = c.make();
            Store(surface, s, type);
            MakeTool();
            const bool written = tool->ApplyNetPoints(ShownNet(s, type), false);
            // Type 4 with no planar rows changes nothing itself: the point
            // handle stores the control points as they stand.
            EXPECT_EQ(written, type != 4);
            const std::vector<double> stored = Stored();
            // The loop below indexes s.points by the stored size, so a differing size has to end
            // the test here.
            ASSERT_EQ(stored.size(), s.points.size());
            for (size_t k = 0; k < stored.size(); ++k) {
                EXPECT_NEAR(stored[k], s.points[k], 1e-9) << k;
            }
            // Equal control points say nothing about knots and orders. Reading the surface back
            // and evaluating it at 100 random parameters compares these as well.
            HevKrParNurbsDiParAccess access(surface);
            HevKrRefPtr<KrxNurbsDiPar> back;
            ASSERT_TRUE(access.GetSurface(back));
            const Handle(Geom_BSplineSurface) original = Occt(s);
            std::uniform_real_distribution<double> ru(s.uKnots.front(), s.uKnots.back());
            std::uniform_real_distribution<double> rv(s.vKnots.front(), s.vKnots.back());
            for (int k = 0; k < 100; ++k) {
                const double uv[2] = {ru(random), rv(random)};
                Krx3DPoint p;
                back->EvaluatePointTo(uv, p);
                const gp_Pnt q = original->Value(uv[0], uv[1]);
                EXPECT_NEAR(p.DistanceTo(Krx3DPoint(q.X(), q.Y(), q.Z())), 0.0, 1e-9);
            }
            // The read surface the tool keeps is the stored one, also for
            // type 4 where the net was set into it and nothing was written.
            ASSERT_TRUE(tool->GetSurface());
            for (int i = 0; i < s.nU; ++i) {
                for (int j = 0; j < s.nV; ++j) {
                    Krx3DPoint p;
                    tool->GetSurface()->GetControlPoint(i, j, p);
                    // The points are flat x, y, z triples: for nV = 5, point (2, 3) is number 13
                    // and starts at entry 39.
                    const double* e = &s.points[3 * static_cast<size_t>(i * s.nV + j)];
                    EXPECT_NEAR(p.DistanceTo(Krx3DPoint(e[0], e[1], e[2])), 0.0, 1e-9);
                }
            }
            // The fixture's dialog and tool outlive one round of the loop, so both are replaced
            // before the next MakeTool; otherwise the old tool would still hang in the dialog.
            root->Disconnect();
            tool.Reset();
            root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
        }
    }
}

TEST_F(MeshToolApply, DraggedPointNetOfTypeOnePassesThroughEveryShownPoint) {
    // Orders 4 and 3 with 4 x 5 points keep U and V distinguishable. The Greville parameters are
    // 0, 1/3, 2/3, 1 in U and 0, 0.2, 0.4, 0.7, 1 in V.
    const NetSpec s = MakeNet(4, 3, 4, 5, {0, 1}, {4, 4}, {0, 0.4, 1}, {3, 2, 3});
    Store(surface, s, 1);
    MakeTool();
    std::vector<Krx3DPoint> net = ShownNet(s, 1);
    // Entry 7 is the inner point (1, 2), whose V parameter 0.4 lies on the double knot; entry 19
    // below is the corner (3, 4) at the end of both directions.
    net[1 * 5 + 2] = net[1 * 5 + 2] + Krx3DVector(0.5, -0.3, 2.0);
    net[3 * 5 + 4] = net[3 * 5 + 4] + Krx3DVector(0.0, 0.0, -1.5);
    ASSERT_TRUE(tool->ApplyNetPoints(net, false));

    // Only the points come from the store. Knots and orders are those of the start surface, so the
    // check also relies on the tool keeping them.
    NetSpec written = s;
    written.points = Stored();
    const Handle(Geom_BSplineSurface) result = Occt(written);
    const std::vector<double> gu = Greville(s.uKnots, s.uMultis, s.orderU, s.nU);
    const std::vector<double> gv = Greville(s.vKnots, s.vMultis, s.orderV, s.nV);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 5; ++j) {
            const gp_Pnt q = result->Value(gu[static_cast<size_t>(i)], gv[static_cast<size_t>(j)]);
            EXPECT_NEAR(net[static_cast<size_t>(i * 5 + j)].DistanceTo(Krx3DPoint(q.X(), q.Y(), q.Z())), 0.0, 1e-9)
                << i << " " << j;
        }
    }
    // The step with state 1 stores the points themselves (the conversion
    // turns the fitted net back into its points at the Greville parameters).
    ASSERT_TRUE(tool->ApplyNetPoints(net, true));
    const std::vector<double> stored = Stored();
    for (size_t k = 0; k < net.size(); ++k) {
        EXPECT_NEAR(stored[3 * k], net[k].GetX(), 1e-9);
        EXPECT_NEAR(stored[3 * k + 1], net[k].GetY(), 1e-9);
        EXPECT_NEAR(stored[3 * k + 2], net[k].GetZ(), 1e-9);
    }
}

TEST_F(MeshToolApply, CurrentPositionFollowsThePick) {
    const NetSpec s = Patch4x4();
    Store(surface, s, 2);
    MakeTool();
    // The start value differs from the expected -1, -1, so the test passes only if the call really
    // overwrites it.
    Value(surface, u"NurbsSrfCurrentPosition")->SetInts(std::vector<std::int32_t>{3, 3});
    tool->ApplyNetPoints(ShownNet(s, 2), false);
    // Nothing is picked on a fresh handle.
    EXPECT_EQ(Value(surface, u"NurbsSrfCurrentPosition")->GetInts(), (std::vector<std::int32_t>{-1, -1}));
}

TEST_F(MeshToolApply, NothingWrittenAnswersFalse) {
    const NetSpec s = Net6x5Orders43();
    // Without a surface list anywhere.
    MakeTool(true, false, false);
    EXPECT_FALSE(tool->ApplyNetPoints(ShownNet(s, 1), false));
    tool->Disconnect();
    root->Disconnect();
    root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));

    // Modelling types outside 1 to 4, wrong point counts, non-finite points.
    Store(surface, s, 1);
    MakeTool();
    const std::vector<Krx3DPoint> good = ShownNet(s, 1);
    // The type changes in the parameter while the tool already exists, so the refusal depends on
    // the call using the present value.
    Value(surface, u"NurbsSrfModellingType")->SetInt(0);
    EXPECT_FALSE(tool->ApplyNetPoints(good, false));
    Value(surface, u"NurbsSrfModellingType")->SetInt(7);
    EXPECT_FALSE(tool->ApplyNetPoints(good, false));
    // Back to a valid type, so that the next two calls can fail only by their point count.
    Value(surface, u"NurbsSrfModellingType")->SetInt(1);
    EXPECT_FALSE(tool->ApplyNetPoints(std::vector<Krx3DPoint>(good.begin(), good.end() - 1), false));
    EXPECT_FALSE(tool->ApplyNetPoints({}, false));
    for (double bad : {std::nan(""), HUGE_VAL}) {
        for (int type = 1; type <= 4; ++type) {
            Value(surface, u"NurbsSrfModellingType")->SetInt(type);
            std::vector<Krx3DPoint> net = good;
            net[7] = Krx3DPoint(bad, 0.0, 1.0);
            EXPECT_FALSE(tool->ApplyNetPoints(net, false)) << type;
        }
    }
    // Type 4 answers false for a good net too, so the answer alone proves little there. This exact
    // comparison shows that no call touched the points.
    EXPECT_EQ(Stored(), s.points);
}

TEST_F(MeshToolApply, HugePointsWriteOnlyFiniteSurfaces) {
    const NetSpec s = Patch4x4();
    Store(surface, s, 1);
    MakeTool();
    std::vector<Krx3DPoint> net = ShownNet(s, 1);
    // The coordinates are finite and pass a test for NaN or infinity, but computing with them can
    // overflow: 1e300 squared exceeds the range of a double. Either answer is accepted, as long as
    // the store stays finite or unchanged.
    net[5] = Krx3DPoint(1e300, -1e300, 1e300);
    const bool written = tool->ApplyNetPoints(net, false);
    const std::vector<double> stored = Stored();
    if (written) {
        for (double v : stored) {
            EXPECT_TRUE(std::isfinite(v));
        }
    } else {
        EXPECT_EQ(stored, s.points);
    }
}

TEST_F(MeshToolApply, BrokenSurfaceListsGiveNoSurfaceAndWriteNothing) {
    const NetSpec s = Net6x5Orders34Uneven();
    // The net comes from the intact surface and is finite, so a refusal below is due to the
    // spoiled list.
    const std::vector<Krx3DPoint> net = ShownNet(s, 1);
    struct Broken {
        const char* name;
        void (*spoil)(const HevKrRefPtr<HevKrParList>&);
    };
    const Broken cases[] = {
        {"unsorted knots",
         [](const HevKrRefPtr<HevKrParList>& l) {
             Value(l, u"NurbsSrfUKnots")->SetDoubles(std::vector<double>{0, 0.6, 0.15, 1.9, 2.0});
         }},
        {"NaN knot",
         [](const HevKrRefPtr<HevKrParList>& l) {
             Value(l, u"NurbsSrfVKnots")->SetDoubles(std::vector<double>{0, std::nan(""), 1.0});
         }},
        {"NaN control point",
         [](const HevKrRefPtr<HevKrParList>& l) {
             std::vector<double> p = Value(l, u"NurbsSrfCtrlPoints")->GetDoubles();
             // Entry 4 is the y coordinate of the second point; a single bad number must be enough
             // to reject the surface.
             p[4] = std::nan("");
             Value(l, u"NurbsSrfCtrlPoints")->SetDoubles(p);
         }},
        {"too few control points",
         [](const HevKrRefPtr<HevKrParList>& l) {
             std::vector<double> p = Value(l, u"NurbsSrfCtrlPoints")->GetDoubles();
             // Three numbers are one whole point, so the rest still divides into triples and only
             // the count against the net size is wrong.
             p.resize(p.size() - 3);
             Value(l, u"NurbsSrfCtrlPoints")->SetDoubles(p);
         }},
    };
    for (const Broken& b : cases) {
        SCOPED_TRACE(b.name);
        // Storing afresh undoes the damage of the previous case, so each case has one defect.
        Store(surface, s, 1);
        b.spoil(surface);
        // Taken after the spoiling, since the broken values themselves must survive the call.
        const std::vector<double> before = Stored();
        MakeTool();
        tool->ReadSurface();
        EXPECT_FALSE(tool->GetSurface());
        EXPECT_FALSE(tool->ApplyNetPoints(net, false));
        const std::vector<double> after = Stored();
        ASSERT_EQ(after.size(), before.size());
        for (size_t k = 0; k < after.size(); ++k) {
            // NaN is unequal to itself, so an untouched NaN entry needs the second test.
            EXPECT_TRUE(after[k] == before[k] || (std::isnan(after[k]) && std::isnan(before[k]))) << k;
        }
        tool->Disconnect();
        root->Disconnect();
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
    }
}

}  // namespace
