// Blend law: construction, weights and mixed values, and its text dump block.
#include "kernel/blends/KrxNurbsBlendLaw.h"

#include "framework/HevKrFile.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrString.h"
#include "kernel/curves/KrxDumpText.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

const char kKey[] = "KrxNurbsBlendLaw";
const char kKnotKey[] = "KnotVector";
const char kEndLine[] = "End Of KrxNurbsBlendLaw";

int LargestIndexPlusOne(const std::vector<int>& indices) {
    int largest = -1;
    for (int k : indices) {
        largest = std::max(largest, k);
    }
    return largest + 1;
}

// The weight that B-spline basis function 'basis' feeds, or -1 when it feeds
// none: indices beyond the index vector (a law whose indices do not fit its
// knot vector) and weights outside 0..weightCount - 1 contribute nothing
// rather than being read.
int WeightOfBasis(const std::vector<int>& indices, int basis, int weightCount) {
    if (basis < 0 || basis >= static_cast<int>(indices.size())) {
        return -1;
    }
    const int k = indices[static_cast<std::size_t>(basis)];
    return k >= 0 && k < weightCount ? k : -1;
}

}  // namespace

KrxNurbsBlendLaw::KrxNurbsBlendLaw() : m_knots(4, 0.0, 1.0, 0.001) {}

KrxNurbsBlendLaw::KrxNurbsBlendLaw(double a, double b)
    : m_knots(4, 0.0, 1.0, 0.001), m_weightCount(2), m_basisCount(2) {
    if (std::fabs(b - a) > 1e-6) {
        m_a = a;
        m_b = b;
        m_constant = false;
        m_linear = true;
    }
}

KrxNurbsBlendLaw::KrxNurbsBlendLaw(const std::vector<int>& indices, const KrxKnotVector& knots)
    : m_knots(4, 0.0, 1.0, 0.001) {
    m_basisCount = knots.GetNumberOfControlPoints();
    m_unclamped = knots.IsPeriodic();
    if (m_basisCount == 1) {
        return;
    }
    m_knots.CopyFrom(knots);
    m_indices = indices;
    m_weightCount = LargestIndexPlusOne(m_indices);
    m_constant = false;
    m_linear = false;
}

KrxNurbsBlendLaw::~KrxNurbsBlendLaw() = default;

void KrxNurbsBlendLaw::CopyFrom(const KrxNurbsBlendLaw& other) {
    if (&other == this) {
        return;
    }
    m_constant = other.m_constant;
    m_linear = other.m_linear;
    if (m_constant) {
        // Nothing more: a constant law needs no data.
    } else if (m_linear) {
        m_a = other.m_a;
        m_b = other.m_b;
        m_basisCount = other.m_basisCount;
        m_weightCount = other.m_weightCount;
    } else {
        m_knots.CopyFrom(other.m_knots);
        m_indices = other.m_indices;
        m_basisCount = other.m_basisCount;
        m_weightCount = other.m_weightCount;
    }
    m_unclamped = other.m_unclamped;
}

// ---------------------------------------------------------------- weights

int KrxNurbsBlendLaw::EvaluateSpan(double t, bool side, int derivatives) {
    const int order = m_knots.GetOrder();
    for (std::vector<double>& w : m_work) {
        if (static_cast<int>(w.size()) < order) {
            w.assign(static_cast<std::size_t>(order), 0.0);
        }
    }
    double* D[3] = {nullptr, nullptr, nullptr};
    for (int r = 0; r < derivatives; ++r) {
        D[r] = m_work[r + 1].data();
    }
    const double first = m_knots.GetFirstKnot();
    const double last = m_knots.GetLastKnot();
    if (t < first || t > last) {
        // Outside the knot range the basis is continued from the nearer end;
        // all three derivatives are needed by the continuation itself.
        const bool before = t < first;
        m_knots.EvaluateBasisExtrapolatedRaw(t, before ? first : last, before ? first - 1.0 : last + 1.0,
                                             m_work[0].data(), m_work[1].data(), m_work[2].data(),
                                             m_work[3].data());
    } else {
        m_knots.EvaluateBasisRaw(t, side, m_work[0].data(), D[0], D[0] != nullptr ? D[1] : nullptr,
                                 D[0] != nullptr && D[1] != nullptr ? D[2] : nullptr);
    }
    return m_knots.FindSpan(t, side);
}

void KrxNurbsBlendLaw::Evaluate(double t, bool side, double* weights, double* d1, double* d2, double* d3) {
    double* outputs[4] = {weights, d1, d2, d3};
    int derivatives = 0;
    while (derivatives < 3 && outputs[derivatives + 1] != nullptr) {
        ++derivatives;
    }
    if (weights == nullptr) {
        return;
    }
    if (m_constant) {
        weights[0] = 1.0;
        for (int r = 1; r <= derivatives; ++r) {
            outputs[r][0] = 0.0;
        }
        return;
    }
    if (m_linear) {
        const double c = 1.0 / (m_b - m_a);
        const double u = (t - m_a) * c;
        weights[0] = 1.0 - u;
        weights[1] = u;
        if (derivatives >= 1) {
            d1[0] = -c;
            d1[1] = c;
        }
        for (int r = 2; r <= derivatives; ++r) {
            outputs[r][0] = 0.0;
            outputs[r][1] = 0.0;
        }
        return;
    }
    const int i0 = EvaluateSpan(t, side, derivatives);
    const int order = m_knots.GetOrder();
    for (int r = derivatives; r >= 0; --r) {
        double* out = outputs[r];
        std::fill(out, out + m_weightCount, 0.0);
        const double* work = m_work[r].data();
        for (int j = 0; j < order; ++j) {
            const int k = WeightOfBasis(m_indices, i0 + j, m_weightCount);
            if (k >= 0) {
                out[k] += work[j];
            }
        }
    }
}

void KrxNurbsBlendLaw::EvaluateValue(double t, const double* values, double* value, double* d1, double* d2,
                                     double* d3) {
    double* outputs[4] = {value, d1, d2, d3};
    int derivatives = 0;
    while (derivatives < 3 && outputs[derivatives + 1] != nullptr) {
        ++derivatives;
    }
    if (value == nullptr || values == nullptr) {
        return;
    }
    if (m_constant) {
        *value = values[0];
        for (int r = 1; r <= derivatives; ++r) {
            *outputs[r] = 0.0;
        }
        return;
    }
    if (m_linear) {
        const double c = 1.0 / (m_b - m_a);
        const double u = (t - m_a) * c;
        *value = (1.0 - u) * values[0] + u * values[1];
        if (derivatives >= 1) {
            *d1 = (values[1] - values[0]) * c;
        }
        for (int r = 2; r <= derivatives; ++r) {
            *outputs[r] = 0.0;
        }
        return;
    }
    const int i0 = EvaluateSpan(t, true, derivatives);
    const int order = m_knots.GetOrder();
    for (int r = 0; r <= derivatives; ++r) {
        double sum = 0.0;
        for (int j = 0; j < order; ++j) {
            const int k = WeightOfBasis(m_indices, i0 + j, m_weightCount);
            if (k >= 0) {
                sum += values[k] * m_work[r][static_cast<std::size_t>(j)];
            }
        }
        *outputs[r] = sum;
    }
}

// ------------------------------------------------------------------- dump

void KrxNurbsBlendLaw::Write(HevKrFile& file) const {
    file.WriteLine(kKey);
    file.WriteLine(kKnotKey);
    m_knots.Write(file);
    const bool nurbs = !m_constant && !m_linear;
    const int count = nurbs ? static_cast<int>(m_indices.size()) : 0;
    file.WriteLine(HevKrFormatC("Number of Indices = %d", count));
    for (int i = 0; i < count; ++i) {
        file.WriteLine(HevKrFormatC("nInd %d = %d", i, m_indices[static_cast<std::size_t>(i)]));
    }
    file.WriteLine(kEndLine);
}

bool KrxNurbsBlendLaw::Read(HevKrFile& file) {
    KrxDumpLineReader reader(file);
    std::string line;
    reader.Next(line);
    if (line != kKey) {
        return false;
    }
    // Everything is read into local values first: only a block whose indices
    // fit its knot vector replaces the law, so a damaged dump can never make
    // a later evaluation read past the index vector.
    KrxKnotVector knots(m_knots);
    bool knotsRead = false;
    reader.Next(line);
    if (line == kKnotKey) {
        knotsRead = knots.Read(file);
        if (!knotsRead) {
            return false;
        }
    }
    int count = 0;
    if (reader.Next(line) <= 0 || HevKrScanC(line.c_str(), "Number of Indices = %d", &count) != 1) {
        return false;
    }
    std::vector<int> indices;
    for (int i = 0; i < count; ++i) {
        // A block that ends early is damaged: nothing is taken over.
        if (reader.Next(line) <= 0) {
            return false;
        }
        int position = 0;
        int index = 0;
        if (HevKrScanC(line.c_str(), "nInd %d = %d", &position, &index) != 2) {
            index = 0;
        }
        indices.push_back(index);
    }
    reader.Next(line);  // the end line

    if (count >= 2) {
        // One index per basis function, each naming a weight below the
        // basis count, and every weight up to the largest fed by some basis
        // function: so the weight count, which callers take as the size of
        // their arrays, is at most the basis count, and no index overflows.
        if (knots.GetNumberOfControlPoints() != count ||
            std::any_of(indices.begin(), indices.end(), [count](int k) { return k < 0 || k >= count; })) {
            return false;
        }
        const int weights = LargestIndexPlusOne(indices);
        std::vector<bool> fed(static_cast<std::size_t>(weights), false);
        for (int k : indices) {
            fed[static_cast<std::size_t>(k)] = true;
        }
        if (std::find(fed.begin(), fed.end(), false) != fed.end()) {
            return false;
        }
        m_weightCount = weights;
        m_constant = false;
        m_linear = false;
    } else if (count <= 0 && knotsRead && !m_constant && !m_linear) {
        // A block without indices (as a constant or linear law writes it)
        // cannot give the indices of a NURBS law a new knot vector: they
        // would no longer fit it.
        return false;
    } else if (count == 1) {
        m_constant = true;
        m_linear = false;
        m_weightCount = 1;
    }
    if (knotsRead) {
        m_knots = std::move(knots);
    }
    if (count >= 1) {
        m_indices = std::move(indices);
        m_basisCount = count;
    }
    return true;
}
