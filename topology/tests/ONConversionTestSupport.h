// Random NURBS data on both sides of the kernel/host border for the
// conversion, evaluator and closest-point tests (fixed seeds by the callers).
#pragma once

#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace ConversionTestSupport {

// Releases a kernel object's reference.
struct KernelRelease {
    // `unique_ptr` never calls its deleter with null; the check covers direct calls of the
    // functor.
    void operator()(HevKrBaseUnknown* object) const {
        if (object != nullptr) {
            object->Release();
        }
    }
};
// Takes over the one reference that comes with the raw pointer and adds none. Kernel objects are
// reference counted, so the end of the pointer's life means Release() and not delete.
template <class T>
using KernelPtr = std::unique_ptr<T, KernelRelease>;

// Distinct knots on [start, start + length], clamped ends, with the given
// interior multiplicities; neighbouring knots at least `gap` apart (as a
// fraction of the length).
inline KrxKnotVector RandomKernelKnots(std::mt19937& rng, int order, const std::vector<int>& interior, double start,
                                       double length, double gap = 0.03) {
    // Works by setting the compulsory gaps aside first, scattering the cuts over the length that
    // is left, and then adding the gaps back in order. This needs no retries, however close two
    // random cuts fall.
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int count = static_cast<int>(interior.size());
    // Interior positions with at least `gap` between neighbours and the ends.
    std::vector<double> cuts;
    // `count` interior knots leave count + 1 gaps. With two knots and the default gap, 1 - 0.03 *
    // 3 = 0.91 remains for the cuts. gap * (count + 1) must not exceed 1, or the spacing cannot be
    // kept.
    const double free = 1.0 - gap * (count + 1);
    for (int i = 0; i < count; ++i) {
        cuts.push_back(unit(rng) * std::max(free, 0.0));
    }
    // Sorting has to come before the gaps are added: the i-th smallest cut gets i + 1 gaps, so
    // neighbours differ by at least one. Two cuts that both fall on 0.5 end up at 0.53 and 0.56 of
    // the length.
    std::sort(cuts.begin(), cuts.end());
    std::vector<double> knots = {start};
    std::vector<int> multiplicities = {order};
    for (int i = 0; i < count; ++i) {
        knots.push_back(start + length * (cuts[static_cast<std::size_t>(i)] + gap * (i + 1)));
        // Multiplicities follow the sorted positions: interior[0] belongs to the lowest interior
        // knot, whichever cut was drawn first.
        multiplicities.push_back(interior[static_cast<std::size_t>(i)]);
    }
    knots.push_back(start + length);
    multiplicities.push_back(order);
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), multiplicities.data());
}

// Control values of `count` points: a wavy random polygon in storage
// dimension dim (+ weight when rational), homogeneous.
inline std::vector<double> RandomControlValues(std::mt19937& rng, int count, int dim, bool rational) {
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    // The range stays well above zero, so dividing by the weight to get back the Euclidean point
    // is always defined.
    std::uniform_real_distribution<double> weight(0.3, 3.0);
    std::vector<double> values;
    for (int i = 0; i < count; ++i) {
        const double w = rational ? weight(rng) : 1.0;
        for (int k = 0; k < dim; ++k) {
            // Only the first coordinate advances, from 0 to 2 along the polygon: five points start
            // from 0, 0.5, 1, 1.5 and 2 before the noise. The max() avoids a division by zero for
            // a single point.
            const double base = k == 0 ? 2.0 * i / std::max(count - 1, 1) : 0.0;
            // Coordinates are stored already multiplied by the weight: a coordinate of 0.5 with
            // weight 2 is written as 1.0. Consumers must treat the values as homogeneous and not
            // weight them again.
            values.push_back(w * (base + 0.6 * unit(rng)));
        }
        if (rational) {
            values.push_back(w);
        }
    }
    return values;
}

// A random single-form kernel curve (dim geometric coordinates).
inline KernelPtr<KrxNurbsMonoForm> RandomKernelCurve(std::mt19937& rng, int order, const std::vector<int>& interior,
                                                     int dim, bool rational) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    KrxKnotVector knots = RandomKernelKnots(rng, order, interior, -1.0 + 2.0 * unit(rng), 0.5 + 2.0 * unit(rng));
    // The point count is taken from the finished knot vector, so values and knots always fit.
    // Order 4 with interior multiplicities {1, 2} gives 4 + 1 + 2 + 4 - 4 = 7 points.
    const int n = knots.GetNumberOfControlPoints();
    const std::vector<double> values = RandomControlValues(rng, n, dim, rational);
    return KernelPtr<KrxNurbsMonoForm>(
        new KrxNurbsMonoForm(values, knots, dim + (rational ? 1 : 0), 1, rational));
}

// A random kernel surface with the interior multiplicities per direction.
inline KernelPtr<KrxNurbsDiPar> RandomKernelSurface(std::mt19937& rng, int orderU, int orderV,
                                                    const std::vector<int>& interiorU,
                                                    const std::vector<int>& interiorV, bool rational) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_real_distribution<double> noise(-0.3, 0.3);
    std::uniform_real_distribution<double> weight(0.3, 3.0);
    KrxKnotVector ku = RandomKernelKnots(rng, orderU, interiorU, -0.5 + unit(rng), 0.5 + unit(rng));
    KrxKnotVector kv = RandomKernelKnots(rng, orderV, interiorV, -0.5 + unit(rng), 0.5 + unit(rng));
    const int nU = ku.GetNumberOfControlPoints();
    const int nV = kv.GetNumberOfControlPoints();
    std::vector<double> net;
    // V runs fastest: point (i, j) starts at (i * nV + j) times the point size. Swapping the loops
    // would transpose the net against its knot vectors.
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            const double w = rational ? weight(rng) : 1.0;
            const double x = 2.0 * i / std::max(nU - 1, 1) + noise(rng);
            const double y = 2.0 * j / std::max(nV - 1, 1) + noise(rng);
            // The height is taken from the already disturbed x and y, so the net follows one
            // smooth wave with a little noise on top.
            const double z = std::sin(1.7 * x) * std::cos(1.3 * y) + noise(rng);
            net.push_back(w * x);
            net.push_back(w * y);
            net.push_back(w * z);
            if (rational) {
                net.push_back(w);
            }
        }
    }
    return KernelPtr<KrxNurbsDiPar>(new KrxNurbsDiPar(net, ku, kv, rational ? 4 : 3, rational));
}

// A host knot array of n + order - 2 knots: clamped ends, interior knots with
// the given multiplicities, distinct knots at least `gap` apart.
inline std::vector<double> RandomHostKnots(std::mt19937& rng, int order, const std::vector<int>& interior,
                                           double gap) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Host arrays carry each clamped end order - 1 times, one fewer than the `order` used in
    // RandomKernelKnots. Order 4 with interior {2} gives 3 + 2 + 3 = 8 knots, which makes 8 - 4 +
    // 2 = 6 control points.
    std::vector<double> out(static_cast<std::size_t>(order - 1), 0.0);
    double at = 0.0;
    for (int m : interior) {
        // Here `gap` is an absolute distance, not a fraction of the length. Each step is at least
        // `gap` and less than gap + 0.3, so the end of the domain depends on the draws.
        at += gap + unit(rng) * 0.3;
        out.insert(out.end(), static_cast<std::size_t>(m), at);
    }
    // The end knot takes a step of its own. Without it the end would merge with the last interior
    // group and raise its multiplicity.
    at += gap + unit(rng) * 0.3;
    out.insert(out.end(), static_cast<std::size_t>(order - 1), at);
    return out;
}

// A random host curve on those knots.
inline std::unique_ptr<ON_NurbsCurve> RandomHostCurve(std::mt19937& rng, int order, const std::vector<int>& interior,
                                                      int dim, bool rational, double gap) {
    const std::vector<double> knots = RandomHostKnots(rng, order, interior, gap);
    const int n = static_cast<int>(knots.size()) - order + 2;
    std::unique_ptr<ON_NurbsCurve> curve(ON_NurbsCurve::New(dim, rational, order, n));
    for (int i = 0; i < static_cast<int>(knots.size()); ++i) {
        curve->SetKnot(i, knots[static_cast<std::size_t>(i)]);
    }
    const std::vector<double> values = RandomControlValues(rng, n, dim, rational);
    const int size = dim + (rational ? 1 : 0);
    for (int i = 0; i < n; ++i) {
        // The homogeneous style tells openNURBS that the coordinates already contain the weight,
        // as RandomControlValues writes them.
        curve->SetCV(i, rational ? ON::homogeneous_rational : ON::not_rational,
                     values.data() + static_cast<std::size_t>(i * size));
    }
    return curve;
}

// A random host surface on such knots in both directions.
inline std::unique_ptr<ON_NurbsSurface> RandomHostSurface(std::mt19937& rng, int orderU, int orderV,
                                                          const std::vector<int>& interiorU,
                                                          const std::vector<int>& interiorV, bool rational,
                                                          double gap) {
    const std::vector<double> ku = RandomHostKnots(rng, orderU, interiorU, gap);
    const std::vector<double> kv = RandomHostKnots(rng, orderV, interiorV, gap);
    const int nU = static_cast<int>(ku.size()) - orderU + 2;
    const int nV = static_cast<int>(kv.size()) - orderV + 2;
    std::unique_ptr<ON_NurbsSurface> s(ON_NurbsSurface::New(3, rational, orderU, orderV, nU, nV));
    for (int i = 0; i < static_cast<int>(ku.size()); ++i) {
        s->SetKnot(0, i, ku[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < static_cast<int>(kv.size()); ++i) {
        s->SetKnot(1, i, kv[static_cast<std::size_t>(i)]);
    }
    // The whole net is drawn as one long polygon, so the first coordinate climbs from 0 to 2
    // across all rows instead of restarting in each. With a 4 by 4 net, row 1 begins at index 4
    // with 2 * 4 / 15, about 0.53.
    const std::vector<double> values = RandomControlValues(rng, nU * nV, 3, rational);
    const int size = 3 + (rational ? 1 : 0);
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            s->SetCV(i, j, rational ? ON::homogeneous_rational : ON::not_rational,
                     values.data() + static_cast<std::size_t>((i * nV + j) * size));
        }
    }
    return s;
}

}  // namespace ConversionTestSupport
