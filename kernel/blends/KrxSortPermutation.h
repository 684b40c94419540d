// A sorting order kept as a permutation decomposed into cycles, so that the
// same reordering can be applied in place to any number of arrays that run
// parallel to the sorted values (flags, indices, points, rows or columns of a
// table) with one saved element per cycle and no second copy of the array.
//
// After Apply, element k is the element that was at perm[k]; a permutation
// from SetValues applied to the values themselves sorts them. The sort is
// stable (equal values keep their order) and a comparison with NaN never
// swaps. Fewer than two entries give an empty permutation (count 0), which
// leaves every array as it is.
#pragma once

#include <vector>

class Krx2AxesArray;
class Krx3DPoint;
class Krx3DVector;

class KrxSortPermutation {
public:
    KrxSortPermutation() = default;
    KrxSortPermutation(const std::vector<double>& values, bool ascending);
    KrxSortPermutation(int count, const double* values, bool ascending);
    KrxSortPermutation(int count, const int* permutation);
    KrxSortPermutation(const KrxSortPermutation&) = delete;
    KrxSortPermutation& operator=(const KrxSortPermutation&) = delete;

    void SetValues(const std::vector<double>& values, bool ascending);
    void SetValues(int count, const double* values, bool ascending);
    // Copies the permutation as given (perm[k] = the index moving to k); it
    // must be a permutation of 0 .. count - 1.
    void SetPermutation(int count, const int* permutation);

    void Apply(std::vector<double>& values) const;
    void Apply(double* values) const;
    void Apply(std::vector<int>& values) const;
    void Apply(int* values) const;
    void Apply(std::vector<unsigned char>& values) const;
    void Apply(unsigned char* values) const;
    void Apply(Krx3DPoint* points) const;
    void Apply(Krx3DVector* vectors) const;
    // Columns (rows) of a table whose column (row) count equals the count;
    // a table of another shape is refused with false and left as it is.
    bool ApplyToColumns(Krx2AxesArray& table);
    bool ApplyToRows(Krx2AxesArray& table);

    int GetCount() const { return m_count; }
    const std::vector<int>& GetPermutation() const { return m_permutation; }
    const std::vector<int>& GetCycleStarts() const { return m_cycleStarts; }
    const std::vector<int>& GetCycleMoves() const { return m_cycleMoves; }

private:
    void BuildCycles();
    template <typename T>
    void ApplyTo(T* values) const;
    // Moves whole lines of a table stored in one array: entry e of line k
    // is v[k * lineStep + e * entryStep], each line holding length entries.
    void ApplyToLines(double* v, int length, int lineStep, int entryStep);

    std::vector<unsigned char> m_visited;
    std::vector<int> m_permutation;
    std::vector<double> m_line;
    std::vector<int> m_cycleStarts;
    std::vector<int> m_cycleMoves;
    int m_count = 0;
};

// The sorting order of the values (stable insertion sort) into indices,
// values unchanged.
void SortIndices(int count, const double* values, int* indices, bool ascending);
// Sorts the values in place.
void SortValues(int count, double* values, bool ascending);
