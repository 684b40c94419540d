// The contact chain of a profile sweep held by support faces. A straight
// segment profile is carried along a straight spine (x = 10 s); its start
// must lie on the plane z = 0 and its end on the plane y + z = 4, which the
// two translations of the section plane solve in closed form: the section is
// the segment from (x, 1, 0) to (x, 1, 3). The support faces are strips of
// those planes that begin and end at chosen x, so the stretch of the spine on
// which the contacts lie on their faces is known in advance.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "topology/HevKrCurve.h"
#include "kernel/fitting/KrxInterpol.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/Krx3x3Matrix.h"
#include "kernel/queries/KrxMovingFrame.h"
#include "kernel/queries/KrxNurbsProfile.h"
#include "kernel/queries/KrxSnapProfile.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/surfaces/HevKrProfileContactInfo.h"
#include "operators/surfaces/HevKrProfileSegment.h"
#include "testing/OrvaneCurvedPatches.h"
#include "topology/HevKrTopFace.h"

namespace {

HevKrRefPtr<KrxNurbsMonoForm> ContactChainBezier(const std::vector<Krx3DPoint>& points) {
    std::vector<double> values;
    for (const Krx3DPoint& p : points) values.insert(values.end(), {p[0], p[1], p[2]});
    return HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(static_cast<int>(points.size()), 0.0, 1.0, 0.001),
                                          3, 1, false);
}

// A bilinear patch over four corners (u from c00 to c10, v from c00 to c01).
HevKrRefPtr<KrxNurbsDiPar> ContactChainPatch(const Krx3DPoint& c00, const Krx3DPoint& c10, const Krx3DPoint& c01,
                                             const Krx3DPoint& c11) {
    return OrvaneCurvedPatches::Bilinear(c00, c10, c01, c11);
}

// Strip of the plane z = 0 over x in [from, to] (u along x).
HevKrRefPtr<KrxNurbsDiPar> ContactChainFloor(double from, double to) {
    return ContactChainPatch(Krx3DPoint(from, -5, 0), Krx3DPoint(to, -5, 0), Krx3DPoint(from, 5, 0),
                             Krx3DPoint(to, 5, 0));
}

// Strip of the plane y + z = 4 over x in [from, to] (u along x).
HevKrRefPtr<KrxNurbsDiPar> ContactChainSlope(double from, double to) {
    return ContactChainPatch(Krx3DPoint(from, -2, 6), Krx3DPoint(to, -2, 6), Krx3DPoint(from, 6, -2),
                             Krx3DPoint(to, 6, -2));
}

// Everything one interval of the face path needs, configured as the profile
// operator configures a segment: guide 1 on `floor` strips, guide 2 on
// `slope` strips, both given by their faces alone (mode 3).
struct ContactChainSweep {
    HevKrRefPtr<KrxNurbsMonoForm> spine = ContactChainBezier(
        {Krx3DPoint(0, 0, 0), Krx3DPoint(10.0 / 3.0, 0, 0), Krx3DPoint(20.0 / 3.0, 0, 0), Krx3DPoint(10, 0, 0)});
    HevKrRefPtr<KrxNurbsMonoForm> profileCurve = ContactChainBezier({Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 3)});
    HevKrRefPtr<KrxNurbsProfile> profile;
    HevKrRefPtr<KrxMovingFrame> frame;
    HevKrRefPtr<KrxSnapProfile> snapper = HevKrRefPtr<KrxSnapProfile>::Adopt(new KrxSnapProfile());
    HevKrRefPtr<HevKrTopBody> support1, support2;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces1, faces2;
    HevKrRefPtr<HevKrProfileSegment> segment;

    ContactChainSweep(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& floor,
                      const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& slope) {
        profile = HevKrRefPtr<KrxNurbsProfile>::Adopt(new KrxNurbsProfile(*profileCurve, Krx3DPoint(0, 0, 0),
                                                                         Krx3x3Matrix(), Krx3DPoint(0, 0, 0),
                                                                         Krx3DPoint(0, 1, 0), Krx3DPoint(0, 0, 1)));
        frame = HevKrRefPtr<KrxMovingFrame>::Adopt(new KrxMovingFrame(spine.Get(), Krx3DVector(0, 0, 1), 1));
        // The profile's start on guide 1, its end on guide 2.
        snapper->SetSnapParameters(true, false, 0.0, false, 1.0);
        support1 = OrvaneCurvedPatches::Body(floor);
        support2 = OrvaneCurvedPatches::Body(slope);
        faces1 = OrvaneCurvedPatches::Faces(support1.Get());
        faces2 = OrvaneCurvedPatches::Faces(support2.Get());
        segment = HevKrMakeRef<HevKrProfileSegment>(HevKrMakeRef<HevKrConfig>(), snapper.Get(), 0.01, false, true,
                                                    false);
        segment->SetGuideFaces(3, support1, faces1, 3, support2, faces2, false);
        segment->SetSpine(spine, HevKrRefPtr<KrxNurbsPCurve>(), profileCurve, HevKrRefPtr<KrxNurbsMonoForm>(), {},
                          {});
        segment->SetInterval(0.0, 1.0);
        segment->SetFrame(frame, Krx3DPoint(0, 0, 0), Krx3x3Matrix(), false, false);
        segment->SetProfiles(profile, HevKrRefPtr<KrxNurbsProfile>());
        segment->SetGuideCurves(HevKrRefPtr<KrxNurbsMonoForm>(), HevKrRefPtr<KrxNurbsMonoForm>(),
                                HevKrRefPtr<KrxNurbsPCurve>(), HevKrRefPtr<KrxNurbsPCurve>(), {}, {}, 0, 0);
    }

    std::vector<HevKrRefPtr<HevKrProfileContactInfo>> Chain() const {
        std::vector<HevKrRefPtr<HevKrProfileContactInfo>> chain;
        segment->GetContactInfos(chain);
        return chain;
    }
};

// Largest distance of the surface's points on a grid from the closed-form
// section plane y = 1, and the extent of its points in x and z.
struct ContactChainExtent {
    double offPlane = 0.0, minX = 1e30, maxX = -1e30, minZ = 1e30, maxZ = -1e30;
};

ContactChainExtent MeasureContactChainSurface(const KrxNurbsDiPar& surface) {
    ContactChainExtent e;
    double su, eu, sv, ev;
    surface.GetDomain(su, eu, sv, ev);
    for (int i = 0; i <= 20; ++i) {
        for (int j = 0; j <= 20; ++j) {
            const double uv[2] = {su + (eu - su) * i / 20.0, sv + (ev - sv) * j / 20.0};
            std::vector<double> S;
            surface.EvaluatePoint(uv, S);
            e.offPlane = std::max(e.offPlane, std::fabs(S[1] - 1.0));
            e.minX = std::min(e.minX, S[0]);
            e.maxX = std::max(e.maxX, S[0]);
            e.minZ = std::min(e.minZ, S[2]);
            e.maxZ = std::max(e.maxZ, S[2]);
        }
    }
    return e;
}

}  // namespace

// Contacts that stay on their faces over the whole interval: one piece
// covering the interval, and the swept strip is the closed-form section
// plane from end to end.
TEST(ProfileContactChain, ContactsThatNeverLeaveTheirFacesGiveOnePiece) {
    ContactChainSweep sweep({ContactChainFloor(-1, 11)}, {ContactChainSlope(-1, 11)});
    ASSERT_TRUE(sweep.segment->Solve(true, 0.0));
    EXPECT_TRUE(sweep.segment->GetUsedFacePath());
    EXPECT_EQ(sweep.segment->GetStatus(), 0);
    EXPECT_EQ(sweep.segment->GetWarning(), 0);
    const auto chain = sweep.Chain();
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_DOUBLE_EQ(chain[0]->rangeStart, 0.0);
    EXPECT_DOUBLE_EQ(chain[0]->rangeEnd, 1.0);
    EXPECT_EQ(chain[0]->guide1Face, 0);
    EXPECT_EQ(chain[0]->guide2Face, 0);
    // Every stored contact lies on its plane's strip: guide 1 at y = 1 on
    // z = 0 (v = 0.6), guide 2 at y = 1 on the slope (v = 3 / 8).
    ASSERT_EQ(chain[0]->guide1Samples.size(), 2 * chain[0]->sampleParameters.size());
    for (std::size_t k = 0; k < chain[0]->sampleParameters.size(); ++k) {
        const double x = 10.0 * chain[0]->sampleParameters[k];
        EXPECT_NEAR(chain[0]->guide1Samples[2 * k], (x + 1.0) / 12.0, 1e-7);
        EXPECT_NEAR(chain[0]->guide1Samples[2 * k + 1], 0.6, 1e-7);
        EXPECT_NEAR(chain[0]->guide2Samples[2 * k], (x + 1.0) / 12.0, 1e-7);
        EXPECT_NEAR(chain[0]->guide2Samples[2 * k + 1], 3.0 / 8.0, 1e-7);
    }

    HevKrRefPtr<KrxNurbsDiPar> result;
    sweep.segment->GetResult(result);
    ASSERT_TRUE(result);
    const ContactChainExtent e = MeasureContactChainSurface(*result);
    EXPECT_LT(e.offPlane, 0.01);
    EXPECT_NEAR(e.minX, 0.0, 0.01);
    EXPECT_NEAR(e.maxX, 10.0, 0.01);
    EXPECT_NEAR(e.minZ, 0.0, 0.01);
    EXPECT_NEAR(e.maxZ, 3.0, 0.01);
}

// Guide 1's strip ends at x = 6: its contact leaves the face there and no
// face of the support goes on. The chain ends with that piece, and the
// segment is refused (status 12) with the spine parameter where the contact
// was lost, instead of a surface over part of the interval.
TEST(ProfileContactChain, AContactLeavingItsFaceWithNoFaceGoingOnRefusesTheSegment) {
    ContactChainSweep sweep({ContactChainFloor(-1, 6)}, {ContactChainSlope(-1, 11)});
    EXPECT_FALSE(sweep.segment->Solve(true, 0.0));
    EXPECT_EQ(sweep.segment->GetStatus(), 12);
    const auto chain = sweep.Chain();
    ASSERT_EQ(chain.size(), 1u);
    const HevKrProfileContactInfo& piece = *chain[0];
    EXPECT_DOUBLE_EQ(piece.rangeStart, 0.0);
    // The face test holds within 0.01 of the strip (x = 6.01, s = 0.601); the
    // stretch ends on the good side of it, closer than one sample spacing.
    EXPECT_LE(piece.rangeEnd, 0.601 + 1e-9);
    EXPECT_GT(piece.rangeEnd, 0.595);
    // The last contact found lies on the face, at the strip's end.
    EXPECT_NEAR(piece.guide1EndU * 7.0 - 1.0, 10.0 * piece.rangeEnd, 1e-6);
    EXPECT_DOUBLE_EQ(sweep.segment->GetContactLostAt(), piece.rangeEnd);

    HevKrRefPtr<KrxNurbsDiPar> result;
    sweep.segment->GetResult(result);
    EXPECT_FALSE(result);
}

// Guide 1's support is the floor in four strips meeting end to end (at x =
// 2, 5 and 8) and guide 2's the slope in two: each contact goes on onto the
// neighbouring face where it leaves one, so the chain covers the whole spine
// with every strip of the floor in turn, and every stored contact lies on
// the closed-form line (y = 1 on z = 0) on the strip that holds it.
TEST(ProfileContactChain, ContactsGoOnAcrossEveryNeighbouringFace) {
    const double floorEnds[5] = {-1.0, 2.0, 5.0, 8.0, 11.0};
    ContactChainSweep sweep({ContactChainFloor(-1, 2), ContactChainFloor(2, 5), ContactChainFloor(5, 8),
                             ContactChainFloor(8, 11)},
                            {ContactChainSlope(-1, 4.5), ContactChainSlope(4.5, 11)});
    ASSERT_TRUE(sweep.segment->Solve(true, 0.0));
    EXPECT_EQ(sweep.segment->GetStatus(), 0);
    const auto chain = sweep.Chain();
    ASSERT_FALSE(chain.empty());
    EXPECT_DOUBLE_EQ(chain.front()->rangeStart, 0.0);
    EXPECT_NEAR(chain.back()->rangeEnd, 1.0, 1e-9);
    std::vector<bool> visited(4, false);
    for (std::size_t k = 0; k < chain.size(); ++k) {
        const HevKrProfileContactInfo& piece = *chain[k];
        if (k > 0) { EXPECT_NEAR(piece.rangeStart, chain[k - 1]->rangeEnd, 0.01) << "piece " << k; }
        ASSERT_GE(piece.guide1Face, 0);
        ASSERT_LT(piece.guide1Face, 4);
        visited[static_cast<std::size_t>(piece.guide1Face)] = true;
        const double from = floorEnds[piece.guide1Face], to = floorEnds[piece.guide1Face + 1];
        ASSERT_EQ(piece.guide1Samples.size(), 2 * piece.sampleParameters.size());
        for (std::size_t j = 0; j < piece.sampleParameters.size(); ++j) {
            const double x = 10.0 * piece.sampleParameters[j];
            // The strip's u runs from `from` to `to` along x; v = 0.6 is y = 1.
            EXPECT_NEAR(from + (to - from) * piece.guide1Samples[2 * j], x, 1e-6) << "piece " << k;
            EXPECT_NEAR(piece.guide1Samples[2 * j + 1], 0.6, 1e-7) << "piece " << k;
        }
    }
    for (int f = 0; f < 4; ++f) EXPECT_TRUE(visited[static_cast<std::size_t>(f)]) << "strip " << f;

    HevKrRefPtr<KrxNurbsDiPar> result;
    sweep.segment->GetResult(result);
    ASSERT_TRUE(result);
    const ContactChainExtent e = MeasureContactChainSurface(*result);
    EXPECT_LT(e.offPlane, 0.01);
    EXPECT_NEAR(e.minX, 0.0, 0.01);
    EXPECT_NEAR(e.maxX, 10.0, 0.01);
    EXPECT_NEAR(e.minZ, 0.0, 0.01);
    EXPECT_NEAR(e.maxZ, 3.0, 0.01);
}

// Three strips of guide 1 and two of guide 2: all six pairs are tried and
// the pair whose contacts are on their faces earliest along the spine wins
// (strips from x = 1 for guide 1 and from x = 0 for guide 2).
TEST(ProfileContactChain, FirstContactKeepsTheEarliestOfAllFacePairs) {
    struct Case {
        double floorStarts[3];
        double slopeStarts[2];
        int face1, face2;
    };
    const Case cases[] = {
        {{4.0, 1.0, 6.0}, {3.0, -1.0}, 1, 1},
        {{6.0, 7.0, -1.0}, {-1.0, 5.0}, 2, 0},
        // Pairs (0, 0) and (1, 0) start together: the earlier pair stays.
        {{-1.0, -1.0, 8.0}, {-1.0, 4.0}, 0, 0},
    };
    for (const Case& c : cases) {
        ContactChainSweep sweep({ContactChainFloor(c.floorStarts[0], 11), ContactChainFloor(c.floorStarts[1], 11),
                                 ContactChainFloor(c.floorStarts[2], 11)},
                                {ContactChainSlope(c.slopeStarts[0], 11), ContactChainSlope(c.slopeStarts[1], 11)});
        ASSERT_EQ(sweep.faces1.size(), 3u);
        ASSERT_EQ(sweep.faces2.size(), 2u);
        KrxKnotVector knots(sweep.spine->GetKnotVectorConst());
        // As the face path does before its first contact.
        sweep.snapper->SetProfile(sweep.profile.Get());
        ASSERT_TRUE(sweep.segment->FindFirstContact(100, knots, true, 0.0, Krx3DPoint(0, 0, 0)));
        const auto chain = sweep.Chain();
        ASSERT_EQ(chain.size(), 1u);
        EXPECT_EQ(chain[0]->guide1Face, c.face1);
        EXPECT_EQ(chain[0]->guide2Face, c.face2);
        // The stretch starts at the first spine sample at or after both
        // strips' starts.
        const double begin = std::max(c.floorStarts[c.face1], c.slopeStarts[c.face2]) / 10.0;
        std::vector<double> samples;
        knots.GetSampleParameters(samples, 2, true, 0, 0);
        double expected = 1e30;
        for (double s : samples) {
            if (s >= begin - 0.001) {
                expected = s;
                break;
            }
        }
        EXPECT_DOUBLE_EQ(chain[0]->rangeStart, std::max(0.0, expected));
        EXPECT_GT(chain[0]->rangeEnd, chain[0]->rangeStart);
    }
}

// No face pair ever holds both contacts: snapping failed at the start.
TEST(ProfileContactChain, NoPairOnItsFacesFailsAtTheStart) {
    // Guide 1 only before x = 3, guide 2 only after x = 5.
    ContactChainSweep sweep({ContactChainFloor(-1, 3)}, {ContactChainPatch(Krx3DPoint(5, -2, 6), Krx3DPoint(11, -2, 6),
                                                                            Krx3DPoint(5, 6, -2), Krx3DPoint(11, 6, -2))});
    EXPECT_FALSE(sweep.segment->Solve(true, 0.0));
    EXPECT_EQ(sweep.segment->GetStatus(), 9);
    HevKrRefPtr<KrxNurbsDiPar> result;
    sweep.segment->GetResult(result);
    EXPECT_FALSE(result);
}

namespace {

// A contact stretch by a closed-form path: guide 1's contact (u, v) = (x, 0.5)
// on the unit-parameter strip x in [0, 10] of z = 0, cut at u = `edge`.
struct ContactChainRefine {
    ContactChainSweep sweep;
    KrxInterpol path;
    HevKrProfileContactInfo piece;

    explicit ContactChainRefine(double from, double to)
        : sweep({ContactChainPatch(Krx3DPoint(10 * from, 0, 0), Krx3DPoint(10 * to, 0, 0), Krx3DPoint(10 * from, 1, 0),
                                   Krx3DPoint(10 * to, 1, 0))},
                {}) {
        // The variable layout puts guide 1's (u, v) first.
        sweep.segment->SetGuideFaces(3, sweep.support1, sweep.faces1, 0, HevKrRefPtr<HevKrTopBody>(), {}, false);
        sweep.segment->SetStartValues(nullptr, 0.0, 0.0, 0.0, 0);
        EXPECT_EQ(sweep.segment->GetGuide1VariableIndex(), 0);
        // Components: 9 frame values, then u = (x - from) / (to - from) on
        // the patch, v = 0.5.
        const int dimension = 12;
        path.Reset(4, dimension, true);
        for (double x : {0.0, 1.0}) {
            std::vector<double> value(dimension, 0.0), d1(dimension, 0.0), d2(dimension, 0.0);
            value[9] = (x - from) / (to - from);
            d1[9] = 1.0 / (to - from);
            value[10] = 0.5;
            path.AddSample(x, value.data(), d1.data(), d2.data());
        }
        piece.guide1Face = 0;
        piece.guide2Face = -1;
    }

    // The face test at x, by the face itself.
    bool OnFace(double x, double from, double to) {
        return sweep.faces1[0]->IsPointOnFace((x - from) / (to - from), 0.5, false, true, 0.01);
    }
};

// The parameter where the face test switches, to 1e-13, by bisection on
// the face test itself.
double ContactChainSwitch(ContactChainRefine& r, double good, double bad, double from, double to) {
    for (int i = 0; i < 60; ++i) {
        const double m = 0.5 * (good + bad);
        (r.OnFace(m, from, to) ? good : bad) = m;
    }
    return good;
}

}  // namespace

// Eight bisections between the last good and the first bad parameter: the
// refined end is the last good point of the 1/256 grid of that bracket, and
// the end contact is the one there.
TEST(ProfileContactChain, RangeRefinementBisectsEightTimes) {
    struct Case {
        bool atEnd;
        double good, bad;
    };
    const Case cases[] = {{true, 0.5, 0.7}, {true, 0.55, 0.65}, {false, 0.4, 0.2}, {false, 0.37, 0.1}};
    const double from = 0.3, to = 0.6;
    for (const Case& c : cases) {
        ContactChainRefine r(from, to);
        ASSERT_TRUE(r.OnFace(c.good, from, to));
        ASSERT_FALSE(r.OnFace(c.bad, from, to));
        const double edge = ContactChainSwitch(r, c.good, c.bad, from, to);
        // The depth-8 answer: the grid point of (good, bad) / 256 nearest to
        // the switch on the good side.
        const double step = (c.bad - c.good) / 256.0;
        const double expected = c.good + std::floor((edge - c.good) / step) * step;
        if (c.atEnd) {
            r.sweep.segment->RefineRangeEnd(r.path, r.piece, c.good, c.bad);
            EXPECT_NEAR(r.piece.rangeEnd, expected, 1e-12) << c.good << " " << c.bad;
            EXPECT_NEAR(r.piece.guide1EndU, (r.piece.rangeEnd - from) / (to - from), 1e-12);
            EXPECT_NEAR(r.piece.guide1EndV, 0.5, 1e-12);
        } else {
            r.sweep.segment->RefineRangeStart(r.path, r.piece, c.good, c.bad);
            EXPECT_NEAR(r.piece.rangeStart, expected, 1e-12) << c.good << " " << c.bad;
        }
    }
}

namespace {

// Scripted chain steps: each solve of piece i answers the next exit code of
// the script and gives the piece a section knot vector of the scripted
// control point count; every next face is found.
struct ContactChainScript : HevKrProfileContactSteps {
    std::vector<HevKrRefPtr<HevKrProfileContactInfo>>* chain = nullptr;
    std::vector<int> exits;       // per solve, in order
    std::vector<int> controls;    // control points per solve, in order
    std::vector<bool> firstFlags; // what each solve was told
    std::vector<int> pieces;      // which piece each solve ran
    std::size_t solves = 0;
    bool extending = false, failing = false;

    bool SolveContact(int pieceIndex, bool first, int& exitCode) override {
        firstFlags.push_back(first);
        pieces.push_back(pieceIndex);
        const std::size_t k = std::min(solves, exits.size() - 1);
        ++solves;
        if (exits[k] < 0) return false;
        exitCode = exits[k];
        HevKrProfileContactInfo& piece = *(*chain)[pieceIndex];
        // A Bezier knot vector has as many control points as its order.
        piece.sectionKnots = KrxKnotVector(controls[k], 0.0, 1.0, 0.001);
        return true;
    }
    bool FindNextFace(bool guide1, int pieceIndex, HevKrProfileContactInfo& newPiece) override {
        if (guide1) newPiece.guide1Face = pieceIndex + 1;
        else newPiece.guide2Face = pieceIndex + 1;
        return true;
    }
    bool IsExtensionFailing() const override { return extending && failing; }
    void StopExtension() override { extending = false; }
};

}  // namespace

// The chain goes on with a new piece per exit code 0 to 2 and ends with
// exit code 3; a change of the section control point count in the first
// pass starts it over once from its first piece, uncut; a failed solve
// drops its piece.
TEST(ProfileContactChain, ChainRestartsOnceWhenSectionsChange) {
    struct Case {
        std::vector<int> exits, controls;
        bool restarted;
        std::size_t pieces, solves;
    };
    const Case cases[] = {
        // Three pieces, same sections: no restart.
        {{0, 1, 3}, {5, 5, 5}, false, 3, 3},
        // The second piece's sections have one control point more: start
        // over; the second pass never restarts again.
        {{2, 0, 0, 1, 3}, {5, 6, 5, 7, 8}, true, 3, 5},
        // A failed solve ends the chain without its piece.
        {{0, -1}, {5, 5}, false, 1, 2},
    };
    for (const Case& c : cases) {
        std::vector<HevKrRefPtr<HevKrProfileContactInfo>> chain{HevKrMakeRef<HevKrProfileContactInfo>()};
        chain[0]->rangeStart = 0.25;
        ContactChainScript script;
        script.chain = &chain;
        script.exits = c.exits;
        script.controls = c.controls;
        EXPECT_EQ(RunProfileContactChain(script, chain), c.restarted);
        EXPECT_EQ(chain.size(), c.pieces);
        EXPECT_EQ(script.solves, c.solves);
        if (c.restarted) {
            // Pieces 0, 1 in the first pass, then 0, 1, 2 again, no longer first.
            EXPECT_EQ(script.pieces, (std::vector<int>{0, 1, 0, 1, 2}));
            EXPECT_EQ(script.firstFlags, (std::vector<bool>{true, true, false, false, false}));
            // The restart began from the first piece as it was found.
            EXPECT_EQ(chain[0]->rangeStart, 0.25);
        }
    }

    // A failed extension while extending restarts once and stops extending.
    std::vector<HevKrRefPtr<HevKrProfileContactInfo>> chain{HevKrMakeRef<HevKrProfileContactInfo>()};
    ContactChainScript script;
    script.chain = &chain;
    script.exits = {3};
    script.controls = {5};
    script.extending = true;
    script.failing = true;
    EXPECT_TRUE(RunProfileContactChain(script, chain));
    EXPECT_FALSE(script.extending);
    EXPECT_EQ(script.solves, 2u);
    EXPECT_EQ(chain.size(), 1u);
}

// A guide touching its support tangentially (mode 4) hands the fit one unit
// normal per sample: the face normal at the stored contact, here that of a
// cylinder of radius 4 about z (u along z, v counter-clockwise: Su x Sv
// points to the axis). A guide in mode 3 hands none.
TEST(ProfileContactChain, SupportNormalsAreTheFaceNormalsAtTheContacts) {
    const double centre[3] = {0.0, 0.0, 0.0};
    auto cylinder = OrvaneCurvedPatches::CylinderPatch(4.0, centre, 0.8, 5.0);
    ContactChainSweep sweep({cylinder}, {});
    HevKrProfileContactInfo piece;
    piece.guide1Face = 0;
    piece.guide2Face = -1;
    const double uvs[3][2] = {{0.1, 0.2}, {0.5, 0.5}, {0.9, 0.95}};
    for (const auto& uv : uvs) {
        piece.sampleParameters.push_back(uv[0]);
        piece.guide1Samples.insert(piece.guide1Samples.end(), {uv[0], uv[1]});
    }
    for (int mode : {3, 4}) {
        sweep.segment->SetGuideFaces(mode, sweep.support1, sweep.faces1, 0, HevKrRefPtr<HevKrTopBody>(), {}, false);
        std::vector<double> normals{7.0};
        sweep.segment->CollectSupportNormals(piece, normals);
        if (mode == 3) {
            EXPECT_TRUE(normals.empty());
            continue;
        }
        ASSERT_EQ(normals.size(), 9u);
        for (int k = 0; k < 3; ++k) {
            std::vector<double> S;
            cylinder->EvaluatePoint(uvs[k], S);
            const double r = std::hypot(S[0], S[1]);
            EXPECT_NEAR(normals[3 * k + 0], -S[0] / r, 1e-12);
            EXPECT_NEAR(normals[3 * k + 1], -S[1] / r, 1e-12);
            EXPECT_NEAR(normals[3 * k + 2], 0.0, 1e-12);
        }
    }
}

// A piece whose solve failed shows its faces and marks the result
// incomplete.
TEST(ProfileContactChain, ContactFacesShownMarkTheResultIncomplete) {
    ContactChainSweep sweep({ContactChainFloor(-1, 11)}, {ContactChainSlope(-1, 11)});
    HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance();
    ASSERT_NE(display, nullptr);
    display->Clear(true, false);
    EXPECT_EQ(sweep.segment->GetWarning(), 0);
    sweep.segment->ShowContactFaces(0, 0);
    EXPECT_EQ(sweep.segment->GetWarning(), 5);
    EXPECT_GT(display->GetElementCount(), 0);
    display->Clear(true, false);
}

// A guide that touches its support tangentially (mode 4): the bump of the
// profile (a quadratic from (-1, 1) over (0, 3) to (1, 1), apex (0, 2) at
// t = 0.5) is turned about the spine and
// slides along itself until it touches the plane z = 2. The closed form:
// no turn, contact at the apex, the contact point (x, 0, 2) on the plane.
TEST(ProfileContactChain, TangentContactTouchesAtTheApex) {
    ContactChainSweep sweep({ContactChainFloor(-1, 11)}, {});
    // The same floor raised to z = 2.
    auto plane = ContactChainPatch(Krx3DPoint(-1, -5, 2), Krx3DPoint(11, -5, 2), Krx3DPoint(-1, 5, 2),
                                   Krx3DPoint(11, 5, 2));
    sweep.support1 = OrvaneCurvedPatches::Body({plane});
    sweep.faces1 = OrvaneCurvedPatches::Faces(sweep.support1.Get());
    sweep.profileCurve = ContactChainBezier({Krx3DPoint(0, -1, 1), Krx3DPoint(0, 0, 3), Krx3DPoint(0, 1, 1)});
    sweep.profile = HevKrRefPtr<KrxNurbsProfile>::Adopt(new KrxNurbsProfile(
        *sweep.profileCurve, Krx3DPoint(0, 0, 0), Krx3x3Matrix(), Krx3DPoint(0, 0, 0), Krx3DPoint(0, 1, 0),
        Krx3DPoint(0, 0, 1)));
    sweep.snapper->SetSnapParameters(true, true, 0.5, false, 0.0);
    sweep.segment->SetGuideFaces(4, sweep.support1, sweep.faces1, 0, HevKrRefPtr<HevKrTopBody>(), {}, false);
    sweep.segment->SetSpine(sweep.spine, HevKrRefPtr<KrxNurbsPCurve>(), sweep.profileCurve,
                            HevKrRefPtr<KrxNurbsMonoForm>(), {}, {});
    sweep.segment->SetProfiles(sweep.profile, HevKrRefPtr<KrxNurbsProfile>());
    // A start angle off the answer: the turn is solved back to zero.
    ASSERT_TRUE(sweep.segment->Solve(true, 0.1));
    const auto chain = sweep.Chain();
    ASSERT_EQ(chain.size(), 1u);
    const HevKrProfileContactInfo& piece = *chain[0];
    EXPECT_DOUBLE_EQ(piece.rangeStart, 0.0);
    EXPECT_DOUBLE_EQ(piece.rangeEnd, 1.0);
    ASSERT_FALSE(piece.sampleParameters.empty());
    ASSERT_EQ(piece.guide1Samples.size(), 2 * piece.sampleParameters.size());
    ASSERT_EQ(piece.guide1SectionEnds.size(), piece.sampleParameters.size());
    // A touching contact is a double root: the snapper's residual
    // tolerance leaves its position uncertain by about the root of it.
    for (std::size_t k = 0; k < piece.sampleParameters.size(); ++k) {
        Krx3DPoint contact;
        sweep.faces1[0]->EvaluatePointTo(piece.guide1Samples[2 * k], piece.guide1Samples[2 * k + 1], contact);
        EXPECT_NEAR(contact[0], 10.0 * piece.sampleParameters[k], 1e-6);
        EXPECT_NEAR(contact[1], 0.0, 1e-3);
        EXPECT_NEAR(contact[2], 2.0, 1e-12);
        // The section meets the guide at its apex parameter.
        EXPECT_NEAR(piece.guide1SectionEnds[k], 0.5, 1e-3);
    }
    // The plane's normals at the contacts, one per sample.
    std::vector<double> normals;
    sweep.segment->CollectSupportNormals(piece, normals);
    ASSERT_EQ(normals.size(), 3 * piece.sampleParameters.size());
    for (std::size_t k = 0; k < normals.size(); k += 3) EXPECT_NEAR(std::fabs(normals[k + 2]), 1.0, 1e-12);

    HevKrRefPtr<KrxNurbsDiPar> result;
    sweep.segment->GetResult(result);
    ASSERT_TRUE(result);
    const ContactChainExtent e = MeasureContactChainSurface(*result);
    EXPECT_NEAR(e.maxZ, 2.0, 0.01);
    EXPECT_NEAR(e.minZ, 1.0, 0.01);
    EXPECT_NEAR(e.minX, 0.0, 0.01);
    EXPECT_NEAR(e.maxX, 10.0, 0.01);
}
