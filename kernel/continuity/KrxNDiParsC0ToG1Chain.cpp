// The chain runs: which pairs of a surface chain get which pair operation.
// The pairwise strategy treats every common edge as a pair; the joined-groups
// strategy joins runs of consecutive surfaces into one surface, improves it
// across its inner lines and splits it back at the same places. Both run on
// surfaces given by pointer or held by value; the two storages differ only
// in how a split-off part takes its place in the chain.
#include "kernel/continuity/KrxNDiParsC0ToG1.h"
#include "kernel/primitives/KrxFinite.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <set>

namespace {

// Surfaces given by pointer: each element holds one reference; a split-off
// part takes the element's place and the replaced surface is released.
struct PointerChain {
    std::vector<KrxNurbsDiPar*>& surfaces;
    int Size() const { return static_cast<int>(surfaces.size()); }
    KrxNurbsDiPar& At(int i) { return *surfaces[static_cast<std::size_t>(i)]; }
    void Replace(int i, HevKrRefPtr<KrxNurbsDiPar>& piece) {
        KrxNurbsDiPar*& slot = surfaces[static_cast<std::size_t>(i)];
        KrxNurbsDiPar* old = slot;
        slot = piece.Detach();
        old->Release();
    }
};

// Surfaces held by value: a split-off part is copied into the element.
struct ValueChain {
    std::vector<KrxNurbsDiPar>& surfaces;
    int Size() const { return static_cast<int>(surfaces.size()); }
    KrxNurbsDiPar& At(int i) { return surfaces[static_cast<std::size_t>(i)]; }
    void Replace(int i, HevKrRefPtr<KrxNurbsDiPar>& piece) { At(i).CopyFrom(*piece); }
};

// A chain member: three-dimensional, finite, open along U (a surface closed
// along U has no separate start and end rows to meet its neighbours with).
bool IsUsable(const KrxNurbsDiPar& s) {
    if (s.GetDimension() != 3 || s.GetNumberOfControlPointsU() < 2 || s.GetNumberOfControlPointsV() < 2 ||
        s.GetKnotVectorU().IsPeriodic()) {
        return false;
    }
    const Krx3AxesArray& net = s.GetControlArray();
    const double ends[4] = {s.GetStartU(), s.GetEndU(), s.GetStartV(), s.GetEndV()};
    return net.GetData() != nullptr && KrxAllFinite(net.GetData(), net.GetCount()) && KrxAllFinite(ends, 4);
}

// A chain the runs can work on: no null entry, no surface twice (a split
// would release a surface still in use), every surface usable, and all
// closed along V or none.
bool IsWorkableChain(const std::vector<KrxNurbsDiPar*>& surfaces) {
    std::set<const KrxNurbsDiPar*> seen;
    for (const KrxNurbsDiPar* s : surfaces) {
        if (s == nullptr || !seen.insert(s).second || !IsUsable(*s) ||
            s->GetKnotVectorV().IsPeriodic() != surfaces.front()->GetKnotVectorV().IsPeriodic()) {
            return false;
        }
    }
    return true;
}

bool IsWorkableChain(const std::vector<KrxNurbsDiPar>& surfaces) {
    return std::all_of(surfaces.begin(), surfaces.end(), [&](const KrxNurbsDiPar& s) {
        return IsUsable(s) && s.GetKnotVectorV().IsPeriodic() == surfaces.front().GetKnotVectorV().IsPeriodic();
    });
}

int FlagAt(const std::vector<int>& flags, int i) {
    return i < static_cast<int>(flags.size()) ? flags[static_cast<std::size_t>(i)] : -1;
}

}  // namespace

struct KrxNDiParsChainRuns {
    // Option of pair i: the caller's entry, else 1.
    static int OptionAt(const std::vector<int>* options, int i) {
        return (options != nullptr && i < static_cast<int>(options->size())) ? (*options)[static_cast<std::size_t>(i)]
                                                                            : 1;
    }

    static void ShowProblem(KrxNDiParsC0ToG1& self, int flag, double angle, const Krx3DPoint& at) {
        if (flag > 0 && angle > self.targetTolerance && self.showProblems) {
            at.ShowTmpNumber(angle, 1, 2, 4, nullptr, 5.0);
        }
    }

    static void NoteProblem(KrxNDiParsC0ToG1& self, int flag, double angle, const Krx3DPoint& at) {
        if (flag > 0 && angle > self.targetTolerance) {
            self.problemPoints.push_back(at);
            self.problemDeviations.push_back(angle);
        }
    }

    // The closing pair of a ring (n - 1, 0) after a groups run.
    template <class Chain>
    static void ClosingPair210(KrxNDiParsC0ToG1210& self, Chain& chain, std::vector<int>& flags,
                               const std::vector<int>* options, double& result) {
        const int n = chain.Size();
        int& flag = flags[static_cast<std::size_t>(n - 1)];
        const int option = OptionAt(options, n - 1);
        Krx3DPoint worst;
        const double angle = self.MakeNetworkG1(flag, chain.At(n - 1), chain.At(0), 0, nullptr, &worst, &option, false);
        if (static_cast<int>(self.pairDeviations.size()) >= n && static_cast<int>(self.pairWorstPoints.size()) >= n) {
            self.pairDeviations[static_cast<std::size_t>(n - 1)] = angle;
            self.pairWorstPoints[static_cast<std::size_t>(n - 1)] = worst;
        }
        if (flag > 0) {
            result = std::max(result, angle);
        }
    }

    // The remaining angle of edge (i, i + 1): measured again after the run.
    template <class Chain>
    static double Remeasure(KrxNDiParsC0ToG1& self, Chain& chain, int i, Krx3DPoint* worst) {
        const int n = chain.Size();
        double gap = 0.0, angle = 0.0, difference = 0.0;
        self.MeasurePairEdge(chain.At(i), chain.At((i + 1) % n), gap, angle, difference, nullptr, nullptr, worst);
        return angle;
    }

    template <class Chain>
    static double Pairwise210(KrxNDiParsC0ToG1210& self, Chain& chain, bool closed, std::vector<int>& flags,
                              const std::vector<int>* options, bool positionOnly, bool byValue) {
        const int n = chain.Size();
        self.pairDeviations.assign(static_cast<std::size_t>(n), 0.0);
        self.pairWorstPoints.assign(static_cast<std::size_t>(n), Krx3DPoint());
        if (n < 2) {
            return -1.0;
        }
        const int pairs = std::min(n - 1, static_cast<int>(flags.size()));
        for (int i = 0; i < pairs; ++i) {
            int& flag = flags[static_cast<std::size_t>(i)];
            const int option = OptionAt(options, i);
            KrxNurbsDiPar& first = chain.At(i);
            KrxNurbsDiPar& second = chain.At(i + 1);
            Krx3DPoint worst;
            double angle = 0.0;
            if (positionOnly) {
                double difference = 0.0, curvatureFirst = 0.0, curvatureSecond = 0.0;
                self.ComputeEdgeCondition(first, second, 0, angle, difference, curvatureFirst, curvatureSecond, flag);
            } else {
                angle = self.MakeNetworkG1(flag, first, second, 0, nullptr, &worst, &option, false);
            }
            if (!byValue && angle > self.targetTolerance &&
                (first.GetOrderU() != second.GetOrderU() || positionOnly)) {
                angle = self.MakeNetworkG1(flag, first, second, 0, nullptr, &worst, &option, true);
            }
            self.pairDeviations[static_cast<std::size_t>(i)] = angle;
            self.pairWorstPoints[static_cast<std::size_t>(i)] = worst;
        }
        const bool ring = closed && static_cast<int>(flags.size()) >= n;
        if (ring) {
            int& flag = flags[static_cast<std::size_t>(n - 1)];
            const int option = OptionAt(options, n - 1);
            Krx3DPoint worst;
            const double angle =
                self.MakeNetworkG1(flag, chain.At(n - 1), chain.At(0), 0, nullptr, &worst, &option, false);
            self.pairDeviations[static_cast<std::size_t>(n - 1)] = angle;
            self.pairWorstPoints[static_cast<std::size_t>(n - 1)] = worst;
        }
        // The work on a pair moves interior control points next to the
        // edges before it (and the closing pair those next to the first and
        // last edge): such an edge is measured again, so that the run reports
        // the angles that remain, not those of the moment its pair was done.
        const bool closingDone = ring && flags[static_cast<std::size_t>(n - 1)] >= 0;
        for (int i = 0; i < pairs; ++i) {
            const bool laterPairDone = i + 1 < pairs && flags[static_cast<std::size_t>(i) + 1] >= 0;
            if (flags[static_cast<std::size_t>(i)] >= 0 && (laterPairDone || (closingDone && (i == 0 || i == n - 2)))) {
                self.pairDeviations[static_cast<std::size_t>(i)] =
                    Remeasure(self, chain, i, &self.pairWorstPoints[static_cast<std::size_t>(i)]);
            }
        }
        double result = -1.0;
        for (int e = 0; e < n; ++e) {
            if (e >= pairs && !(ring && e == n - 1)) {
                continue;
            }
            const int flag = flags[static_cast<std::size_t>(e)];
            const double angle = self.pairDeviations[static_cast<std::size_t>(e)];
            const Krx3DPoint& worst = self.pairWorstPoints[static_cast<std::size_t>(e)];
            ShowProblem(self, flag, angle, worst);
            if (byValue) {
                NoteProblem(self, flag, angle, worst);
            }
            if (flag > 0) {
                result = std::max(result, angle);
            }
        }
        return result;
    }

    // Splits the group headed by g at the join parameters. The revision 210
    // splits from the last parameter to the first and gives each part the
    // domain of the surface it replaces; the base splits from the first to
    // the last, each time the part made last, and the parts keep the
    // parameters of the joined surface.
    template <class Chain>
    static void SplitGroup(Chain& chain, int g, const std::vector<double>& joins, bool revision210) {
        const int count = static_cast<int>(joins.size());
        for (int step = 0; step < count; ++step) {
            const int k = revision210 ? count - 1 - step : step;
            KrxNurbsDiPar& whole = revision210 ? chain.At(g) : chain.At(g + k);
            KrxNurbsDiPar* raw = nullptr;
            if (!whole.Split(joins[static_cast<std::size_t>(k)], false, 0, &raw) || raw == nullptr) {
                if (raw != nullptr) {
                    raw->Release();
                }
                continue;
            }
            HevKrRefPtr<KrxNurbsDiPar> piece = HevKrRefPtr<KrxNurbsDiPar>::Adopt(raw);
            if (revision210) {
                const KrxNurbsDiPar& replaced = chain.At(g + k + 1);
                piece->SetDomain(replaced.GetStartU(), replaced.GetEndU(), replaced.GetStartV(), replaced.GetEndV());
            }
            chain.Replace(g + k + 1, piece);
        }
    }

    template <class Chain>
    static double Groups(KrxNDiParsC0ToG1& self, KrxNDiParsC0ToG1210* revision, Chain& chain, bool closed,
                         std::vector<int>& flags, bool stopAfterFailure, const std::vector<int>* options) {
        const int n = chain.Size();
        int g = 0;
        std::vector<double> joins;
        std::vector<int> deferred;
        bool keepGoing = true;
        double result = -1.0;
        for (int h = 1; h <= n; ++h) {
            double angle = 0.0, difference = 0.0, curvatureFirst = 0.0, curvatureSecond = 0.0;
            const bool measured = h < n && FlagAt(flags, h - 1) >= 0;
            if (measured) {
                self.ComputeEdgeCondition(chain.At(g), chain.At(h), 0, angle, difference, curvatureFirst,
                                          curvatureSecond, 0);
            }
            if (!keepGoing) {
                if (measured) {
                    result = std::max(result, angle);
                }
                g = h;
                continue;
            }
            const bool flatSide = curvatureFirst < 1e-8 || curvatureSecond < 1e-8;
            if (measured && angle >= self.skipTolerance && FlagAt(flags, h - 1) != 0 &&
                (revision == nullptr || !flatSide)) {
                double joint = 0.0;
                int direction = 0;
                if (chain.At(g).Join(chain.At(h), joint, direction) == 0) {
                    joins.push_back(joint);
                    continue;
                }
            }
            if (revision != nullptr && measured && angle > self.skipTolerance && flatSide) {
                deferred.push_back(h - 1);
            }
            if (measured) {
                result = std::max(result, angle);
            }
            if (g + 1 < h && !joins.empty()) {
                double groupAngle = 0.0;
                bool noRestart = true;
                self.IsG1(chain.At(g), joins, groupAngle, noRestart);
                result = std::max(result, groupAngle);
                SplitGroup(chain, g, joins, revision != nullptr);
                joins.clear();
                if (revision != nullptr && stopAfterFailure && (result > self.targetTolerance || !noRestart)) {
                    keepGoing = false;
                }
            }
            g = h;
        }
        for (int e : deferred) {
            int& flag = flags[static_cast<std::size_t>(e)];
            const double angle = revision->MakeNetworkG1(flag, chain.At(e), chain.At(e + 1), 0, nullptr, nullptr,
                                                         nullptr, false);
            if (flag > 0) {
                result = std::max(result, angle);
            }
        }
        std::vector<int> touched;  // edges next to the surfaces changed after their group
        for (int e : deferred) {
            touched.insert(touched.end(), {e - 1, e + 1});
        }
        if (closed && n > 1 && static_cast<int>(flags.size()) >= n) {
            if (revision != nullptr) {
                ClosingPair210(*revision, chain, flags, options, result);
            } else {
                int& flag = flags[static_cast<std::size_t>(n - 1)];
                const double angle = self.MakePairG1(flag, chain.At(n - 1), chain.At(0), 0, nullptr);
                if (flag > 0) {
                    result = std::max(result, angle);
                }
            }
            touched.insert(touched.end(), {0, n - 2});
        }
        // Those edges count with the angle that remains after the later work.
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        for (int e : touched) {
            if (e >= 0 && e < n - 1 && FlagAt(flags, e) > 0) {
                result = std::max(result, Remeasure(self, chain, e, nullptr));
            }
        }
        return result;
    }

    template <class Chain>
    static double PairwiseBase(KrxNDiParsC0ToG1& self, Chain& chain, bool closed, std::vector<int>& flags) {
        const int n = chain.Size();
        const int pairs = std::max(0, std::min(n - 1, static_cast<int>(flags.size())));
        std::vector<double> angles(static_cast<std::size_t>(std::max(n, 0)), 0.0);
        for (int i = 0; i < pairs; ++i) {
            angles[static_cast<std::size_t>(i)] =
                self.MakePairG1(flags[static_cast<std::size_t>(i)], chain.At(i), chain.At(i + 1), 0, nullptr);
        }
        const bool ring = closed && n > 1 && static_cast<int>(flags.size()) >= n;
        if (ring) {
            angles[static_cast<std::size_t>(n - 1)] =
                self.MakePairG1(flags[static_cast<std::size_t>(n - 1)], chain.At(n - 1), chain.At(0), 0, nullptr);
        }
        // As in the revision: edges next to later work count as they remain.
        const bool closingDone = ring && flags[static_cast<std::size_t>(n - 1)] >= 0;
        double result = -1.0;
        for (int e = 0; e < n; ++e) {
            if (e >= pairs && !(ring && e == n - 1)) {
                continue;
            }
            const int flag = flags[static_cast<std::size_t>(e)];
            const bool laterPairDone = e + 1 < pairs && flags[static_cast<std::size_t>(e) + 1] >= 0;
            if (e < pairs && flag >= 0 && (laterPairDone || (closingDone && (e == 0 || e == n - 2)))) {
                angles[static_cast<std::size_t>(e)] = Remeasure(self, chain, e, nullptr);
            }
            if (flag > 0) {
                result = std::max(result, angles[static_cast<std::size_t>(e)]);
            }
        }
        return result;
    }
};

double KrxNDiParsC0ToG1::Run(int chainMode, bool closed, std::vector<int>& edgeFlags,
                             std::vector<KrxNurbsDiPar*>& surfaces, bool, const std::vector<int>*, bool) {
    if (chainMode < 1 || !IsWorkableChain(surfaces)) {
        return -1.0;
    }
    PointerChain chain{surfaces};
    if (chainMode == 1) {
        return KrxNDiParsChainRuns::PairwiseBase(*this, chain, closed, edgeFlags);
    }
    return KrxNDiParsChainRuns::Groups(*this, nullptr, chain, closed, edgeFlags, false, nullptr);
}

double KrxNDiParsC0ToG1::Run(int chainMode, bool closed, std::vector<int>& edgeFlags,
                             std::vector<KrxNurbsDiPar>& surfaces, bool) {
    if (chainMode < 1 || !IsWorkableChain(surfaces)) {
        return -1.0;
    }
    ValueChain chain{surfaces};
    if (chainMode == 1) {
        return KrxNDiParsChainRuns::PairwiseBase(*this, chain, closed, edgeFlags);
    }
    return KrxNDiParsChainRuns::Groups(*this, nullptr, chain, closed, edgeFlags, false, nullptr);
}

double KrxNDiParsC0ToG1210::Run(int chainMode, bool closed, std::vector<int>& edgeFlags,
                                std::vector<KrxNurbsDiPar*>& surfaces, bool stopAfterFailure,
                                const std::vector<int>* pairOptions, bool positionOnly) {
    if (chainMode < 1 || !IsWorkableChain(surfaces)) {
        return -1.0;
    }
    PointerChain chain{surfaces};
    if (chainMode == 1) {
        return KrxNDiParsChainRuns::Pairwise210(*this, chain, closed, edgeFlags, pairOptions, positionOnly, false);
    }
    return KrxNDiParsChainRuns::Groups(*this, this, chain, closed, edgeFlags, stopAfterFailure, pairOptions);
}

double KrxNDiParsC0ToG1210::Run(int chainMode, bool closed, std::vector<int>& edgeFlags,
                                std::vector<KrxNurbsDiPar>& surfaces, bool stopAfterFailure) {
    if (chainMode < 1 || !IsWorkableChain(surfaces)) {
        return -1.0;
    }
    ValueChain chain{surfaces};
    if (chainMode == 1) {
        return KrxNDiParsChainRuns::Pairwise210(*this, chain, closed, edgeFlags, nullptr, false, true);
    }
    return KrxNDiParsChainRuns::Groups(*this, this, chain, closed, edgeFlags, stopAfterFailure, nullptr);
}
