/*
 * Removes self-crossing loops from a sampled trace by rewriting its table in place. Each round
 * samples the table densely, looks for stretches where the two rails' tangents oppose each other,
 * and brackets each one with the closest pair of centre-polygon legs before and after it. That
 * polygon estimate is refined by a solver on the curve itself, then tested against the tolerance.
 * An accepted crossing rebuilds the whole table, which outdates the samples and row indices, so a
 * round makes at most one cut and the next starts afresh. The list of joining spans carries over
 * between rounds and is kept in the current table's parameters.
 */
#include "kernel/fillets/KrxTraceLoops.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "framework/HevKrException.h"
#include "kernel/fitting/KrxInterpol.h"
#include "kernel/queries/KrxDistanceSolvers.h"

namespace {

double Dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double Distance3(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

struct Sample {
    double t;
    double c[3];
    double dot;  // the rails' tangents dotted
};

}  // namespace

int CutTraceLoops(KrxInterpol& table, int firstRail, int secondRail, int centre, double tolerance,
                  std::vector<double>* cuts, std::vector<double>* joins, bool keepDerivatives) {
    // Both lists are emptied before the arguments are checked, so a caller that gets 0 back never
    // reads stale entries.
    if (cuts != nullptr) {
        cuts->clear();
    }
    if (joins != nullptr) {
        joins->clear();
    }
    const int dim = table.GetDimension();
    // The tolerance test is written negated so that NaN is refused too. Nothing has touched the
    // table at this point.
    if (table.GetCount() < 3 || !table.HasSecondDerivatives() || firstRail < 0 || secondRail < 0 || centre < 0 ||
        firstRail + 3 > dim || secondRail + 3 > dim || centre + 3 > dim || !(tolerance > 0.0)) {
        return 0;
    }
    int cut = 0;
    // The joining spans of the cuts made so far: a contact at rest there.
    std::vector<double> bridges;
    // Each cut changes the table; look again from the start until no loop
    // is left (a trace holds few).
    for (int round = 0; round < 16; ++round) {
        const int count = table.GetCount();
        // Dense samples: eight per span, the rails' tangents and the centre.
        constexpr int kPerSpan = 8;
        std::vector<Sample> samples;
        samples.reserve(static_cast<size_t>((count - 1) * kPerSpan + 1));
        for (int k = 0; k + 1 < count; ++k) {
            const double t0 = table.GetParameter(k), t1 = table.GetParameter(k + 1);
            // Each span leaves its end to the next span's m = 0, so no knot is sampled twice; only
            // the last span takes a ninth sample. A table of 3 rows gives 8 + 9 = 17 samples.
            for (int m = 0; m < kPerSpan + (k + 2 == count ? 1 : 0); ++m) {
                Sample s;
                s.t = t0 + (t1 - t0) * m / kPerSpan;
                double d1[3], d2[3];
                table.Evaluate(s.t, centre, centre + 3, 0, s.c);
                table.Evaluate(s.t, firstRail, firstRail + 3, 1, d1);
                table.Evaluate(s.t, secondRail, secondRail + 3, 1, d2);
                // Only the sign matters later. A rail at rest gives 0, which does not count as
                // reversed because the test is strict.
                s.dot = Dot3(d1, d2);
                samples.push_back(s);
            }
        }
        const int n = static_cast<int>(samples.size());
        bool changed = false;
        // Bridges are stored flat as start, end, start, end. Without this exclusion, a contact's
        // jump across a joining span could be taken for a new reversed stretch.
        auto inBridge = [&](double t) {
            for (size_t b = 0; b + 1 < bridges.size(); b += 2) {
                if (t >= bridges[b] - 1e-12 && t <= bridges[b + 1] + 1e-12) {
                    return true;
                }
            }
            return false;
        };
        for (int i = 0; i < n && !changed; ++i) {
            if (!(samples[static_cast<size_t>(i)].dot < 0.0) || inBridge(samples[static_cast<size_t>(i)].t)) {
                continue;
            }
            // A reversed stretch [i, j).
            int j = i;
            while (j < n && samples[static_cast<size_t>(j)].dot < 0.0 && !inBridge(samples[static_cast<size_t>(j)].t)) {
                ++j;
            }
            // The two passes of the centre: the nearest pair of polygon legs,
            // one before the stretch and one after it, within a window of a
            // few times the stretch on either side.
            const int width = std::max(2 * (j - i), 2 * kPerSpan);
            const int lo = std::max(0, i - width), hi = std::min(n - 1, j + width);
            double best = 1e300, bestA = 0.0, bestB = 0.0;
            int bestI = -1, bestJ = -1;
            for (int a = lo; a < i; ++a) {
                for (int b = j - 1; b < hi; ++b) {
                    // Neighbouring legs share a sample point, so their distance of zero would beat
                    // any real crossing.
                    if (b <= a + 1) {
                        continue;
                    }
                    double fa, fb;
                    const auto point = [&](int k) {
                        const double* c = samples[static_cast<size_t>(k)].c;
                        return Krx3DPoint(c[0], c[1], c[2]);
                    };
                    const double d = ChordPairDistance(point(a), point(a + 1), point(b), point(b + 1), fa, fb);
                    if (d < best) {
                        best = d;
                        bestI = a;
                        bestJ = b;
                        bestA = fa;
                        bestB = fb;
                    }
                }
            }
            // No pair exists when the stretch touches either end of the trace. The gate is ten
            // times wider than the tolerance because chords only approximate the path; the strict
            // test follows after refinement.
            if (bestI < 0 || !(best < 10.0 * tolerance)) {
                // Sample j ended the stretch, so it is already known not to start one, and the
                // loop's own increment may pass over it.
                i = j;
                continue;
            }
            auto at = [&](int k, double f) {
                return samples[static_cast<size_t>(k)].t +
                       f * (samples[static_cast<size_t>(k + 1)].t - samples[static_cast<size_t>(k)].t);
            };
            double x[2] = {at(bestI, bestA), at(bestJ, bestB)};
            try {
                KrxInterpol32Func crossing(&table, centre);
                // The solver works on a copy, so x still holds the polygon's estimate if it throws
                // or its result is refused.
                double y[2] = {x[0], x[1]};
                crossing.Solve(y);
                // The strict order matters: y[0] == y[1] would have zero distance and pass the
                // comparison below without being a crossing.
                if (std::isfinite(y[0]) && std::isfinite(y[1]) && y[0] < y[1] && y[0] >= table.GetStartParameter() &&
                    y[1] <= table.GetEndParameter()) {
                    double c0[3], c1[3], e0[3], e1[3];
                    table.Evaluate(x[0], centre, centre + 3, 0, e0);
                    table.Evaluate(x[1], centre, centre + 3, 0, e1);
                    table.Evaluate(y[0], centre, centre + 3, 0, c0);
                    table.Evaluate(y[1], centre, centre + 3, 0, c1);
                    if (Distance3(c0, c1) <= Distance3(e0, e1)) {
                        x[0] = y[0];
                        x[1] = y[1];
                    }
                }
            } catch (const HevKrException&) {
                // Keep the polygon's crossing.
            }
            double c0[3], c1[3];
            table.Evaluate(x[0], centre, centre + 3, 0, c0);
            table.Evaluate(x[1], centre, centre + 3, 0, c1);
            if (!(Distance3(c0, c1) <= tolerance) || !(x[1] > x[0])) {
                i = j;
                continue;
            }
            // The sections of the two passes, and the samples outside them.
            const int rowLength = table.GetRowLength();
            std::vector<double> first(static_cast<size_t>(rowLength), 0.0), second(first);
            // The values of both passes, at rest: the centre turns its corner
            // at the crossing and the jumping contact moves from one place to
            // the other on a span of its own without the centre running on
            // (a span whose ends moved would fold back on itself).
            table.Evaluate(x[0], 0, dim, 0, first.data());
            table.Evaluate(x[1], 0, dim, 0, second.data());
            if (keepDerivatives) {
                for (int order : {1, 2}) {
                    // A row holds the values, then the first and then the second derivatives, in
                    // blocks of dim, hence the offset order * dim.
                    table.Evaluate(x[0], 0, dim, order, first.data() + order * dim);
                    table.Evaluate(x[1], 0, dim, order, second.data() + order * dim);
                }
            }
            double jump = 0.0;
            for (int rail : {firstRail, secondRail}) {
                jump = std::max(jump, Distance3(first.data() + rail, second.data() + rail));
            }
            const double span = std::max(jump, Distance3(c0, c1));
            // A zero span would put two rows at the same parameter.
            if (!(span > 0.0)) {
                i = j;
                continue;
            }
            std::vector<double> parameters;
            std::vector<double> rows;
            int before = 0;
            for (int k = 0; k < count; ++k) {
                const double t = table.GetParameter(k);
                // A row within 1e-12 of a pass is dropped, since the pass's own section takes its
                // place.
                if (t < x[0] - 1e-12) {
                    ++before;
                }
            }
            for (int k = 0; k < before; ++k) {
                parameters.push_back(table.GetParameter(k));
                rows.insert(rows.end(), table.GetRow(k), table.GetRow(k) + rowLength);
            }
            parameters.push_back(x[0]);
            rows.insert(rows.end(), first.begin(), first.end());
            // With x = {4, 7} and span 0.5 the shift is 2.5: the second pass lands at 4.5 and a
            // row at 7.2 moves to 4.7, still 0.2 behind it. A span longer than the piece removed
            // makes the shift negative, and later rows move up.
            const double shift = x[1] - x[0] - span;
            parameters.push_back(x[0] + span);
            rows.insert(rows.end(), second.begin(), second.end());
            int after = count;
            for (int k = 0; k < count; ++k) {
                if (table.GetParameter(k) > x[1] + 1e-12) {
                    after = k;
                    break;
                }
            }
            for (int k = after; k < count; ++k) {
                parameters.push_back(table.GetParameter(k) - shift);
                rows.insert(rows.end(), table.GetRow(k), table.GetRow(k) + rowLength);
            }
            // Spans that were accepted short of the tolerance keep that mark
            // where they are kept.
            const int removed = after - before;  // samples dropped
            std::vector<int> inaccurate;
            for (int s : table.GetInaccurateSpans()) {
                if (s < before) {
                    inaccurate.push_back(s);
                } else if (s >= after) {
                    // Two new rows replace the removed ones. With before = 5 and after = 9, old
                    // row 9 becomes row 7, so span 10 becomes 10 - 4 + 2 = 8.
                    inaccurate.push_back(s - removed + 2);
                }
            }
            // Parameters, rows and marks must all have been copied out by now.
            table.Clear();
            for (size_t k = 0; k < parameters.size(); ++k) {
                table.AppendRow(parameters[k], rows.data() + k * static_cast<size_t>(rowLength), false, false);
            }
            for (int s : inaccurate) {
                table.AddInaccurateSpan(s);
            }
            // Earlier bridges are shifted before the new one is added: its end, x[0] + span, may
            // exceed x[1] and would be moved wrongly.
            for (double& b : bridges) {
                if (b > x[1]) {
                    b -= shift;
                }
            }
            bridges.insert(bridges.end(), {x[0], x[0] + span});
            if (cuts != nullptr) {
                // These parameters refer to the table as this round found it, with the shifts of
                // earlier cuts already applied.
                cuts->insert(cuts->end(), {x[0], x[1], shift});
            }
            ++cut;
            changed = true;
        }
        if (!changed) {
            break;
        }
    }
    if (joins != nullptr) {
        std::vector<std::pair<double, double>> spans;
        for (size_t b = 0; b + 1 < bridges.size(); b += 2) {
            spans.emplace_back(bridges[b], bridges[b + 1]);
        }
        // Bridges are held in the order of cutting, which need not be their order along the table.
        std::sort(spans.begin(), spans.end());
        for (const auto& span : spans) {
            joins->insert(joins->end(), {span.first, span.second});
        }
    }
    return cut;
}
