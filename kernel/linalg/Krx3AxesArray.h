// Dense three-index array of doubles: the storage of every control net.
// Element (i, j, k) lives at i*J*K + j*K + k of one flat buffer (the third
// index runs fastest). The buffer only grows; growth gives count + count/2 + 10.
#pragma once

#include <vector>

class Krx3DVector;
class Krx3DPoint;

// A selection over the positions of one index: position p is set when byte p
// is not 0. A null mask pointer sets every position.
using KrxByteMask = std::vector<unsigned char>;

class Krx3AxesArray final {
public:
    Krx3AxesArray();
    explicit Krx3AxesArray(int capacity);
    Krx3AxesArray(int size1, int size2, int size3);
    Krx3AxesArray(const double* values, int size1, int size2, int size3);
    Krx3AxesArray(const Krx3AxesArray& other);
    Krx3AxesArray(Krx3AxesArray&& other) noexcept;
    ~Krx3AxesArray();

    Krx3AxesArray& operator=(const Krx3AxesArray& other);
    Krx3AxesArray& operator=(Krx3AxesArray&& other) noexcept;
    // Equal sizes, slice, capacity, count and elements (exact; NaN never equal).
    bool operator==(const Krx3AxesArray& other) const;
    bool operator!=(const Krx3AxesArray& other) const;

    // The mask's byte count, or n for a null mask.
    static int GetMaskLength(const KrxByteMask* mask, int n);
    // n for a null mask, 0 when n <= 0, else the set bytes among the first n
    // (bytes beyond the mask's end count as not set).
    static int CountMaskEntries(const KrxByteMask* mask, int n);

    // Index arguments are checked: an index outside the sizes makes a setter
    // return false without writing, a getter return 0 (or a null pointer).
    virtual void Resize(int size1, int size2, int size3, bool keep);
    virtual void ResizeFlat(int count, bool keep);
    virtual void SetAll(const double* values);
    virtual void Fill(double x);
    virtual bool Set(double x, int i, int j, int k);
    virtual bool SetAlongFirst(const double* values, int j, int k);
    virtual bool SetAlongSecond(const double* values, int i, int k);
    virtual bool SetXYZ(const Krx3DVector& v, int i, int j);
    virtual bool SetXYZ(const Krx3DPoint& p, int i, int j);
    virtual bool SetXYZ(double x, double y, double z, int i, int j);
    virtual bool SetVector(const double* values, int i, int j);
    virtual bool SetSlice(const double* values, int i);
    virtual bool SetSecondIndexSlice(const double* values, int j);
    virtual bool SetComponent(const double* values, int k);
    // The masked operations refuse (false, nothing moved) a mask shorter than
    // the current size along its index.
    virtual bool SetMasked(const double* values, const KrxByteMask* mask1, const KrxByteMask* mask2,
                           const KrxByteMask* mask3);
    virtual bool SetUnmasked(const double* values, const KrxByteMask* mask1, const KrxByteMask* mask2,
                             const KrxByteMask* mask3);
    // The plain getters are defined here so that calls through the (final)
    // class inline to a load instead of an out-of-line call.
    virtual int GetSize1() const { return m_size1; }
    virtual int GetSize2() const { return m_size2; }
    virtual int GetSize3() const { return m_size3; }
    virtual int GetSliceSize() const { return m_slice; }
    virtual int GetCapacity() const { return m_capacity; }
    virtual int GetCount() const { return m_count; }
    virtual double* GetData() const { return m_data; }
    virtual double Get(int i, int j, int k) const;
    virtual double* GetVectorPointer(int i, int j) const;
    virtual double* GetSlicePointer(int i) const;
    virtual bool GetAlongFirst(int j, int k, double* out) const;
    virtual bool GetAlongSecond(int i, int k, double* out) const;
    virtual bool GetVector(int i, int j, double* out) const;
    virtual double GetVectorNorm(int i, int j) const;
    virtual bool GetSlice(int i, double* out) const;
    virtual bool GetSecondIndexSlice(int j, double* out) const;
    virtual bool GetComponent(int k, double* out) const;
    virtual bool GetMasked(const KrxByteMask* mask1, const KrxByteMask* mask2, const KrxByteMask* mask3,
                           double* out) const;
    virtual bool GetUnmasked(const KrxByteMask* mask1, const KrxByteMask* mask2, const KrxByteMask* mask3,
                             double* out) const;
    // In-place exchanges of the indices: afterwards old element (i, j, k) is
    // found at the permuted indices, e.g. (j, k, i) after PermuteAxes231.
    virtual void PermuteAxes132();
    virtual void PermuteAxes213();
    virtual void PermuteAxes231();
    virtual void PermuteAxes312();
    virtual void PermuteAxes321();
    virtual void ReverseAxis1();
    virtual void ReverseAxis2();
    virtual void ReverseAxis3();
    // Cyclic shifts: index t moves to (t + s) mod n for any s; an index of
    // size 0 does nothing.
    virtual void ShiftAxis1(int s);
    virtual void ShiftAxis2(int s);
    virtual void ShiftAxis3(int s);
    // Growth to the mask lengths (null keeps the size), old elements to the
    // set positions. New positions get 0, the caller's values in storage
    // order, or x. Masks whose set positions do not number exactly the old
    // size are refused (false, array unchanged).
    virtual bool InsertMasked(const KrxByteMask* mask1, const KrxByteMask* mask2, const KrxByteMask* mask3);
    virtual bool InsertMaskedFrom(const double* values, const KrxByteMask* mask1, const KrxByteMask* mask2,
                                  const KrxByteMask* mask3);
    virtual bool InsertMaskedValue(double x, const KrxByteMask* mask1, const KrxByteMask* mask2,
                                   const KrxByteMask* mask3);
    // Keeps the selected positions (in storage order) and shrinks the sizes.
    virtual bool KeepMasked(const KrxByteMask* mask1, const KrxByteMask* mask2, const KrxByteMask* mask3);
    virtual void Print(const char* label) const;

private:
    enum class InsertMode { Zero, FromValues, Value };

    bool IndexOk(int i, int j, int k) const;
    bool ShapeFits() const;
    void Grow(long long newCount, bool keep);
    void SetSizes(int size1, int size2, int size3);
    bool MasksCover(const KrxByteMask* m1, const KrxByteMask* m2, const KrxByteMask* m3) const;
    bool InsertMaskedCore(InsertMode mode, const double* values, double x, const KrxByteMask* m1,
                          const KrxByteMask* m2, const KrxByteMask* m3);
    void ShiftAxis(int axis, int s);

    double* m_data = nullptr;
    int m_size1 = 0;
    int m_size2 = 0;
    int m_size3 = 0;
    int m_slice = 0;
    int m_capacity = 0;
    int m_count = 0;
};
