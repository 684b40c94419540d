// Vector of n doubles that either owns its storage or borrows a caller's
// array, so solvers can work on a caller's buffer without copying. It carries
// right-hand sides, solutions, residuals, norms and scales between matrices
// and solvers.
#pragma once

class KrxNDVector {
public:
    KrxNDVector() = default;
    // n values, not initialised (empty when n <= 0).
    explicit KrxNDVector(int n);
    // n values all equal to value (empty when n <= 0).
    KrxNDVector(int n, double value);
    // Wraps the given storage; it is never freed when borrowed is true. The
    // second int is not used. Empty when values is null.
    KrxNDVector(int n, int unused, double* values, bool borrowed);
    // Copy with every value scaled by s.
    KrxNDVector(const KrxNDVector& v, double s);
    KrxNDVector(const KrxNDVector& v);
    virtual ~KrxNDVector();

    KrxNDVector& operator=(const KrxNDVector& v);

    double& operator[](int i) { return m_values[i]; }
    double operator[](int i) const { return m_values[i]; }
    double* GetData() { return m_values; }
    const double* GetData() const { return m_values; }
    int GetSize() const { return m_size; }
    int GetCapacity() const { return m_capacity; }
    bool IsBorrowed() const { return m_borrowed; }

    virtual double Norm() const;
    virtual double SumAbs() const;
    virtual double SquaredNorm() const;

    // Sets the size to n; storage grows to exactly n when too small, keeping
    // the values and filling the new entries with fill.
    void Resize(int n, double fill);
    void Fill(double x);
    void MaxWith(double x);
    void Scale(double s);
    void MultiplyElementwise(const KrxNDVector& w);
    void AddElementwise(const KrxNDVector& w);
    double Dot(const KrxNDVector& w) const;

private:
    void Release();

    int m_size = 0;
    int m_capacity = 0;
    bool m_borrowed = false;
    double* m_values = nullptr;
};

// Sum over the longer length, the shorter vector counting as zero beyond its end.
KrxNDVector operator+(const KrxNDVector& a, const KrxNDVector& b);
KrxNDVector operator*(double s, const KrxNDVector& v);
KrxNDVector operator*(const KrxNDVector& v, double s);
KrxNDVector operator-(const KrxNDVector& v);
