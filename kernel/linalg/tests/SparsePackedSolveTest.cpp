// Selected solves on packed copies of the active entries give the same
// increments, bit for bit, as the solves on the matrix's own rows: random
// systems with every kind of selection (a proper subset of the variables, all
// of them), row weights or none, column scaling or none, damping, iteration
// caps, and a matrix changed between two solves (the copies of the first
// solve must not answer for the second). Entries stored as exactly 0 are
// left out of the copies, which may change only the sign of a zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "kernel/linalg/KrxSparseMatrix.h"

namespace {

std::uint64_t Bits(double x) {
    std::uint64_t b = 0;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// A random sparse matrix: each row gets a random run of columns and a few
// scattered ones (ascending, distinct), some rows empty, some entries stored
// as exactly 0.
void FillRandom(KrxSparseMatrix& a, std::mt19937& rng, int rows, int columns) {
    std::uniform_real_distribution<double> value(-2.0, 2.0);
    std::uniform_int_distribution<int> column(0, columns - 1);
    a.SetRowCount(rows);
    a.SetColumnCount(columns);
    for (int i = 0; i < rows; ++i) {
        std::vector<int> cols;
        if (rng() % 11 != 0) {
            const int start = column(rng);
            const int length = 1 + static_cast<int>(rng() % 9);
            for (int k = start; k < std::min(columns, start + length); ++k) {
                cols.push_back(k);
            }
            for (int extra = static_cast<int>(rng() % 4); extra > 0; --extra) {
                cols.push_back(column(rng));
            }
        }
        std::sort(cols.begin(), cols.end());
        cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
        a.SetRowSize(i, static_cast<int>(cols.size()), false);
        for (std::size_t k = 0; k < cols.size(); ++k) {
            a.GetRowColumns(i)[k] = cols[k];
            // Every fourth row stores explicit zeros among its values.
            a.GetRowValues(i)[k] = i % 4 == 3 && k % 3 != 0 ? 0.0 : value(rng);
        }
    }
}

struct Outcome {
    int code = 0;
    std::vector<double> x;
};

Outcome Solve(KrxSparseMatrix& a, const std::vector<double>& b, const std::vector<int>& flags,
              const std::vector<double>& start, const std::vector<double>* weights, double damping, bool scale,
              int cap) {
    Outcome o;
    std::vector<int> mask = flags;
    o.x = start;
    o.code = a.SolveSelected(b.data(), mask.data(), o.x.data(), weights != nullptr ? weights->data() : nullptr,
                             damping, scale, 1e-10, 1e8, cap);
    return o;
}

void ExpectSameBits(const Outcome& packed, const Outcome& plain, int index) {
    EXPECT_EQ(packed.code, plain.code) << index;
    ASSERT_EQ(packed.x.size(), plain.x.size());
    for (std::size_t k = 0; k < plain.x.size(); ++k) {
        // Entries stored as 0 are not packed: a zero may change its sign.
        const bool zeros = packed.x[k] == 0.0 && plain.x[k] == 0.0;
        ASSERT_TRUE(zeros || Bits(packed.x[k]) == Bits(plain.x[k])) << index << " unknown " << k << ": " << packed.x[k]
                                                       << " against " << plain.x[k];
    }
}

TEST(SparsePackedSolve, SameIncrementsBitForBitOnRandomSystems) {
    std::mt19937 rng(4242);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int index = 0; index < 60; ++index) {
        const int columns = 5 + static_cast<int>(rng() % 120);
        const int rows = columns / 2 + static_cast<int>(rng() % (3 * columns));
        KrxSparseMatrix plain;
        FillRandom(plain, rng, rows, columns);
        KrxSparseMatrix packed(plain);
        packed.SetPackedSolves(true);
        std::vector<double> b(static_cast<std::size_t>(rows)), start(static_cast<std::size_t>(columns));
        for (double& v : b) {
            v = 4.0 * unit(rng) - 2.0;
        }
        for (double& v : start) {
            v = index % 3 == 0 ? 0.0 : unit(rng) - 0.5;
        }
        // Every third system frees all variables, the others a random part.
        std::vector<int> flags(static_cast<std::size_t>(columns), 1);
        if (index % 3 != 1) {
            for (int& f : flags) {
                f = unit(rng) < 0.7 ? 1 : 0;
            }
            flags[0] = 1;
        }
        std::vector<double> weights(static_cast<std::size_t>(rows));
        for (double& w : weights) {
            w = 0.1 + 3.0 * unit(rng);
        }
        const bool weighted = index % 2 == 0;
        const bool scale = index % 4 >= 2;
        const double damping = index % 5 == 0 ? 0.0 : 0.01 + unit(rng);
        const int cap = index % 7 == 0 ? -1 : 1 + static_cast<int>(rng() % 20);
        const Outcome a =
            Solve(packed, b, flags, start, weighted ? &weights : nullptr, damping, scale, cap);
        const Outcome c = Solve(plain, b, flags, start, weighted ? &weights : nullptr, damping, scale, cap);
        ExpectSameBits(a, c, index);
    }
}

TEST(SparsePackedSolve, AChangedMatrixIsPackedAfresh) {
    std::mt19937 rng(77);
    KrxSparseMatrix packed;
    packed.SetPackedSolves(true);
    for (int round = 0; round < 5; ++round) {
        // The same object refilled with other sizes and entries each round.
        const int columns = 30 + 17 * round;
        const int rows = 2 * columns - 5 * round;
        FillRandom(packed, rng, rows, columns);
        KrxSparseMatrix plain(packed);
        plain.SetPackedSolves(false);
        std::vector<double> b(static_cast<std::size_t>(rows), 1.0), start(static_cast<std::size_t>(columns), 0.0);
        for (int i = 0; i < rows; ++i) {
            b[static_cast<std::size_t>(i)] = std::sin(1.0 + i);
        }
        std::vector<int> flags(static_cast<std::size_t>(columns), 1);
        for (int j = round; j < columns; j += 3) {
            flags[static_cast<std::size_t>(j)] = 0;
        }
        ExpectSameBits(Solve(packed, b, flags, start, nullptr, 0.1, false, 15),
                       Solve(plain, b, flags, start, nullptr, 0.1, false, 15), round);
        // A value changed in place between two solves of the same shape.
        packed.GetRowValues(1)[0] += 0.5;
        plain.GetRowValues(1)[0] += 0.5;
        ExpectSameBits(Solve(packed, b, flags, start, nullptr, 0.1, false, 15),
                       Solve(plain, b, flags, start, nullptr, 0.1, false, 15), 10 + round);
    }
}

}  // namespace
