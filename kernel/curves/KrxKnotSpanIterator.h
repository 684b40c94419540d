// Walks the expanded knot sequence of a knot vector (every distinct knot
// repeated by its multiplicity) by a flat index counted from the first copy
// of the first knot. A periodic vector continues the sequence before and
// after its domain by whole periods, the values shifted by the period.
#pragma once

class KrxKnotVector;

class KrxKnotIterator {
public:
    // Holds a reference on the knot vector for its lifetime and stands at
    // the flat index (which may be negative or past the end).
    KrxKnotIterator(const KrxKnotVector* knotVector, int flatIndex);
    virtual ~KrxKnotIterator();

    KrxKnotIterator(const KrxKnotIterator&) = delete;
    KrxKnotIterator& operator=(const KrxKnotIterator&) = delete;

    // The knot value at the flat index; false (value 0) past the end of a
    // clamped vector or without a knot vector. Before the start of a clamped
    // vector the first knot is reported.
    bool GetValue(double& value);
    // One index forward, then GetValue.
    bool Next(double& value);
    // One index back, then GetValue.
    bool Previous(double& value);

    int GetFlatIndex() const { return m_flatIndex; }
    // Index of the distinct knot whose run holds the flat index (valid after
    // GetValue).
    int GetKnotIndex() const { return m_knotIndex; }

private:
    int Multiplicity(int i) const;

    KrxKnotVector* m_knotVector = nullptr;
    int m_flatIndex = 0;
    int m_knotIndex = 0;
    int m_runEnd = 0;
    bool m_periodic = false;
    int m_cycle = 0;
    int m_periodKnots = 0;
};
