#include "kernel/fillets/KrxRadiusOrChordFillet.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "framework/HevKrException.h"
#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fillets/KrxFilletStartGrid.h"
#include "kernel/fillets/KrxRadiusOrChordEdgeFunc.h"
#include "kernel/fillets/KrxRadiusOrChordFunc.h"
#include "kernel/fillets/KrxTraceLoops.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

// Whether the surface closes on itself along the direction (0 u, 1 v): its
// first and last rows of control values across it agree, weights included.
bool ClosedAlong(const KrxNurbsDiPar& surface, int direction) {
    const int nu = surface.GetNumberOfControlPointsU(), nv = surface.GetNumberOfControlPointsV();
    const int rows = direction == 0 ? nu : nv, across = direction == 0 ? nv : nu;
    if (rows < 3 || across < 1) {
        return false;
    }
    std::vector<double> first, last;
    for (int k = 0; k < across; ++k) {
        surface.GetControlPoint(direction == 0 ? 0 : k, direction == 0 ? k : 0, first);
        surface.GetControlPoint(direction == 0 ? rows - 1 : k, direction == 0 ? k : rows - 1, last);
        if (first.empty() || first.size() != last.size()) {
            return false;
        }
        for (size_t c = 0; c < first.size(); ++c) {
            if (!(std::fabs(first[c] - last[c]) <= 1e-9 * std::max(1.0, std::fabs(first[c])))) {
                return false;
            }
        }
    }
    return true;
}

// A trace on a support closed along a direction runs past the support's
// seam onto its extension, which stands in for the support only near the
// seam: the support's own surface beyond the seam is the stretch on the
// seam's other side, which the start there traces. A trace may run out a
// little past the extended bound and turn back (a ball rolling on through
// a point where both supports touch, onto the other branch of its path),
// but where it runs out beyond that bound by more than a whole period and
// later comes back into the support's domain along that direction (round
// the support's far side on the extension, up to periods out), the
// stretch it comes back along lies on ground the start on the seam's other
// side covers, and the trace passing that start there (or running out of
// steps short of its end) would leave it untraced. The trace is cut at the
// last row within that reach on each side of its start; a trace that runs
// on beyond it without coming back is left as it is.
void CutReturnsFromBeyondClosedExtensions(KrxInterpol& table, const double* b1, const double* b2,
                                          const bool* closedAlong) {
    const int count = table.GetCount();
    if (count < 3) {
        return;
    }
    const auto beyond = [&](const double* row, int c) {
        const double* b = c < 2 ? b1 : b2;
        const int local = c % 2;
        const double period = b[2 * local + 1] - b[2 * local];
        return closedAlong[c] && (row[c] < b[4 + 2 * local] - period || row[c] > b[5 + 2 * local] + period);
    };
    const auto inside = [&](const double* row, int c) {
        const double* b = c < 2 ? b1 : b2;
        const int local = c % 2;
        return row[c] >= b[2 * local] && row[c] <= b[2 * local + 1];
    };
    // The start row: the trace's parameter is 0 there.
    int start = 0;
    for (int k = 1; k < count; ++k) {
        if (std::fabs(table.GetParameter(k)) < std::fabs(table.GetParameter(start))) {
            start = k;
        }
    }
    // The first row beyond that reach along a closed direction, walking from
    // the start by `step`, where a later row comes back inside; -1 if none.
    const auto cutAt = [&](int step) {
        // The farthest row from the start inside along each direction.
        int farthestInside[4] = {-1, -1, -1, -1};
        for (int k = start + step; k >= 0 && k < count; k += step) {
            for (int c = 0; c < 4; ++c) {
                if (inside(table.GetRow(k), c)) {
                    farthestInside[c] = k;
                }
            }
        }
        for (int k = start + step; k >= 0 && k < count; k += step) {
            for (int c = 0; c < 4; ++c) {
                if (farthestInside[c] >= 0 && (farthestInside[c] - k) * step > 0 && beyond(table.GetRow(k), c)) {
                    return k;
                }
            }
        }
        return -1;
    };
    const int after = cutAt(1), before = cutAt(-1);
    const int first = before < 0 ? 0 : before + 1, last = after < 0 ? count - 1 : after - 1;
    if ((first == 0 && last == count - 1) || last - first < 1) {
        return;
    }
    const int rowLength = table.GetRowLength();
    std::vector<double> parameters, rows;
    for (int k = first; k <= last; ++k) {
        parameters.push_back(table.GetParameter(k));
        rows.insert(rows.end(), table.GetRow(k), table.GetRow(k) + rowLength);
    }
    std::vector<int> inaccurate;
    for (int s : table.GetInaccurateSpans()) {
        if (s >= first && s + 1 <= last) {
            inaccurate.push_back(s - first);
        }
    }
    table.Clear();
    for (size_t k = 0; k < parameters.size(); ++k) {
        table.AppendRow(parameters[k], rows.data() + k * static_cast<size_t>(rowLength), false, false);
    }
    for (int s : inaccurate) {
        table.AddInaccurateSpan(s);
    }
}

// The start solved again a period back (or on) wherever a parameter of the
// support whose edge the start does not lie on came out past the seam of a
// direction the support is closed along; kept where that solve lands inside
// the domain, else the start stays as it was.
void WrapAcrossSeams(KrxRadiusOrChordEdgeFunc& edge, bool onFirst, const double* b1, const double* b2,
                     const bool* closedAlong, double* x, double tol) {
    // x holds the free parameters: on the first support's edge its free one
    // then u2, v2; on the second's u1, v1 then its free one.
    for (int local = 0; local < 2; ++local) {
        const int c = onFirst ? 2 + local : local;
        const int at = onFirst ? 1 + local : local;
        const double* b = onFirst ? b2 : b1;
        const double low = b[2 * local], high = b[2 * local + 1], period = high - low;
        if (!closedAlong[c] || !(period > 0.0) || (x[at] >= low - tol && x[at] <= high + tol)) {
            continue;
        }
        double wrapped[4] = {x[0], x[1], x[2], x[3]};
        wrapped[at] += x[at] > high ? -period : period;
        if (!(wrapped[at] >= low - tol && wrapped[at] <= high + tol)) {
            continue;
        }
        int code = 0;
        try {
            code = edge.Solve(wrapped);
        } catch (const HevKrException&) {
            code = 0;
        }
        if (code == 1 && wrapped[at] >= low - tol && wrapped[at] <= high + tol) {
            for (int k = 0; k < 4; ++k) {
                x[k] = wrapped[k];
            }
        }
    }
}

// A point of the support nearest to `target`, by Gauss-Newton from uv on
// the support's raw form (its extension past the domain included, as the
// trace rolls on it): the distance, or -1 where it does not settle.
double FootFrom(const KrxNurbsDiPar* surface, const double* target, double* uv, double* foot) {
    double S[8], Su[8], Sv[8];
    for (int it = 0; it < 30; ++it) {
        surface->EvaluateRaw(uv, true, true, S, Su, Sv);
        const double d[3] = {target[0] - S[0], target[1] - S[1], target[2] - S[2]};
        const double a = Su[0] * Su[0] + Su[1] * Su[1] + Su[2] * Su[2];
        const double b = Su[0] * Sv[0] + Su[1] * Sv[1] + Su[2] * Sv[2];
        const double c = Sv[0] * Sv[0] + Sv[1] * Sv[1] + Sv[2] * Sv[2];
        const double ru = Su[0] * d[0] + Su[1] * d[1] + Su[2] * d[2];
        const double rv = Sv[0] * d[0] + Sv[1] * d[1] + Sv[2] * d[2];
        const double det = a * c - b * b;
        if (!(det > 1e-300) || !std::isfinite(det)) return -1.0;
        const double du = (c * ru - b * rv) / det, dv = (a * rv - b * ru) / det;
        uv[0] += du;
        uv[1] += dv;
        if (!std::isfinite(uv[0]) || !std::isfinite(uv[1])) return -1.0;
        if (std::fabs(du) * std::sqrt(a) + std::fabs(dv) * std::sqrt(c) < 1e-13) break;
    }
    surface->EvaluateRaw(uv, true, true, S);
    for (int k = 0; k < 3; ++k) foot[k] = S[k];
    return std::sqrt((target[0] - S[0]) * (target[0] - S[0]) + (target[1] - S[1]) * (target[1] - S[1]) +
                     (target[2] - S[2]) * (target[2] - S[2]));
}

// Fills the joining span of each cut loop with the sections of the ball
// standing at the loop's crossing. Where the support curves a hair tighter
// than the ball, that ball touches it at the two contacts of the passes and
// stays within a hair of it between them, so the sections swept about its
// centre (each contact's direction from the centre turned along the great
// circle from the first pass's to the second's, then put on its support
// where the ball's point projects) close the cut with contacts on the ball
// asked, meeting the strip on either side in that ball's sections. Each span
// gets rows evenly spread in the angle turned, a row a hair inside each
// end carrying the fan's own derivatives (the centre path turns its corner
// at the crossing: the passes' rows keep the trace's). A span is left as
// it is where a contact does not project within the tolerance or a rail
// turns by half a turn or more.
void FanLoopBridges(KrxInterpol& table, const std::vector<double>& bridges, const KrxNurbsDiPar* first,
                    const KrxNurbsDiPar* second, int p1, int p2, int centre, double tolerance) {
    const int dim = table.GetDimension();
    if (first == nullptr || second == nullptr || !table.HasSecondDerivatives() || centre + 3 > dim) return;
    for (size_t b = 0; b + 1 < bridges.size(); b += 2) {
        const int count = table.GetCount();
        int ia = -1;
        for (int k = 0; k + 1 < count; ++k) {
            if (std::fabs(table.GetParameter(k) - bridges[b]) < 1e-12 &&
                std::fabs(table.GetParameter(k + 1) - bridges[b + 1]) < 1e-12) {
                ia = k;
                break;
            }
        }
        if (ia < 0) continue;
        const double ta = table.GetParameter(ia), tb = table.GetParameter(ia + 1), span = tb - ta;
        if (!(span > 0.0)) continue;
        const double* R0 = table.GetRow(ia);
        const double* R1 = table.GetRow(ia + 1);
        struct Rail {
            int uv, p;
            const KrxNurbsDiPar* surface;
            double d0[3], d1[3], r0, r1, angle;
        };
        Rail rails[2] = {{0, p1, first, {}, {}, 0, 0, 0}, {2, p2, second, {}, {}, 0, 0, 0}};
        bool usable = true;
        double turned = 0.0;
        for (Rail& rail : rails) {
            for (int k = 0; k < 3; ++k) {
                rail.d0[k] = R0[rail.p + k] - R0[centre + k];
                rail.d1[k] = R1[rail.p + k] - R1[centre + k];
            }
            rail.r0 = std::sqrt(rail.d0[0] * rail.d0[0] + rail.d0[1] * rail.d0[1] + rail.d0[2] * rail.d0[2]);
            rail.r1 = std::sqrt(rail.d1[0] * rail.d1[0] + rail.d1[1] * rail.d1[1] + rail.d1[2] * rail.d1[2]);
            if (!(rail.r0 > tolerance) || !(rail.r1 > tolerance)) {
                usable = false;
                break;
            }
            double c = 0.0;
            for (int k = 0; k < 3; ++k) c += rail.d0[k] * rail.d1[k];
            rail.angle = std::acos(std::max(-1.0, std::min(1.0, c / (rail.r0 * rail.r1))));
            if (!(rail.angle < 0.999 * M_PI)) usable = false;
            turned = std::max(turned, rail.angle);
        }
        if (!usable) continue;
        // The values at the share f of the turn (f may lie a hair outside
        // [0, 1] for the differences).
        const auto valuesAt = [&](double f, double* out) {
            for (int k = 0; k < dim; ++k) out[k] = (1.0 - f) * R0[k] + f * R1[k];
            for (const Rail& rail : rails) {
                double target[3];
                const double r = (1.0 - f) * rail.r0 + f * rail.r1;
                if (rail.angle < 1e-9) {
                    for (int k = 0; k < 3; ++k) target[k] = out[rail.p + k];
                } else {
                    const double s = std::sin(rail.angle);
                    const double w0 = std::sin((1.0 - f) * rail.angle) / s, w1 = std::sin(f * rail.angle) / s;
                    for (int k = 0; k < 3; ++k) {
                        target[k] = out[centre + k] + r * (w0 * rail.d0[k] / rail.r0 + w1 * rail.d1[k] / rail.r1);
                    }
                }
                double uv[2] = {out[rail.uv], out[rail.uv + 1]}, foot[3];
                const double d = FootFrom(rail.surface, target, uv, foot);
                if (!(d >= 0.0) || d > tolerance) return false;
                out[rail.uv] = uv[0];
                out[rail.uv + 1] = uv[1];
                for (int k = 0; k < 3; ++k) out[rail.p + k] = foot[k];
            }
            return true;
        };
        // A row every two degrees of the turn, eight at least.
        const int n = std::max(8, std::min(90, static_cast<int>(std::ceil(turned / (M_PI / 90.0)))));
        constexpr double kInside = kLoopFanInside, kStep = 1e-4;
        std::vector<double> shares{kInside};
        for (int j = 1; j < n; ++j) shares.push_back(static_cast<double>(j) / n);
        shares.push_back(1.0 - kInside);
        const int rowLength = table.GetRowLength();
        std::vector<double> rows;
        std::vector<double> lo(static_cast<size_t>(dim)), mid(lo), hi(lo), row(static_cast<size_t>(rowLength), 0.0);
        for (double f : shares) {
            if (!valuesAt(f - kStep, lo.data()) || !valuesAt(f, mid.data()) || !valuesAt(f + kStep, hi.data())) {
                usable = false;
                break;
            }
            const double h = kStep * span;
            for (int k = 0; k < dim; ++k) {
                row[static_cast<size_t>(k)] = mid[static_cast<size_t>(k)];
                row[static_cast<size_t>(dim + k)] = (hi[static_cast<size_t>(k)] - lo[static_cast<size_t>(k)]) / (2.0 * h);
                row[static_cast<size_t>(2 * dim + k)] =
                    (hi[static_cast<size_t>(k)] - 2.0 * mid[static_cast<size_t>(k)] + lo[static_cast<size_t>(k)]) /
                    (h * h);
            }
            rows.insert(rows.end(), row.begin(), row.end());
        }
        if (!usable) continue;
        // The table again with the fan's rows inside the span.
        std::vector<double> parameters, all;
        for (int k = 0; k < count; ++k) {
            parameters.push_back(table.GetParameter(k));
            all.insert(all.end(), table.GetRow(k), table.GetRow(k) + rowLength);
            if (k == ia) {
                for (size_t j = 0; j < shares.size(); ++j) {
                    parameters.push_back(ta + shares[j] * span);
                    all.insert(all.end(), rows.begin() + static_cast<long>(j * static_cast<size_t>(rowLength)),
                               rows.begin() + static_cast<long>((j + 1) * static_cast<size_t>(rowLength)));
                }
            }
        }
        const int added = static_cast<int>(shares.size());
        std::vector<int> inaccurate;
        for (int s : table.GetInaccurateSpans()) inaccurate.push_back(s > ia ? s + added : s);
        table.Clear();
        for (size_t k = 0; k < parameters.size(); ++k) {
            table.AppendRow(parameters[k], all.data() + k * static_cast<size_t>(rowLength), false, false);
        }
        for (int s : inaccurate) table.AddInaccurateSpan(s);
    }
}

}  // namespace

KrxRadiusOrChordFillet::KrxRadiusOrChordFillet() = default;
KrxRadiusOrChordFillet::~KrxRadiusOrChordFillet() = default;

void KrxRadiusOrChordFillet::SetFirstSurface(KrxNurbsDiPar* surface, int side) {
    m_first = surface;
    m_firstNegative = side < 0;
    m_firstGrid.reset();
    if (surface != nullptr) {
        m_firstGrid = std::make_unique<KrxFilletStartSurfGrid>(surface, side);
    }
}

void KrxRadiusOrChordFillet::SetSecondSurface(KrxNurbsDiPar* surface, int side) {
    m_second = surface;
    m_secondNegative = side < 0;
    m_secondGrid.reset();
    if (surface != nullptr) {
        m_secondGrid = std::make_unique<KrxFilletStartSurfGrid>(surface, side);
    }
}

void KrxRadiusOrChordFillet::SetUseSpine(bool on) {
    if (!on) {
        m_useSpine = false;
    } else if (m_spine != nullptr) {
        m_useSpine = true;
        m_spineMode = 1;
    }
}

void KrxRadiusOrChordFillet::SetRadius(double radius) {
    m_radius = radius;
    m_spine = nullptr;
    m_law = nullptr;
    m_variable = false;
    m_radiusMode = true;
    m_chordMode = false;
}

void KrxRadiusOrChordFillet::SetChord(double chord) {
    m_chord = chord;
    m_spine = nullptr;
    m_law = nullptr;
    m_variable = false;
    m_chordMode = true;
    m_radiusMode = false;
}

void KrxRadiusOrChordFillet::SetSpine(KrxWire* spine, int mode) {
    m_spine = spine;
    m_spineMode = mode;
}

void KrxRadiusOrChordFillet::SetVariableRadius(KrxNurbsBlendLaw* law, const std::vector<double>& values) {
    m_law = law;
    m_radiusValues = values;
    m_radiusMode = true;
    m_chordMode = false;
    m_variable = true;
}

void KrxRadiusOrChordFillet::SetVariableRadius(KrxNurbsBlendLaw* law, double start, double end) {
    SetVariableRadius(law, std::vector<double>{start, end});
}

void KrxRadiusOrChordFillet::SetVariableChord(KrxNurbsBlendLaw* law, const std::vector<double>& values) {
    m_law = law;
    m_chordValues = values;
    m_chordMode = true;
    m_radiusMode = false;
    m_variable = true;
}

void KrxRadiusOrChordFillet::SetVariableChord(KrxNurbsBlendLaw* law, double start, double end) {
    SetVariableChord(law, std::vector<double>{start, end});
}

void KrxRadiusOrChordFillet::ComputeStepAndBudget(double diagonal, double* step, int* budget) {
    *step = diagonal < 100.0 ? std::sqrt(diagonal) : 10.0;
    *budget = static_cast<int>(diagonal / *step) + 1;
}

bool KrxRadiusOrChordFillet::IsSameBoundarySolution(const double* mid1, const double* mid2) {
    return Vec3SquaredDistance(mid1, mid2) < 1e-6;
}

bool KrxRadiusOrChordFillet::AreOppositeBoundaries(int code1, int code2) {
    // Codes 1 to 4 are u min, u max, v min, v max of the first support, 5
    // to 8 the same of the second.
    return code1 != code2 && (code1 - 1) / 2 == (code2 - 1) / 2;
}

bool KrxRadiusOrChordFillet::IsInsideEdgeRange(double parameter, double low, double high, double tolerance) {
    return parameter > low - tolerance && parameter < high + tolerance;
}

void KrxRadiusOrChordFillet::FindBoundarySolutions(const double* b1, const double* b2,
                                                   std::vector<Solution>& out) {
    const double tol = m_tolerance;
    const bool closedAlong[4] = {ClosedAlong(*m_first, 0), ClosedAlong(*m_first, 1), ClosedAlong(*m_second, 0),
                                 ClosedAlong(*m_second, 1)};
    KrxRadiusOrChordEdgeFunc edge(m_variable ? 4 : 3);
    edge.SetFirstSurface(m_first, !m_firstNegative);
    edge.SetSecondSurface(m_second, !m_secondNegative);
    edge.SetFirstDomain(b1[4], b1[5], b1[6], b1[7]);
    edge.SetSecondDomain(b2[4], b2[5], b2[6], b2[7]);
    if (m_variable) {
        if (m_chordMode) {
            edge.SetVariableChord(m_law, m_chordValues.data());
        } else {
            edge.SetVariableRadius(m_law, m_radiusValues.data());
        }
        edge.SetSpine(m_spine, m_spineMode == 1);
        edge.SetSpinePlaneProjection(m_useSpine);
    } else if (m_chordMode) {
        edge.SetChord(m_chord);
    } else {
        edge.SetRadius(m_radius);
    }
    // At a constant radius a section on a boundary of one support has its
    // contact there and its other contact within the ball's diameter (and
    // the solve's tolerance) of it, on the other support or its extension
    // as far as the solve may reach: the supports' boxes over that reach,
    // taken once.
    const bool reachCheck = m_boundaryReachCheck && m_radiusMode && !m_chordMode && !m_variable && m_radius > 0.0;
    double reachBox[2][6] = {};
    bool reachBoxed[2] = {false, false};
    for (int s = 0; reachCheck && s < 2; ++s) {
        const KrxNurbsDiPar& surface = s == 0 ? *m_first : *m_second;
        const double* b = s == 0 ? b1 : b2;
        reachBoxed[s] = b[4] <= b[0] && b[5] >= b[1] && b[6] <= b[2] && b[7] >= b[3] &&
                        surface.BoundExtended(surface.GetStartU() - b[4], b[5] - surface.GetEndU(),
                                              surface.GetStartV() - b[6], b[7] - surface.GetEndV(), reachBox[s],
                                              reachBox[s] + 3);
    }
    for (int k = 1; k <= 8; ++k) {
        const bool onFirst = k <= 4;
        const double* b = onFirst ? b1 : b2;
        const int local = (k - 1) % 4;
        const bool fixedU = local < 2;
        const double value = b[local];
        const double low = fixedU ? b[2] : b[0];
        const double high = fixedU ? b[3] : b[1];
        if (onFirst) {
            edge.SetFirstSurfaceEdge(fixedU, value, low, high);
        } else {
            edge.SetSecondSurfaceEdge(fixedU, value, low, high);
        }
        // Whether this boundary (over its range widened by the tolerance a
        // solution may lie beyond it) is out of every section's reach.
        bool outOfReach = false;
        if (reachCheck && reachBoxed[onFirst ? 1 : 0]) {
            const KrxNurbsDiPar& own = onFirst ? *m_first : *m_second;
            const double side[4] = {own.GetStartU(), own.GetEndU(), own.GetStartV(), own.GetEndV()};
            const double rangeLow = fixedU ? own.GetStartV() : own.GetStartU();
            const double rangeHigh = fixedU ? own.GetEndV() : own.GetEndU();
            double edgeBox[6];
            if (value == side[local] && low == rangeLow && high == rangeHigh &&
                own.BoundSideExtended(local, std::max(tol, 0.0), edgeBox, edgeBox + 3)) {
                const double* other = reachBox[onFirst ? 1 : 0];
                double gap = 0.0, size = 1.0;
                for (int c = 0; c < 3; ++c) {
                    const double apart = std::max(edgeBox[c] - other[c + 3], other[c] - edgeBox[c + 3]);
                    if (apart > 0.0) gap += apart * apart;
                    size = std::max(size, std::max(std::max(std::fabs(edgeBox[c]), std::fabs(edgeBox[c + 3])),
                                                   std::max(std::fabs(other[c]), std::fabs(other[c + 3]))));
                }
                // The margin covers the rounding of the boxes and of the
                // unit normals.
                const double reach = 2.0 * m_radius + edge.GetTolerance() + 1e-9 * (size + m_radius);
                outOfReach = std::sqrt(gap) > reach;
                if (outOfReach) ++m_boundariesOutOfReach;
            }
        }
        KrxFilletStartSurfGrid* own = onFirst ? m_firstGrid.get() : m_secondGrid.get();
        KrxFilletStartSurfGrid* searched = onFirst ? m_secondGrid.get() : m_firstGrid.get();
        const int nu = own->GetRowCount(), nv = own->GetColumnCount();
        const int samples = fixedU ? nv : nu;
        // What the start of one node of the boundary solves to: whether it
        // gave a section inside the edge's range, its free parameters and
        // its contacts' mid point.
        struct EdgeStart {
            bool found = false;
            double x[4] = {0, 0, 0, 0};
            double mid[3] = {0, 0, 0};
        };
        std::vector<EdgeStart> starts(static_cast<size_t>(samples));
        auto solveNode = [&](int i) {
            EdgeStart& e = starts[static_cast<size_t>(i)];
            int row = 0, column = 0;
            switch (local) {
                case 0: row = 0, column = i; break;
                case 1: row = nu - 1, column = i; break;
                case 2: row = i, column = 0; break;
                default: row = i, column = nv - 1; break;
            }
            double* x = e.x;
            if (!searched->FindEdgeStart(row, column, fixedU, x)) {
                return;
            }
            if (m_variable) {
                x[3] = searched->GetBestSpineParameter();
            }
            // The solve keeps the other support's parameters within the
            // reach the boxes cover from a start there on: out of reach, it
            // cannot come to a section.
            if (outOfReach) {
                const double* other = onFirst ? b2 : b1;
                const double* uv = onFirst ? x + 1 : x;
                if (uv[0] >= other[4] && uv[0] <= other[5] && uv[1] >= other[6] && uv[1] <= other[7]) {
                    return;
                }
            }
            edge.iterationCounter = 0;
            // A start whose solve cannot be carried through (a surface that
            // gives no normal where the iteration went) is no solution; the
            // other starts go on.
            int code = 0;
            try {
                code = edge.Solve(x);
            } catch (const HevKrException&) {
                code = 0;
            }
            if (code != 1) {
                return;
            }
            // A start whose other contact came out past a closed support's
            // seam, in the surface's extension, is the start of the same
            // section on the face itself, a period back: it is solved there,
            // so that the trace runs on the face, not on the extension,
            // which only follows the closed shape near its seam.
            WrapAcrossSeams(edge, onFirst, b1, b2, closedAlong, x, tol);
            const double free = onFirst ? x[0] : x[2];
            if (!IsInsideEdgeRange(free, low, high, tol)) {
                return;
            }
            const double* mid = edge.GetContactMidPoint();
            std::copy(mid, mid + 3, e.mid);
            e.found = true;
        };
        // A long boundary carries many more nodes than sections crossing
        // it: the starts of a run of nodes between two that solve to one
        // section solve to it as well, and only repeat it. The boundary is
        // solved at five nodes spread along it, and every stretch between
        // two of them whose sections differ (or failed) is halved until its
        // ends agree or no node is left between them. A start of a law
        // whose normals are projected on the spine's planes changes the
        // grid's stored normals, so there every node is solved in turn.
        const bool thinned = !m_exhaustiveBoundaryStarts && !(m_variable && m_useSpine) && samples > 5;
        if (!thinned) {
            for (int i = 0; i < samples; ++i) {
                solveNode(i);
            }
        } else {
            std::vector<int> coarse;
            for (int j = 0; j <= 4; ++j) {
                const int i = static_cast<int>(std::lround(j * (samples - 1) / 4.0));
                if (coarse.empty() || coarse.back() != i) {
                    coarse.push_back(i);
                }
            }
            for (int i : coarse) {
                solveNode(i);
            }
            std::vector<std::pair<int, int>> stretches;
            for (size_t j = coarse.size(); j-- > 1;) {
                stretches.emplace_back(coarse[j - 1], coarse[j]);
            }
            while (!stretches.empty()) {
                const std::pair<int, int> ab = stretches.back();
                stretches.pop_back();
                if (ab.second - ab.first < 2) {
                    continue;
                }
                const EdgeStart& a = starts[static_cast<size_t>(ab.first)];
                const EdgeStart& b = starts[static_cast<size_t>(ab.second)];
                if (a.found && b.found && IsSameBoundarySolution(a.mid, b.mid)) {
                    continue;
                }
                const int m = (ab.first + ab.second) / 2;
                solveNode(m);
                stretches.emplace_back(m, ab.second);
                stretches.emplace_back(ab.first, m);
            }
        }
        // The sections in the order of the boundary's nodes: the first
        // node to reach a section gives its values.
        for (const EdgeStart& e : starts) {
            if (!e.found) {
                continue;
            }
            bool duplicate = false;
            for (const Solution& s : out) {
                // The same section on both sides of a closed support's seam
                // starts two traces, one into each side.
                if (AreOppositeBoundaries(s.code, k)) {
                    continue;
                }
                double m[3];
                for (int c = 0; c < 3; ++c) {
                    m[c] = (s.p1[c] + s.p2[c]) / 2;
                }
                if (IsSameBoundarySolution(m, e.mid)) {
                    duplicate = true;
                    break;
                }
            }
            if (duplicate) {
                continue;
            }
            Solution s;
            edge.FullParameters(e.x, s.x);
            s.x[4] = m_variable ? e.x[3] : 0.0;
            s.code = k;
            m_first->EvaluateRaw(s.x, true, true, s.p1);
            m_second->EvaluateRaw(s.x + 2, true, true, s.p2);
            out.push_back(s);
        }
    }
}

bool KrxRadiusOrChordFillet::Compute() {
    if (m_spine == nullptr) {
        m_spineMode = 0;
        m_useSpine = false;
    }
    ResetResults();
    m_boundarySolutionCount = 0;
    m_boundariesOutOfReach = 0;
    m_clearanceRefusals = 0;
    m_loopsCut = 0;
    const double size = m_chordMode ? m_chord : m_radius;
    // Missing supports, a size or a tolerance that is not a positive
    // number, or a law without its spine or values give no fillet.
    if (m_first == nullptr || m_second == nullptr || !m_firstGrid || !m_secondGrid ||
        (!m_chordMode && !m_radiusMode) || !(m_tolerance > 0.0) || !std::isfinite(m_tolerance) ||
        !(m_domainExtension >= 0.0)) {
        return false;
    }
    if (m_variable ? !LawIsUsable() : (!(size > 0.0) || !std::isfinite(size))) {
        return false;
    }
    SetOffsets(m_variable ? 5 : 4);
    for (KrxFilletStartSurfGrid* g : {m_firstGrid.get(), m_secondGrid.get()}) {
        // A fresh evaluation each time: a law search may have replaced the
        // stored normals by their projections.
        g->SetSpine(nullptr);
        if (m_variable) {
            if (m_chordMode) {
                g->SetVariableChord(m_law, m_chordValues.data());
            } else {
                g->SetVariableRadius(m_law, m_radiusValues.data());
            }
            g->SetSpine(m_spine);
            g->SetSpinePlaneProjection(m_useSpine);
        } else if (m_chordMode) {
            g->SetChord(m_chord);
        } else {
            g->SetRadius(m_radius);
        }
    }
    if (m_variable && !gridSampling) {
        m_spine->BuildProjectors(1.0, true);
    }
    m_firstGrid->SetPartnerAsSecond(m_secondGrid.get());
    m_secondGrid->SetPartnerAsFirst(m_firstGrid.get());
    m_firstGrid->Build();
    m_secondGrid->Build();
    if (m_variable) {
        m_firstGrid->ComputeNodeSpineParameters();
        m_secondGrid->ComputeNodeSpineParameters();
    }
    const int p1Offset = GetFirstRailOffset(), p2Offset = GetSecondRailOffset();

    double b1[8], b2[8];
    KrxFilletSnapperFunc::GetSurfaceFilletBounds(*m_first, b1, b1 + 1, b1 + 2, b1 + 3, b1 + 4, b1 + 5, b1 + 6,
                                                 b1 + 7, m_domainExtension);
    KrxFilletSnapperFunc::GetSurfaceFilletBounds(*m_second, b2, b2 + 1, b2 + 2, b2 + 3, b2 + 4, b2 + 5, b2 + 6,
                                                 b2 + 7, m_domainExtension);
    std::vector<Solution> solutions;
    FindBoundarySolutions(b1, b2, solutions);
    m_boundarySolutionCount = static_cast<int>(solutions.size());

    const double tol = m_tolerance;
    const double diagonal =
        std::min(m_first->ComputeBoundingBox().GetDiagonalLength(), m_second->ComputeBoundingBox().GetDiagonalLength());
    double step;
    int budget;
    ComputeStepAndBudget(diagonal, &step, &budget);
    const double bounds[8] = {b1[0], b1[1], b1[2], b1[3], b2[0], b2[1], b2[2], b2[3]};
    // A trace that comes to a start's point across a closed support's seam
    // (a contact on the same place, but reached on the support's extension
    // past its seam, its parameter about a period away from the start's)
    // does not pass the start: the start leads into the part on the start's
    // side of that seam, which the trace runs by only on the extension. A
    // trace that reaches the place on the seam itself (both supports' seams
    // through one point of the fillet) passes it.
    const bool closedAlong[4] = {ClosedAlong(*m_first, 0), ClosedAlong(*m_first, 1), ClosedAlong(*m_second, 0),
                                 ClosedAlong(*m_second, 1)};
    auto acrossASeam = [&](KrxInterpol& table, double t, const Solution& s) {
        for (int c = 0; c < 4; ++c) {
            if (!closedAlong[c]) {
                continue;
            }
            const double low = bounds[2 * c], high = bounds[2 * c + 1];
            double value = 0.0;
            table.Evaluate(t, c, c + 1, 0, &value);
            if (std::fabs(value - s.x[c]) > 0.5 * (high - low) && (value < low - tol || value > high + tol)) {
                return true;
            }
        }
        return false;
    };
    // A start on a closed support's seam leads into the side of the seam its
    // boundary names. A trace that meets a boundary near it while on the
    // seam's other side (the parameter the start's boundary fixes nearer the
    // opposite boundary) has not run that side: the start keeps its own
    // trace, however close the crossing (the edge of a floor panel crossing
    // the contact just either side of a post's seam: the panel holds the
    // contact on both sides of the seam, and the stretch beyond it is traced
    // from the seam on the post's own face, not on its extension).
    // So has a trace that meets it on that support's extension just past the
    // start's own seam: it lies on the seam's other side there, as near the
    // opposite boundary as the support's period allows (a branch's seam
    // beside the main pipe's, the trace reaching the branch's seam over the
    // branch's extension while it leaves the main pipe through its seam).
    auto onItsSeamsFarSide = [&](double value, const Solution& s) {
        const int opposite = s.code % 2 == 1 ? s.code + 1 : s.code - 1;
        const double own = bounds[s.code - 1];
        if (s.code % 2 == 1 ? value < own - tol : value > own + tol) {
            return true;
        }
        return std::fabs(value - bounds[opposite - 1]) < std::fabs(value - own);
    };
    auto beyondItsSeam = [&](KrxInterpol& table, double t, const Solution& s) {
        const int component = (s.code - 1) / 2;
        if (!closedAlong[component]) {
            return false;
        }
        double value = 0.0;
        table.Evaluate(t, component, component + 1, 0, &value);
        return onItsSeamsFarSide(value, s);
    };

    while (!solutions.empty()) {
        // Start where the other contact lies on its support.
        int start = -1;
        for (size_t j = 0; j < solutions.size(); ++j) {
            const Solution& s = solutions[j];
            const double* uv = s.code <= 4 ? s.x + 2 : s.x;
            const double* b = s.code <= 4 ? b2 : b1;
            if (InsideWidened(uv, b, tol)) {
                start = static_cast<int>(j);
                break;
            }
        }
        if (start < 0) {
            if (solutions.size() < 2) {
                break;
            }
            start = 0;
        }
        Segment* seg = StartSegment();
        KrxInterpol& table = seg->interpol;
        {
            HevKrRefPtr<KrxFilletSnapperFunc> f = KrxFilletSnapperFunc::Create(1);
            f->SetFirstSurface(m_first, !m_firstNegative);
            f->SetSecondSurface(m_second, !m_secondNegative);
            f->SetFirstBounds(b1[0], b1[1], b1[2], b1[3], b1[4], b1[5], b1[6], b1[7]);
            f->SetSecondBounds(b2[0], b2[1], b2[2], b2[3], b2[4], b2[5], b2[6], b2[7]);
            if (m_variable) {
                if (m_chordMode) {
                    f->SetVariableChord(*m_law, m_chordValues.data());
                } else {
                    f->SetVariableRadius(*m_law, m_radiusValues.data());
                }
                f->SetSpine(m_spine, m_spineMode);
                f->SetSpinePlaneProjection(m_useSpine);
            } else if (m_chordMode) {
                f->SetChord(m_chord);
            } else {
                f->SetRadius(m_radius);
            }
            f->CreateSnappingSolver(false);
            f->SetTolerance(tol);
            auto* section = dynamic_cast<KrxRadiusOrChordFunc*>(f.Get());
            if (section != nullptr) {
                section->SetClearanceTolerance(std::isnan(m_clearanceTolerance) ? tol : m_clearanceTolerance);
            }
            TraceCurrentSegment(*f, step, solutions[static_cast<size_t>(start)].x, budget);
            if (section != nullptr) {
                m_clearanceRefusals += section->GetClearanceRefusalCount();
            }
        }
        CutReturnsFromBeyondClosedExtensions(table, b1, b2, closedAlong);
        // Where a support curves tighter than the ball on its side, the
        // centre path loops; no ball inside the loop is clear of that
        // support, so the trace can leave the loop out at its crossing.
        if (m_cutLoops) {
            m_loopsCut +=
                CutTraceLoops(table, p1Offset, p2Offset, GetCenterOffset(), tol, nullptr, &seg->cuts, m_fanLoops);
            if (m_fanLoops && !seg->cuts.empty()) {
                FanLoopBridges(table, seg->cuts, m_first, m_second, p1Offset, p2Offset, GetCenterOffset(), tol);
            }
        }
        std::vector<bool> removed(solutions.size(), false);
        bool anyRemoved = false;
        if (table.GetCount() > 1) {
            // Crossings of the supports' boundaries.
            std::vector<double> crossings;
            for (int b = 1; b <= 8; ++b) {
                crossings.clear();
                table.FindValueCrossings(bounds[b - 1], (b - 1) / 2, crossings);
                const bool onFirst = b <= 4;
                const int other = (b <= 2 || (b >= 5 && b <= 6)) ? ((b - 1) / 2) + 1 : ((b - 1) / 2) - 1;
                const double* rb = onFirst ? b1 : b2;
                const double lo = (b == 1 || b == 2 || b == 5 || b == 6) ? rb[2] : rb[0];
                const double hi = (b == 1 || b == 2 || b == 5 || b == 6) ? rb[3] : rb[1];
                for (auto it = crossings.rbegin(); it != crossings.rend(); ++it) {
                    const double t = *it;
                    double o;
                    table.Evaluate(t, other, other + 1, 0, &o);
                    if (!(o > lo - tol && o < hi + tol)) {
                        continue;
                    }
                    seg->codes.push_back(b - 1);
                    seg->parameters.push_back(t);
                    double p1[3], p2[3], w = 0.0;
                    table.Evaluate(t, p1Offset, p1Offset + 3, 0, p1);
                    table.Evaluate(t, p2Offset, p2Offset + 3, 0, p2);
                    if (m_variable) {
                        table.Evaluate(t, 4, 5, 0, &w);
                    }
                    for (size_t j = 0; j < solutions.size(); ++j) {
                        const Solution& s = solutions[j];
                        // Reaching a closed support's seam from one side
                        // leaves the start on its other side to its own
                        // trace.
                        if (AreOppositeBoundaries(s.code, b) || acrossASeam(table, t, s) ||
                            beyondItsSeam(table, t, s)) {
                            continue;
                        }
                        const double rho = std::min(1.0, 0.01 * Vec3SquaredDistance(s.p1, s.p2));
                        if (Vec3SquaredDistance(p1, s.p1) <= rho && Vec3SquaredDistance(p2, s.p2) <= rho &&
                            (!m_variable || std::fabs(s.x[4] - w) <= 1.0)) {
                            removed[j] = true;
                        }
                    }
                }
            }
            // Passes through the remaining solutions.
            for (size_t jj = solutions.size(); jj-- > 0;) {
                if (removed[jj]) {
                    continue;
                }
                const Solution& s = solutions[jj];
                const bool firstRail = s.code <= 4;
                const double* own = firstRail ? s.p1 : s.p2;
                const double* other = firstRail ? s.p2 : s.p1;
                double t = 0.0, delta = 0.0;
                const int ownOffset = firstRail ? p1Offset : p2Offset;
                if (!table.FindParameterOfValues(ownOffset, ownOffset + 3, own, t, delta, -1)) {
                    continue;
                }
                if (m_variable) {
                    double w = 0.0;
                    table.Evaluate(t, 4, 5, 0, &w);
                    delta = (std::fabs(w - s.x[4]) + delta) / 2;
                }
                const double tau = std::min(1.0, 0.1 * std::sqrt(Vec3SquaredDistance(s.p1, s.p2)));
                // On a closed support the trace passes the start's point on
                // the far side of the seam: there the parameter the start's
                // boundary fixes lies nearer the opposite boundary.
                {
                    const int component = (s.code - 1) / 2;
                    const int opposite = s.code % 2 == 1 ? s.code + 1 : s.code - 1;
                    double value = 0.0;
                    table.Evaluate(t, component, component + 1, 0, &value);
                    if (std::fabs(value - bounds[opposite - 1]) < std::fabs(value - bounds[s.code - 1])) {
                        continue;
                    }
                }
                if (!(delta < tau) || !(t > table.GetStartParameter() - 0.1) ||
                    !(t < table.GetEndParameter() + 0.1) || acrossASeam(table, t, s)) {
                    continue;
                }
                double q[3];
                const int otherOffset = firstRail ? p2Offset : p1Offset;
                table.Evaluate(t, otherOffset, otherOffset + 3, 0, q);
                if (std::sqrt(Vec3SquaredDistance(q, other)) < tau) {
                    seg->codes.push_back(s.code - 1);
                    seg->parameters.push_back(t);
                    removed[jj] = true;
                }
            }
            // Sort the crossings and collapse repeats of one boundary.
            SortAndShiftCrossings(*seg);
        }
        for (bool r : removed) {
            anyRemoved = anyRemoved || r;
        }
        if (!anyRemoved) {
            removed[static_cast<size_t>(start)] = true;
        }
        std::vector<Solution> remaining;
        for (size_t j = 0; j < solutions.size(); ++j) {
            if (!removed[j]) {
                remaining.push_back(solutions[j]);
            }
        }
        solutions.swap(remaining);
        // A segment that explained no solution is dropped; along a law on
        // an open spine, so is one that does not follow the spine.
        if (!anyRemoved) {
            RemoveLastSegment();
        } else if (m_option && m_spineMode != 0 && m_variable && !m_spine->IsClosed() && !FollowsSpine(table)) {
            RemoveLastSegment();
        }
    }
    return GetSegmentCount() > 0;
}

bool KrxRadiusOrChordFillet::LawIsUsable() const {
    if (m_spine == nullptr || m_law == nullptr) {
        return false;
    }
    const std::vector<double>& values = m_chordMode ? m_chordValues : m_radiusValues;
    if (static_cast<int>(values.size()) < m_law->GetWeightCount() || values.empty()) {
        return false;
    }
    for (double v : values) {
        if (!(v > 0.0) || !std::isfinite(v)) {
            return false;
        }
    }
    const double L = m_spine->GetEndParameter();
    return L > 0.0 && std::isfinite(L);
}

bool KrxRadiusOrChordFillet::FollowsSpine(KrxInterpol& table) {
    const double L = m_spine->GetEndParameter();
    const double t0 = table.GetStartParameter(), t1 = table.GetEndParameter();
    double w0 = 0.0, w1 = 0.0;
    table.Evaluate(t0, 4, 5, 0, &w0);
    table.Evaluate(t1, 4, 5, 0, &w1);
    if ((w0 < 0.0 && w1 < 0.0) || (w0 > L && w1 > L)) {
        return false;
    }
    const int p1Offset = GetFirstRailOffset(), p2Offset = GetSecondRailOffset();
    for (int i = 0; i < 3; ++i) {
        const double t = t0 + (0.3 + 0.2 * i) * (t1 - t0);
        double w = 0.0, p1[3], p2[3], M[3];
        table.Evaluate(t, 4, 5, 0, &w);
        table.Evaluate(t, p1Offset, p1Offset + 3, 0, p1);
        table.Evaluate(t, p2Offset, p2Offset + 3, 0, p2);
        for (int c = 0; c < 3; ++c) {
            M[c] = (p1[c] + p2[c]) / 2;
        }
        double wp = m_firstGrid->GetSpineParameterOfPoint(M);
        double S[3], Sp[3];
        m_spine->EvaluateSided(w, 1, S);
        m_spine->EvaluateSided(wp, 1, Sp);
        const double D = std::sqrt(Vec3SquaredDistance(M, S));
        const double Dp = std::sqrt(Vec3SquaredDistance(M, Sp));
        if (w < 0.0 && wp > L / 2) {
            w += L;
        } else if (wp < 0.0 && w > L / 2) {
            wp += L;
        } else if (w > L && wp < L / 2) {
            w -= L;
        } else if (wp > L && w < L / 2) {
            wp -= L;
        }
        if (std::fabs(w - wp) < 0.01 * L && std::fabs(D - Dp) < 0.01 * L) {
            return true;
        }
    }
    return false;
}

void KrxRadiusOrChordFillet::EvaluateFirstContact(double t, double* uv, double* d1, double* d2) {
    ReadComponents(t, 0, 2, uv, d1, d2);
}
void KrxRadiusOrChordFillet::EvaluateSecondContact(double t, double* uv, double* d1, double* d2) {
    ReadComponents(t, 2, 2, uv, d1, d2);
}
void KrxRadiusOrChordFillet::EvaluateFirstRail(double t, double* p, double* d1, double* d2) {
    ReadComponents(t, GetFirstRailOffset(), 3, p, d1, d2);
}
void KrxRadiusOrChordFillet::EvaluateSecondRail(double t, double* p, double* d1, double* d2) {
    ReadComponents(t, GetSecondRailOffset(), 3, p, d1, d2);
}
void KrxRadiusOrChordFillet::EvaluateCenter(double t, double* c, double* d1) {
    ReadComponents(t, GetCenterOffset(), 3, c, d1, nullptr);
}

double KrxRadiusOrChordFillet::GetChord(double t) {
    if (m_chordMode) {
        if (!m_variable) {
            return m_chord;
        }
        double c = -1.0;
        if (!EvaluateComponents(t, 14, 1, 0, &c)) {
            return -1.0;
        }
        return c;
    }
    return DistanceBetweenRails(t);
}

double KrxRadiusOrChordFillet::GetRadius(double t) {
    if (m_radiusMode && !m_variable) {
        return m_radius;
    }
    double r = -1.0;
    const int component = m_radiusMode ? 14 : (m_variable ? 15 : 13);
    if (!EvaluateComponents(t, component, 1, 0, &r)) {
        return -1.0;
    }
    return r;
}

double KrxRadiusOrChordFillet::GetSpineParameter(double t) {
    double w = 0.0;
    if (m_variable) {
        EvaluateComponents(t, 4, 1, 0, &w);
    }
    return w;
}

bool KrxRadiusOrChordFillet::FindSpineParameter(double w, double* t) {
    // Only sizes along a law have a law parameter.
    Segment* s = CurrentSegmentData();
    if (!m_variable || s == nullptr || s->interpol.GetCount() < 2) {
        return false;
    }
    KrxInterpol& table = s->interpol;
    double w0 = 0.0, w1 = 0.0;
    table.Evaluate(table.GetStartParameter(), 4, 5, 0, &w0);
    table.Evaluate(table.GetEndParameter(), 4, 5, 0, &w1);
    if (w < std::min(w0, w1) || w > std::max(w0, w1)) {
        return false;
    }
    double residual = 0.0;
    if (!table.FindParameterOfValues(4, 5, &w, *t, residual, -1)) {
        return false;
    }
    return residual < 0.001;
}

