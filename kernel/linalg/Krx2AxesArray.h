// Resizable table of doubles with rows and columns, stored row by row in one
// block: element (r, c) at r * columns + c. Point lists (three columns),
// parameter grids and small value tables of the kernel live in it.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"

class Krx3DVector;
class Krx3DPoint;

// A selection over rows or columns: position p is selected when byte p is not
// 0. A null mask pointer selects every position.
using KrxByteMask = std::vector<unsigned char>;

// The mask's length, or the default for a null mask.
int GetMaskLength(const KrxByteMask* mask, int defaultLength);
// The selected positions among the first n (n for a null mask; positions
// beyond the mask's end count as not selected).
int CountMaskSelected(const KrxByteMask* mask, int n);

class Krx2AxesArray : public HevKrBaseUnknown {
public:
    Krx2AxesArray();
    explicit Krx2AxesArray(int capacity);
    Krx2AxesArray(int rows, int columns);
    Krx2AxesArray(const double* values, int rows, int columns);
    Krx2AxesArray(const Krx2AxesArray& other);
    Krx2AxesArray& operator=(const Krx2AxesArray& other);
    ~Krx2AxesArray() override;

    // Index arguments are checked: an index outside the shape makes the
    // operation return false (or 0, or a null pointer) without touching the
    // array. Masks shorter than the shape are refused likewise.
    virtual int Resize(int rows, int columns, bool keep);
    virtual int Resize(int capacityRows, int rows, int capacityColumns, int columns, bool keep);
    virtual void SetAll(const double* values);
    virtual void Fill(double value);
    virtual bool Set(double value, int r, int c);
    virtual bool SetXYZ(const Krx3DVector& v, int r);
    virtual bool SetXYZ(const Krx3DPoint& p, int r);
    virtual bool SetRow(const double* values, int r);
    virtual bool SetColumn(const double* values, int c);
    virtual bool InsertRow(const double* values, int r);
    virtual bool InsertColumn(const double* values, int c);
    virtual void AppendRows(const double* values, int k);
    virtual bool AppendRows(const Krx2AxesArray& other);
    virtual void AppendColumns(const double* values, int k);
    virtual bool AppendColumns(const Krx2AxesArray& other);
    virtual bool AppendXYZ(double x, double y, double z);
    virtual bool SetXYZ(double x, double y, double z, int r);
    virtual bool RemoveRow(int r);
    virtual int RemoveColumn(int c);
    virtual bool SetMasked(const double* values, const KrxByteMask* rowMask, const KrxByteMask* columnMask);
    virtual bool SetUnmasked(const double* values, const KrxByteMask* rowMask, const KrxByteMask* columnMask);
    virtual int GetRowCount() const;
    virtual int GetColumnCount() const;
    virtual int GetCapacity() const;
    virtual int GetCount() const;
    virtual double* GetData() const;
    virtual double Get(int r, int c) const;
    virtual double* GetRowPointer(int r) const;
    virtual bool GetRow(int r, double* out) const;
    virtual bool GetColumn(int c, double* out) const;
    virtual double GetRowNorm(int r) const;
    virtual bool GetMasked(const KrxByteMask* rowMask, const KrxByteMask* columnMask, double* out) const;
    virtual bool GetUnmasked(const KrxByteMask* rowMask, const KrxByteMask* columnMask, double* out) const;
    virtual void Transpose();
    virtual void ReverseRows();
    virtual void ReverseColumns();
    // Row r moves to (r + k) mod rows, for any k; no rows: nothing happens.
    virtual void ShiftRows(int k);
    virtual void ShiftColumns(int k);
    // Growth to the mask lengths, the old elements to the selected places; new
    // elements get 0, the values in row-major order, or the value. Masks that
    // do not select exactly the current rows and columns are refused.
    virtual bool InsertMasked(const KrxByteMask* rowMask, const KrxByteMask* columnMask);
    virtual bool InsertMaskedFrom(const double* values, const KrxByteMask* rowMask, const KrxByteMask* columnMask);
    virtual bool InsertMaskedValue(double value, const KrxByteMask* rowMask, const KrxByteMask* columnMask);
    virtual bool KeepMasked(const KrxByteMask* rowMask, const KrxByteMask* columnMask);
    virtual void Print(const char* label) const;
    virtual void ReservedHook();

private:
    bool InsertMaskedCore(const double* source, bool fromSource, double value, bool useValue,
                          const KrxByteMask* rowMask, const KrxByteMask* columnMask);
    bool Fits() const;
    bool MasksCover(const KrxByteMask* rowMask, const KrxByteMask* columnMask) const;
    // Makes room for n elements by the growth rule, keeping the first count.
    void Reserve(long long n);

    double* m_values = nullptr;
    int m_rows = 0;
    int m_columns = 0;
    int m_capacity = 0;
    int m_count = 0;
};
