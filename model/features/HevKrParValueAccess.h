// Reads and writes the numbers of one geometric parameter value (point,
// direction, axis, orientation, frame, point lists, two axes) or of a colour
// value as kernel types, through a cache of twelve numbers read as four
// triples (0-2, 3-5, 6-8, 9-11). Readers refresh the cache from the value
// first unless stated; writers that complete a layout write the first n
// cached numbers back.
//
// An access made from a name that was not found (or not a value) has no
// value: IsValid answers false, readers leave their outputs untouched (counts
// answer 0, the plane reader the world XY plane) and writers change nothing.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrColor.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "framework/HevKrString.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"

class HevKrFeatureInput;

class HevKrParValueAccess : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrParValueAccess, HevKrBaseUnknown)

    // The value of that name found by the list's deep search (active array
    // elements); no value when there is none or it is not a value.
    HevKrParValueAccess(const HevKrParList* list, const HevKrWString& name);
    // Takes over the caller's reference; the caller's holder is left empty.
    explicit HevKrParValueAccess(HevKrRefPtr<HevKrParValue>& value);
    HevKrParValueAccess(const HevKrParValueAccess&) = delete;
    HevKrParValueAccess& operator=(const HevKrParValueAccess&) = delete;
    ~HevKrParValueAccess() override;

    bool IsValid() const { return bool(m_value); }
    HevKrParValue* GetValue() const { return m_value.Get(); }
    // The value's first numbers (at most twelve) into the cache; nothing when
    // the value has no numbers.
    void Refresh();
    double GetCached(int index) const { return index >= 0 && index < kCacheSize ? m_cache[index] : 0.0; }

    // ---- readers ----
    // Numbers 6-8 of a frame (kind 14), else 0-2.
    void GetPoint(Krx3DPoint& point);
    void GetOrigin(Krx3DPoint& origin);
    void GetDirection(Krx3DDirection& direction);
    void GetSecondDirection(Krx3DDirection& direction);
    void GetTwoAxes(Krx3DPoint& point1, Krx3DDirection& direction1, Krx3DPoint& point2,
                    Krx3DDirection& direction2);
    // Number of numbers / 3 (no refresh).
    int GetPointCount() const;
    // Origin 6-8; Y = unit(n x x0), X = unit(Y x n) with n along 0-2 and x0
    // along 3-5.
    KrxMatPlane GetPlane();
    // All points (no refresh); their count.
    int GetPoints(std::vector<Krx3DPoint>& points) const;
    // At most capacity points into the caller's array; the number written.
    int GetPoints(Krx3DPoint* points, int capacity) const;
    // Axis: point and the stored vector; frame: origin and X axis; other
    // kinds and a value without numbers leave the outputs untouched.
    void GetPointAndDirection(Krx3DPoint& point, Krx3DVector& vector);
    // Kind 12: its point, direction and value; other kinds: origin, the X
    // axis made perpendicular to the normal, and 1.0.
    void GetPointDirectionValue(Krx3DPoint& point, Krx3DDirection& direction, double& value);
    void GetFirstVector(Krx3DVector& vector);
    void GetColor(HevKrColor& color) const;

    // ---- writers ----
    void SetDirection(const Krx3DDirection& direction);
    void SetVector(const Krx3DVector& vector);
    // Cache only; WriteBack completes an orientation or a frame.
    void SetFirstDirection(const Krx3DDirection& direction);
    void SetSecondDirection(const Krx3DDirection& direction);
    void SetOrigin(const Krx3DPoint& origin);
    void WriteBack();
    void SetAxis(const Krx3DPoint& point, const Krx3DVector& vector);
    // Keeps the rest of the layout (refreshes first).
    void SetPoint(const Krx3DPoint& point);
    void SetPointDirectionValue(const Krx3DPoint& point, const Krx3DDirection& direction, double value);
    void SetPlane(const KrxMatPlane& plane);
    void SetTwoAxes(const Krx3DPoint& point1, const Krx3DDirection& direction1, const Krx3DPoint& point2,
                    const Krx3DDirection& direction2);
    void SetPoints(const std::vector<Krx3DPoint>& points);
    void SetPoints(int count, const Krx3DPoint* points);
    void SetColor(const HevKrColor& color);
    void CopyNumbersFrom(const HevKrParValue* other);

    // ---- datum binding ----
    // Ties the value's datum to the datum plane or point that the input's
    // first element refers to (true), else places the datum at the value's
    // origin and leaves the value unbound (false).
    bool BindToInput(const HevKrFeatureInput* input);
    void BindToInputPoint(const HevKrFeatureInput* input);
    void TakeBindingFrom(const HevKrParValue* other);
    // When bound: appends an element for the datum's host object (after
    // emptying the input when clearFirst); nothing when the datum gives no
    // host object.
    void AddReferenceToInput(HevKrFeatureInput* input, bool clearFirst);

private:
    static constexpr int kCacheSize = 12;
    // The first n cached numbers become the value's numbers.
    void Write(int n);
    void CacheTriple(int first, const double* numbers);

    HevKrRefPtr<HevKrParValue> m_value;
    double m_cache[kCacheSize] = {};
};
