#include "kernel/fillets/KrxRadiusOrChordFillet.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "kernel/fillets/KrxFilletStartGrid.h"
#include "kernel/fillets/KrxRadiusOrChordEdgeFunc.h"
#include "kernel/fillets/KrxRadiusOrChordFunc.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

double SquaredDistance(const double* a, const double* b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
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

void KrxRadiusOrChordFillet::FindBoundarySolutions(const double* b1, const double* b2,
                                                   std::vector<Solution>& out) {
    const double tol = m_tolerance;
    KrxRadiusOrChordEdgeFunc edge(3);
    edge.SetFirstSurface(m_first, !m_firstNegative);
    edge.SetSecondSurface(m_second, !m_secondNegative);
    edge.SetFirstDomain(b1[4], b1[5], b1[6], b1[7]);
    edge.SetSecondDomain(b2[4], b2[5], b2[6], b2[7]);
    if (m_chordMode) {
        edge.SetChord(m_chord);
    } else {
        edge.SetRadius(m_radius);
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
        KrxFilletStartSurfGrid* own = onFirst ? m_firstGrid.get() : m_secondGrid.get();
        KrxFilletStartSurfGrid* searched = onFirst ? m_secondGrid.get() : m_firstGrid.get();
        const int nu = own->GetRowCount(), nv = own->GetColumnCount();
        const int samples = fixedU ? nv : nu;
        for (int i = 0; i < samples; ++i) {
            int row = 0, column = 0;
            switch (local) {
                case 0: row = 0, column = i; break;
                case 1: row = nu - 1, column = i; break;
                case 2: row = i, column = 0; break;
                default: row = i, column = nv - 1; break;
            }
            double x[3];
            if (!searched->FindEdgeStart(row, column, fixedU, x)) {
                continue;
            }
            edge.iterationCounter = 0;
            if (edge.Solve(x) != 1) {
                continue;
            }
            const double free = onFirst ? x[0] : x[2];
            if (!(free > low - tol && free < high + tol)) {
                continue;
            }
            const double* mid = edge.GetContactMidPoint();
            bool duplicate = false;
            for (const Solution& s : out) {
                double m[3];
                for (int c = 0; c < 3; ++c) {
                    m[c] = (s.p1[c] + s.p2[c]) / 2;
                }
                if (SquaredDistance(m, mid) < 1e-6) {
                    duplicate = true;
                    break;
                }
            }
            if (duplicate) {
                continue;
            }
            Solution s;
            edge.FullParameters(x, s.x);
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
    const double size = m_chordMode ? m_chord : m_radius;
    // Laws along a spine are not traced here; missing supports, a size or
    // a tolerance that is not a positive number give no fillet.
    if (m_variable || m_first == nullptr || m_second == nullptr || !m_firstGrid || !m_secondGrid ||
        (!m_chordMode && !m_radiusMode) || !(size > 0.0) || !std::isfinite(size) || !(m_tolerance > 0.0) ||
        !std::isfinite(m_tolerance) || !(m_domainExtension >= 0.0)) {
        return false;
    }
    SetOffsets(4);
    for (KrxFilletStartSurfGrid* g : {m_firstGrid.get(), m_secondGrid.get()}) {
        if (m_chordMode) {
            g->SetChord(m_chord);
        } else {
            g->SetRadius(m_radius);
        }
    }
    m_firstGrid->SetPartnerAsSecond(m_secondGrid.get());
    m_secondGrid->SetPartnerAsFirst(m_firstGrid.get());
    m_firstGrid->Build();
    m_secondGrid->Build();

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

    while (!solutions.empty()) {
        // Start where the other contact lies on its support.
        int start = -1;
        for (size_t j = 0; j < solutions.size(); ++j) {
            const Solution& s = solutions[j];
            const double* uv = s.code <= 4 ? s.x + 2 : s.x;
            const double* b = s.code <= 4 ? b2 : b1;
            if (uv[0] >= b[0] - tol && uv[0] <= b[1] + tol && uv[1] >= b[2] - tol && uv[1] <= b[3] + tol) {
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
        AddSegment();
        Segment* seg = CurrentSegmentData();
        seg->codes.clear();
        seg->parameters.clear();
        KrxInterpol& table = seg->interpol;
        table.Clear();
        {
            HevKrRefPtr<KrxFilletSnapperFunc> f = KrxFilletSnapperFunc::Create(1);
            f->SetFirstSurface(m_first, !m_firstNegative);
            f->SetSecondSurface(m_second, !m_secondNegative);
            f->SetFirstBounds(b1[0], b1[1], b1[2], b1[3], b1[4], b1[5], b1[6], b1[7]);
            f->SetSecondBounds(b2[0], b2[1], b2[2], b2[3], b2[4], b2[5], b2[6], b2[7]);
            if (m_chordMode) {
                f->SetChord(m_chord);
            } else {
                f->SetRadius(m_radius);
            }
            f->CreateSnappingSolver(false);
            f->SetTolerance(tol);
            try {
                table.TraceFunction(*f, step, solutions[static_cast<size_t>(start)].x, budget, 10);
            } catch (...) {
                // A degenerate section ends the computation; the caller gets
                // the exception, and no half-traced segment is left behind.
                RemoveLastSegment();
                throw;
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
                    double p1[3], p2[3];
                    table.Evaluate(t, 4, 7, 0, p1);
                    table.Evaluate(t, 7, 10, 0, p2);
                    for (size_t j = 0; j < solutions.size(); ++j) {
                        const Solution& s = solutions[j];
                        const double rho = std::min(1.0, 0.01 * SquaredDistance(s.p1, s.p2));
                        if (SquaredDistance(p1, s.p1) <= rho && SquaredDistance(p2, s.p2) <= rho) {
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
                if (!table.FindParameterOfValues(firstRail ? 4 : 7, firstRail ? 7 : 10, own, t, delta, -1)) {
                    continue;
                }
                const double tau = std::min(1.0, 0.1 * std::sqrt(SquaredDistance(s.p1, s.p2)));
                if (!(delta < tau) || !(t > table.GetStartParameter() - 0.1) ||
                    !(t < table.GetEndParameter() + 0.1)) {
                    continue;
                }
                double q[3];
                table.Evaluate(t, firstRail ? 7 : 4, firstRail ? 10 : 7, 0, q);
                if (std::sqrt(SquaredDistance(q, other)) < tau) {
                    seg->codes.push_back(s.code - 1);
                    seg->parameters.push_back(t);
                    removed[jj] = true;
                }
            }
            // Sort the crossings and collapse repeats of one boundary.
            if (seg->parameters.size() > 1) {
                std::vector<size_t> order(seg->parameters.size());
                std::iota(order.begin(), order.end(), 0);
                std::stable_sort(order.begin(), order.end(),
                                 [&](size_t a, size_t b) { return seg->parameters[a] < seg->parameters[b]; });
                std::vector<int> codes;
                std::vector<double> params;
                for (size_t i : order) {
                    if (!params.empty() && seg->parameters[i] - params.back() <= 1e-4 && seg->codes[i] == codes.back()) {
                        continue;
                    }
                    codes.push_back(seg->codes[i]);
                    params.push_back(seg->parameters[i]);
                }
                seg->codes = codes;
                seg->parameters = params;
            }
            if (!seg->parameters.empty()) {
                const double shift = -seg->parameters.front();
                table.ShiftParameters(shift);
                for (double& p : seg->parameters) {
                    p += shift;
                }
            }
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
        // A segment that explained no solution is dropped.
        if (!anyRemoved) {
            RemoveLastSegment();
        }
    }
    return GetSegmentCount() > 0;
}

bool KrxRadiusOrChordFillet::FindSegmentJunction(int a, int b, int* side, unsigned char* atEnd, double* p) {
    return FindJunction(a, b, GetFirstRailOffset(), side, atEnd, p);
}

void KrxRadiusOrChordFillet::Read(double t, int first, int n, double* v, double* d1, double* d2) {
    if (v != nullptr) {
        EvaluateComponents(t, first, n, 0, v);
    }
    if (d1 != nullptr) {
        EvaluateComponents(t, first, n, 1, d1);
    }
    if (d2 != nullptr) {
        EvaluateComponents(t, first, n, 2, d2);
    }
}

void KrxRadiusOrChordFillet::GetDomain(double* first, double* last) {
    Segment* s = CurrentSegmentData();
    if (s == nullptr || s->interpol.GetCount() == 0) {
        return;
    }
    *first = s->interpol.GetStartParameter();
    *last = s->interpol.GetEndParameter();
}

void KrxRadiusOrChordFillet::EvaluateFirstContact(double t, double* uv, double* d1, double* d2) {
    Read(t, 0, 2, uv, d1, d2);
}
void KrxRadiusOrChordFillet::EvaluateSecondContact(double t, double* uv, double* d1, double* d2) {
    Read(t, 2, 2, uv, d1, d2);
}
void KrxRadiusOrChordFillet::EvaluateFirstRail(double t, double* p, double* d1, double* d2) {
    Read(t, GetFirstRailOffset(), 3, p, d1, d2);
}
void KrxRadiusOrChordFillet::EvaluateSecondRail(double t, double* p, double* d1, double* d2) {
    Read(t, GetSecondRailOffset(), 3, p, d1, d2);
}
void KrxRadiusOrChordFillet::EvaluateCenter(double t, double* c, double* d1) {
    Read(t, GetCenterOffset(), 3, c, d1, nullptr);
}

double KrxRadiusOrChordFillet::GetChord(double t) {
    if (m_chordMode) {
        return m_chord;
    }
    double p1[3] = {0, 0, 0}, p2[3] = {0, 0, 0};
    EvaluateFirstRail(t, p1, nullptr, nullptr);
    EvaluateSecondRail(t, p2, nullptr, nullptr);
    return std::sqrt(SquaredDistance(p1, p2));
}

double KrxRadiusOrChordFillet::GetRadius(double t) {
    if (m_radiusMode) {
        return m_radius;
    }
    double r = -1.0;
    if (!EvaluateComponents(t, 13, 1, 0, &r)) {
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

bool KrxRadiusOrChordFillet::FindSpineParameter(double /*w*/, double* /*t*/) {
    // Only sizes along a law have a law parameter.
    return false;
}

int KrxRadiusOrChordFillet::GetBoundaryCrossingCount() {
    Segment* s = CurrentSegmentData();
    return s == nullptr ? 0 : static_cast<int>(s->codes.size());
}

void KrxRadiusOrChordFillet::GetBoundaryCrossing(int index, int* code, double* parameter) {
    Segment* s = CurrentSegmentData();
    if (s == nullptr || index < 0 || index >= static_cast<int>(s->codes.size())) {
        return;
    }
    *code = s->codes[static_cast<size_t>(index)];
    *parameter = s->parameters[static_cast<size_t>(index)];
}

bool KrxRadiusOrChordFillet::GetResultCurves(std::vector<int>& codes, std::vector<double>& parameters,
                                             std::vector<int>& loopSigns, std::vector<double>& loopPairs) {
    Segment* s = CurrentSegmentData();
    if (s == nullptr) {
        return false;
    }
    return s->interpol.FindContactCurveEvents(GetFirstRailOffset(), GetSecondRailOffset(), codes, parameters,
                                              loopSigns, loopPairs);
}
