/*
 * Stores a run of doubles with a size, a capacity and a flag telling whether the storage belongs
 * to the vector. Construction, assignment and growth keep these in step, and Release frees only
 * owned storage before returning to the empty state. In-place operations also work on borrowed
 * storage, so their results appear in the caller's array. Operations on two vectors tolerate
 * different lengths instead of failing.
 */
#include "kernel/linalg/KrxNDVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

KrxNDVector::KrxNDVector(int n) {
    if (n > 0) {
        m_values = new double[n];
        m_size = m_capacity = n;
    }
}

KrxNDVector::KrxNDVector(int n, double value) : KrxNDVector(n) {
    for (int i = 0; i < m_size; ++i) {
        m_values[i] = value;
    }
}

// With borrowed false the vector takes ownership and later frees the array with delete[], so it
// must come from new[]. A negative n counts as 0.
KrxNDVector::KrxNDVector(int n, int, double* values, bool borrowed) {
    if (values != nullptr) {
        m_values = values;
        m_size = m_capacity = std::max(n, 0);
        m_borrowed = borrowed;
    }
}

KrxNDVector::KrxNDVector(const KrxNDVector& v, double s) : KrxNDVector(v.m_size) {
    for (int i = 0; i < m_size; ++i) {
        m_values[i] = s * v.m_values[i];
    }
}

// The copy owns its storage even when v borrows, and its capacity is v's size, not v's capacity.
KrxNDVector::KrxNDVector(const KrxNDVector& v) : KrxNDVector(v.m_size) {
    if (m_size > 0) {
        std::memcpy(m_values, v.m_values, sizeof(double) * m_size);
    }
}

KrxNDVector::~KrxNDVector() { Release(); }

void KrxNDVector::Release() {
    if (!m_borrowed) {
        delete[] m_values;
    }
    m_values = nullptr;
    m_size = m_capacity = 0;
    m_borrowed = false;
}

KrxNDVector& KrxNDVector::operator=(const KrxNDVector& v) {
    if (&v == this) {
        return *this;
    }
    // Storage that is large enough is reused, so assigning to a borrowed vector writes into the
    // caller's array. Otherwise the new array is allocated before the old one is released, and the
    // vector becomes an owner.
    if (m_capacity < v.m_size) {
        double* fresh = new double[v.m_size];
        Release();
        m_values = fresh;
        m_capacity = v.m_size;
    }
    m_size = v.m_size;
    if (m_size > 0) {
        std::memcpy(m_values, v.m_values, sizeof(double) * m_size);
    }
    return *this;
}

// Goes through the virtual SquaredNorm, so an override of that also changes Norm. Squares are not
// scaled: an entry of 1e155 already overflows to infinity.
double KrxNDVector::Norm() const { return std::sqrt(SquaredNorm()); }

double KrxNDVector::SumAbs() const {
    double s = 0.0;
    for (int i = 0; i < m_size; ++i) {
        s += std::fabs(m_values[i]);
    }
    return s;
}

double KrxNDVector::SquaredNorm() const {
    double s = 0.0;
    for (int i = 0; i < m_size; ++i) {
        s += m_values[i] * m_values[i];
    }
    return s;
}

void KrxNDVector::Resize(int n, double fill) {
    if (n < 0) {
        n = 0;
    }
    if (m_capacity < n) {
        double* fresh = new double[n];
        if (m_size > 0) {
            std::memcpy(fresh, m_values, sizeof(double) * m_size);
        }
        for (int i = m_size; i < n; ++i) {
            fresh[i] = fill;
        }
        // A borrowed array that is outgrown is left to its owner; from here on the vector owns its
        // storage and no longer writes to the caller's.
        if (!m_borrowed) {
            delete[] m_values;
        }
        m_values = fresh;
        m_borrowed = false;
        m_capacity = n;
    }
    m_size = n;
}

void KrxNDVector::Fill(double x) {
    for (int i = 0; i < m_size; ++i) {
        m_values[i] = x;
    }
}

// Sets a lower bound: with x = 2 the values 1, 3 become 2, 3. The argument order of std::max also
// turns a NaN entry into x.
void KrxNDVector::MaxWith(double x) {
    for (int i = 0; i < m_size; ++i) {
        m_values[i] = std::max(x, m_values[i]);
    }
}

void KrxNDVector::Scale(double s) {
    for (int i = 0; i < m_size; ++i) {
        m_values[i] *= s;
    }
}

void KrxNDVector::MultiplyElementwise(const KrxNDVector& w) {
    const int n = std::min(m_size, w.m_size);
    for (int i = 0; i < n; ++i) {
        m_values[i] *= w.m_values[i];
    }
}

void KrxNDVector::AddElementwise(const KrxNDVector& w) {
    const int n = std::min(m_size, w.m_size);
    for (int i = 0; i < n; ++i) {
        m_values[i] += w.m_values[i];
    }
}

double KrxNDVector::Dot(const KrxNDVector& w) const {
    // Entries beyond the shorter length count as zero, so 1, 2, 3 with 4, 5 gives 4 + 10 = 14.
    const int n = std::min(m_size, w.m_size);
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
        s += m_values[i] * w.m_values[i];
    }
    return s;
}

KrxNDVector operator+(const KrxNDVector& a, const KrxNDVector& b) {
    const int n = std::max(a.GetSize(), b.GetSize());
    KrxNDVector r(n);
    for (int i = 0; i < n; ++i) {
        r[i] = (i < a.GetSize() ? a[i] : 0.0) + (i < b.GetSize() ? b[i] : 0.0);
    }
    return r;
}

KrxNDVector operator*(double s, const KrxNDVector& v) { return KrxNDVector(v, s); }
KrxNDVector operator*(const KrxNDVector& v, double s) { return KrxNDVector(v, s); }
KrxNDVector operator-(const KrxNDVector& v) { return KrxNDVector(v, -1.0); }
