// Evaluation of a surface along one of its iso lines (u or v held fixed, as
// where a trim runs on a side of its face): the basis of the fixed
// direction is computed once for each side rule and derivative level and
// kept, so that each point computes the basis of the running direction
// alone. The sums are the surface's own, in its own order: the results are
// those of KrxNurbsDiPar::EvaluateRaw bit for bit.
//
// It answers only for a plain (non-rational) KrxNurbsDiPar of three
// coordinates whose orders have a fixed-size kernel, inside the domain, up
// to the second derivatives; false elsewhere (the caller then evaluates the
// surface itself). It reads the surface at every call, so an edited
// surface is read as it is; the kept basis is renewed whenever the fixed
// parameter or the fixed direction's knot vector changes.
#pragma once

#include <cstddef>
#include <cstdint>

class KrxNurbsDiPar;

// The knot vectors and the net agree in size (three coordinates), as the
// surface's own evaluation requires before it reads the net.
bool KrxNetFitsKnots(const KrxNurbsDiPar& surface);

class KrxIsoLineEvaluator {
public:
    // fixedDirection 0: u is fixed, 1: v is fixed.
    KrxIsoLineEvaluator(const KrxNurbsDiPar* surface, int fixedDirection);

    // Whether the evaluator can answer at all for this surface.
    bool Usable() const { return m_sum != nullptr; }

    // S, Su, Sv (level 1) and Suu, Suv, Svv (level 2) at uv as
    // EvaluateRaw(uv, sideU, sideV, ...) gives them with those arrays
    // (three doubles each; those above the level are not written). False,
    // nothing written, where it does not answer.
    bool Evaluate(const double* uv, bool sideU, bool sideV, int level, double* const* arrays) const;

private:
    static constexpr int kMaxOrder = 6;
    struct Held {
        bool made = false;
        double at = 0.0;
        std::uint64_t stamp = 0;
        int span = -1;
        double basis[3][kMaxOrder] = {};
    };

    const KrxNurbsDiPar* m_surface = nullptr;
    int m_fixed = 0;
    using Sum = void (*)(const double*, std::size_t, int, const double* const*, const double* const*,
                         double* const*);
    Sum m_sum = nullptr;
    // Per side rule of the fixed direction and level 0 .. 2.
    mutable Held m_held[2][3];
};
