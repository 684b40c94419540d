// Point and line moves of a control net under every pair of modelling laws:
// each point's displacement is the increment times the weights computed here
// from the net's chord-length parameters and the law shapes.
#include "interaction/cptools/HevKrUI3DMeshManipData.h"
#include "interaction/cptools/tests/MeshNetMovesTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace netmoves_test;

namespace {

struct LawNet {
    int rows;
    int columns;
};

const LawNet kLawNets[] = {{4, 4}, {6, 5}};
const Krx3DVector kLawIncrement(1.5, -0.7, 2.3);

void ExpectDisplacement(const Krx3DPoint& before, const Krx3DPoint& after, const Krx3DVector& expected,
                        const std::string& where) {
    const Krx3DVector moved = after - before;
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(moved[k], expected[k], 1e-9) << where << " coordinate " << k;
    }
}

}  // namespace

// Point move with every point selected: along the picked row by the law
// along, across the rows by the same law (a point move uses the law along
// in both directions); the picked point lands on the pointer.
TEST(MeshNetMovesLaws, PointMoveFollowsTheLawAlongInBothDirections) {
    for (const LawNet& net : kLawNets) {
        const int rows = net.rows;
        const int columns = net.columns;
        const std::vector<Krx3DPoint> pts = CurvedNet(rows, columns);
        // An inner pick, a pick at the start of its row and one at the end.
        const int picks[][2] = {{1, 2}, {2, 0}, {rows - 1, columns - 1}};
        for (const auto& pick : picks) {
            const int r = pick[0];
            const int c = pick[1];
            // The picked point is on the pointer before the parameters are
            // taken: they are those of the net with the point moved.
            std::vector<Krx3DPoint> placed = pts;
            placed[static_cast<size_t>(r * columns + c)] += kLawIncrement;
            const std::vector<double> rp = Chords(placed, rows, columns, true);
            const std::vector<double> cp = Chords(placed, rows, columns, false);
            for (int law = 0; law <= 5; ++law) {
                HevKrUI3DMeshManipData data;
                data.SetNet(rows, columns, pts);
                data.SetLaw(true, law);
                data.SetLaw(false, (law + 3) % 6);
                data.SetSelection(AllSelected(rows, columns));
                const Krx3DPoint start = pts[static_cast<size_t>(r * columns + c)];
                data.SetPick(true, true, r, c, start, 0.0);
                data.Move(start + kLawIncrement, true, false);
                const bool atRowEnd = columns >= 3 && (c == 0 || c == columns - 1);
                for (int i = 0; i < rows; ++i) {
                    for (int j = 0; j < columns; ++j) {
                        const size_t k = static_cast<size_t>(i * columns + j);
                        double along = 1.0;
                        if (law >= 2 || (law == 1 && atRowEnd)) {
                            along = Shape(law, Ramp(rp[static_cast<size_t>(r * columns + c)], rp[static_cast<size_t>(r * columns + j)]));
                        }
                        double across = 1.0;
                        if (i != r && law >= 2) {
                            const double f = cp[static_cast<size_t>(r * columns + j)];
                            across = Shape(law, i < r ? cp[k] / f : (1.0 - cp[k]) / (1.0 - f));
                        }
                        const double weight = (i == r && j == c) ? 1.0 : along * across;
                        ExpectDisplacement(pts[k], data.points[k], kLawIncrement * weight,
                                           "net " + std::to_string(rows) + "x" + std::to_string(columns) + " pick (" +
                                               std::to_string(r) + "," + std::to_string(c) + ") law " +
                                               std::to_string(law) + " point (" + std::to_string(i) + "," +
                                               std::to_string(j) + ")");
                    }
                }
            }
        }
    }
}

// Line moves along a row and along a column, every law along with every law
// across, picked before and beyond the middle of the line.
TEST(MeshNetMovesLaws, LineMoveWeightsAreTheProductOfTheLawsAlongAndAcross) {
    for (const LawNet& net : kLawNets) {
        const int rows = net.rows;
        const int columns = net.columns;
        const std::vector<Krx3DPoint> pts = CurvedNet(rows, columns);
        const std::vector<double> rp = Chords(pts, rows, columns, true);
        const std::vector<double> cp = Chords(pts, rows, columns, false);
        for (bool alongRow : {true, false}) {
            // Inner lines, so that neither end of the line is a row end.
            const int r = 1;
            const int c = alongRow ? 1 : 2;
            for (double t : {0.3, 0.8}) {
                for (int lawAlong = 0; lawAlong <= 5; ++lawAlong) {
                    for (int lawAcross = 0; lawAcross <= 5; ++lawAcross) {
                        HevKrUI3DMeshManipData data;
                        data.SetNet(rows, columns, pts);
                        data.SetLaw(true, lawAlong);
                        data.SetLaw(false, lawAcross);
                        const Krx3DPoint a = pts[static_cast<size_t>(r * columns + c)];
                        const Krx3DPoint b = pts[static_cast<size_t>(alongRow ? r * columns + c + 1
                                                                              : (r + 1) * columns + c)];
                        const Krx3DPoint hit = a + (b - a) * t;
                        data.SetPick(false, alongRow, r, c, hit, t);
                        data.Move(hit + kLawIncrement, true, false);
                        // The ramp peaks at the line's reference point: its end
                        // point when picked beyond the middle.
                        const int hr = (!alongRow && t > 0.5) ? r + 1 : r;
                        const int hc = (alongRow && t > 0.5) ? c + 1 : c;
                        for (int i = 0; i < rows; ++i) {
                            for (int j = 0; j < columns; ++j) {
                                const size_t k = static_cast<size_t>(i * columns + j);
                                // along: the lane through the line; across: the others
                                const int ownLane = alongRow ? i : j;
                                const int pickedLane = alongRow ? r : c;
                                double along = 1.0;
                                if (lawAlong >= 2) {
                                    const double h = alongRow ? rp[static_cast<size_t>(r * columns + hc)]
                                                              : cp[static_cast<size_t>(hr * columns + c)];
                                    const double p = alongRow ? rp[static_cast<size_t>(r * columns + j)]
                                                              : cp[static_cast<size_t>(i * columns + c)];
                                    along = Shape(lawAlong, Ramp(h, p));
                                }
                                double across = 1.0;
                                if (ownLane != pickedLane) {
                                    if (lawAcross == 0) {
                                        across = 0.0;
                                    } else if (lawAcross >= 2) {
                                        const double item = alongRow ? cp[static_cast<size_t>(r * columns + j)]
                                                                     : rp[static_cast<size_t>(i * columns + c)];
                                        const double own = alongRow ? cp[k] : rp[k];
                                        across = Shape(lawAcross, ownLane < pickedLane ? own / item
                                                                                       : (1.0 - own) / (1.0 - item));
                                    }
                                }
                                ExpectDisplacement(pts[k], data.points[k], kLawIncrement * (along * across),
                                                   std::string(alongRow ? "row" : "column") + " line t " +
                                                       std::to_string(t) + " laws " + std::to_string(lawAlong) + "/" +
                                                       std::to_string(lawAcross) + " net " + std::to_string(rows) +
                                                       "x" + std::to_string(columns) + " point (" +
                                                       std::to_string(i) + "," + std::to_string(j) + ")");
                            }
                        }
                    }
                }
            }
        }
    }
}

// Every step moves by the increment since the previous step: two steps of a
// drag end where one step of the whole way ends.
TEST(MeshNetMovesLaws, StepsAddUpToTheWholeDrag) {
    const int rows = 6;
    const int columns = 5;
    const std::vector<Krx3DPoint> pts = CurvedNet(rows, columns);
    for (int law = 2; law <= 5; ++law) {
        HevKrUI3DMeshManipData once;
        HevKrUI3DMeshManipData twice;
        for (HevKrUI3DMeshManipData* data : {&once, &twice}) {
            data->SetNet(rows, columns, pts);
            data->SetLaw(true, law);
            data->SetLaw(false, law);
            data->SetPick(false, true, 2, 1, pts[11], 0.2);
        }
        once.Move(pts[11] + kLawIncrement, true, false);
        const Krx3DPoint middle = pts[11] + kLawIncrement * 0.25;
        twice.Move(middle, true, false);
        twice.SetReferencePoint(middle);
        twice.Move(pts[11] + kLawIncrement, false, false);
        for (size_t k = 0; k < pts.size(); ++k) {
            EXPECT_NEAR(once.points[k].DistanceTo(twice.points[k]), 0.0, 1e-9) << "law " << law << " point " << k;
        }
    }
}

// Law 1 along: weight 1, but the ramp when the active point (the end of the
// picked line nearer the pick) is at an end of its row.
TEST(MeshNetMovesLaws, LawOneRampsOnlyWhenTheActivePointEndsItsRow) {
    const int rows = 4;
    const int columns = 5;
    const std::vector<Krx3DPoint> pts = CurvedNet(rows, columns);
    const std::vector<double> rp = Chords(pts, rows, columns, true);
    const int r = 1;
    const int c = columns - 2;
    for (double t : {0.2, 0.8}) {
        HevKrUI3DMeshManipData data;
        data.SetNet(rows, columns, pts);
        data.SetLaw(true, 1);
        data.SetLaw(false, 0);
        const Krx3DPoint a = pts[static_cast<size_t>(r * columns + c)];
        const Krx3DPoint b = pts[static_cast<size_t>(r * columns + c + 1)];
        const Krx3DPoint hit = a + (b - a) * t;
        data.SetPick(false, true, r, c, hit, t);
        data.Move(hit + kLawIncrement, true, false);
        const bool atEnd = t > 0.5;
        for (int j = 0; j < columns; ++j) {
            const size_t k = static_cast<size_t>(r * columns + j);
            const double w = atEnd ? Ramp(rp[static_cast<size_t>(r * columns + c + 1)], rp[k]) : 1.0;
            EXPECT_NEAR((data.points[k] - pts[k] - kLawIncrement * w).Length(), 0.0, 1e-9) << "t " << t << " " << j;
        }
    }
}
