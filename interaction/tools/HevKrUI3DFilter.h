// The six input filters of a 3D tool. While a handle is dragged the tool
// gives each filter the frame at the start of the drag and the frame where
// the handle would go; the first filter active for the handle that accepts
// the step computes the frame the handle goes to: in steps, held at its
// start (and moved by a fixed amount on release), snapped to geometry,
// turned toward a direction of geometry, slowed down, or in steps of the
// handle's own value.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DAxis.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"

// The point snap context of a handle's host side.
class HevKrUI3DPointSnapContext {
public:
    virtual ~HevKrUI3DPointSnapContext() = default;
    virtual void SetQueryFrame(const Krx3DAxis& frame) = 0;
    virtual void SetQueryPoint(const Krx3DPoint& point) = 0;
    virtual bool Snap(bool useDirection) = 0;
    virtual Krx3DAxis GetSnapFrame() const = 0;
    virtual void GetSnapInfo(int& index, int& i1, int& i2, int& i3, double& d1, double& d2) const = 0;
    virtual void SetVertexSnapRadius(double radius) = 0;
};

// The direction snap context of a handle's host side.
class HevKrUI3DDirSnapContext {
public:
    virtual ~HevKrUI3DDirSnapContext() = default;
    virtual bool Snap() = 0;
    virtual Krx3DPoint GetSnapPoint() const = 0;
    virtual Krx3DDirection GetSnapDirection() const = 0;
    virtual void GetSnapInfo(int& index, int& i1, int& i2, int& i3, double& d1, double& d2) const = 0;
};

// What the filters need of a dragged handle.
class HevKrUI3DFilterHandle : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrUI3DFilterHandle, HevKrBaseUnknown)
    // The six flags, by filter position (discrete, static, geometry,
    // geometric direction, attenuation, step).
    virtual bool HasFilterFlag(int position) const = 0;
    virtual void GetConstraintState(bool& plane, bool& line, KrxMatPlane& constraintPlane,
                                    Krx3DDirection& direction, Krx3DLine& constraintLine) const = 0;
    virtual double GetHandleValue() const = 0;
    // True when the handle does its own stepping.
    virtual bool SetNumericValue(bool on, double step) = 0;
    virtual void SetSnapActive(bool on) = 0;
    virtual void ResetSnap() = 0;
    virtual bool PickObject(bool pick) = 0;
    virtual void WriteParameterValues(bool on, int index, int i1, int i2, int i3, double d1, double d2) = 0;
    virtual void SetSnapState(int state) = 0;
    virtual int GetDirectionMode() const = 0;
    virtual HevKrUI3DPointSnapContext* GetPointSnapContext() = 0;
    virtual HevKrUI3DDirSnapContext* GetDirSnapContext() = 0;
    // The frame the filters gave the drag step.
    virtual void SetFrame(const Krx3DAxis& frame) { (void)frame; }
};

class HevKrUI3DFilter : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrUI3DFilter, HevKrBaseUnknown)
    enum Position { kDiscrete = 0, kStatic = 1, kGeo = 2, kGeoDir = 3, kAttenuation = 4, kStep = 5 };
    // Modifier bits of Apply.
    enum Modifier { kCtrl = 1, kShift = 2 };

    HevKrUI3DFilter() = default;
    ~HevKrUI3DFilter() override = default;

    virtual void Assign(const HevKrUI3DFilter& other);
    virtual void AssignFrom(const HevKrRefPtr<HevKrUI3DFilter>& other) = 0;
    virtual void SetCurrentAxis(const Krx3DAxis& frame) { m_current = frame; }
    virtual void SetStartAxis(const Krx3DAxis& frame) { m_start = frame; }
    virtual void SetEnabled(bool enabled) { m_enabled = enabled; }
    virtual bool IsEnabled() const { return m_enabled; }
    virtual void SetHandleContext(HevKrUI3DFilterHandle* handle, int modifiers, bool earlierApplied);
    // True when the filter produced the result frame of this step; changed
    // asks the tool to take the result as its frame too.
    virtual bool Apply(int& state, int modifiers, bool& changed) = 0;
    virtual void GetResultAxis(Krx3DAxis& frame) const { frame = m_result; }

    bool IsActive() const { return m_active; }
    const Krx3DAxis& GetStartAxis() const { return m_start; }
    const Krx3DAxis& GetCurrentAxis() const { return m_current; }

    // The point turned about the line by the arc length; a point on the line
    // (0.001 or nearer) stays.
    static Krx3DPoint RotateAboutLine(const Krx3DLine& line, const Krx3DPoint& point, double arc);

protected:
    // Active only with a handle, when no earlier filter applied and the
    // handle's flag for this position is set.
    void DecideActive(HevKrUI3DFilterHandle* handle, bool earlierApplied, int position);
    // Turn of the current frame against the start about one of its axes:
    // the mapped angle (by the filter's rule) written into the result.
    template <class Map>
    bool ApplyTurn(Map map);

    Krx3DAxis m_start;
    Krx3DAxis m_current;
    Krx3DAxis m_result;
    bool m_enabled = false;
    bool m_active = true;
};

class HevKrUI3DDiscreteFilter : public HevKrUI3DFilter {
    HEVKR_DECLARE_CLASS(HevKrUI3DDiscreteFilter, HevKrUI3DFilter)
    void AssignFrom(const HevKrRefPtr<HevKrUI3DFilter>& other) override;
    void SetHandleContext(HevKrUI3DFilterHandle* handle, int modifiers, bool earlierApplied) override;
    bool Apply(int& state, int modifiers, bool& changed) override;
    virtual void AssignSame(const HevKrUI3DDiscreteFilter& other);
    void SetStep(double step) { m_step = step; }
    double GetStep() const { return m_step; }
    // The constraint as a handle would give it (tests and tools without one).
    void SetConstraint(bool plane, bool line, const KrxMatPlane& p, const Krx3DDirection& d, const Krx3DLine& l);

private:
    double m_step = 1.0;
    bool m_planeConstraint = false;
    bool m_lineConstraint = false;
    KrxMatPlane m_plane;
    Krx3DDirection m_direction;
    Krx3DLine m_line;
};

class HevKrUI3DStaticFilter : public HevKrUI3DFilter {
    HEVKR_DECLARE_CLASS(HevKrUI3DStaticFilter, HevKrUI3DFilter)
    void AssignFrom(const HevKrRefPtr<HevKrUI3DFilter>& other) override;
    void SetHandleContext(HevKrUI3DFilterHandle* handle, int modifiers, bool earlierApplied) override;
    bool Apply(int& state, int modifiers, bool& changed) override;
    virtual void AssignSame(const HevKrUI3DStaticFilter& other);
    void SetValue(double value) { m_value = value; }
    double GetValue() const { return m_value; }
    void SetDirectionIndex(int index);
    void RestoreDirectionIndex() { m_index = m_savedIndex; }
    int GetDirectionIndex() const { return m_index; }
    void SetCustomDirection(const Krx3DVector& v) { m_custom = v; }
    void SetToolDirection(const Krx3DVector& v) { m_tool = v; }
    void SetAxisLine(const Krx3DLine& line) { m_axisLine = line; }
    void SetReferenceVector(const Krx3DVector& v) {
        m_reference = v;
        m_referenceOn = true;
    }
    void GetDirectionVector(Krx3DVector& out) const;

private:
    double m_value = 1.0;
    bool m_referenceOn = false;
    int m_index = 2;
    int m_savedIndex = 2;
    Krx3DVector m_custom{0, 0, 0};
    Krx3DVector m_tool{0, 0, 0};
    Krx3DLine m_axisLine;
    Krx3DVector m_reference{0, 0, 0};
};

class HevKrUI3DGeoFilter : public HevKrUI3DFilter {
    HEVKR_DECLARE_CLASS(HevKrUI3DGeoFilter, HevKrUI3DFilter)
    void AssignFrom(const HevKrRefPtr<HevKrUI3DFilter>& other) override;
    void SetHandleContext(HevKrUI3DFilterHandle* handle, int modifiers, bool earlierApplied) override;
    bool Apply(int& state, int modifiers, bool& changed) override;
    void SetStartAxis(const Krx3DAxis& frame) override;
    void SetEnabled(bool enabled) override;
    virtual void AssignSame(const HevKrUI3DGeoFilter& other);
    // A non-empty list fixes the snap objects (and enables the filter); an
    // empty one releases them.
    void SetSnapObjects(const std::vector<HevKrRefPtr<HevKrBaseUnknown>>& objects);
    void SetAlignZ(bool on) { m_alignZ = on; }
    void SetFrameOnlyWithModifier(bool on) { m_frameOnlyWithModifier = on; }
    void SetFrameSnapping(bool on) { m_frameSnapping = on; }
    void SetVertexSnapRadius(double radius);
    int GetSnappedIndex() const { return m_snapped; }

private:
    HevKrRefPtr<HevKrUI3DFilterHandle> m_handle;
    bool m_frameSnapping = true;
    bool m_alignZ = false;
    bool m_frameOnlyWithModifier = false;
    bool m_fixedObjects = false;
    int m_snapped = -1;
    Krx3DAxis m_lastResult;
};

class HevKrUI3DGeoDirFilter : public HevKrUI3DFilter {
    HEVKR_DECLARE_CLASS(HevKrUI3DGeoDirFilter, HevKrUI3DFilter)
    void AssignFrom(const HevKrRefPtr<HevKrUI3DFilter>& other) override;
    void SetHandleContext(HevKrUI3DFilterHandle* handle, int modifiers, bool earlierApplied) override;
    bool Apply(int& state, int modifiers, bool& changed) override;
    void SetStartAxis(const Krx3DAxis& frame) override { HevKrUI3DFilter::SetStartAxis(frame); }
    virtual void AssignSame(const HevKrUI3DGeoDirFilter& other);
    void GetHandle(HevKrRefPtr<HevKrUI3DFilterHandle>& out) const { out = m_handle; }
    void GetSnapPointAndDirection(Krx3DPoint& point, Krx3DDirection& direction) const {
        point = m_snapPoint;
        direction = m_snapDirection;
    }

private:
    HevKrRefPtr<HevKrUI3DFilterHandle> m_handle;
    bool m_firstUse = true;
    int m_snapped = -1;
    int m_directionMode = 0;
    Krx3DPoint m_snapPoint;
    Krx3DDirection m_snapDirection;
};

class HevKrUI3DAttenuationFilter : public HevKrUI3DFilter {
    HEVKR_DECLARE_CLASS(HevKrUI3DAttenuationFilter, HevKrUI3DFilter)
    void AssignFrom(const HevKrRefPtr<HevKrUI3DFilter>& other) override;
    void SetHandleContext(HevKrUI3DFilterHandle* handle, int modifiers, bool earlierApplied) override;
    bool Apply(int& state, int modifiers, bool& changed) override;
    virtual void AssignSame(const HevKrUI3DAttenuationFilter& other);
    void SetFactor(double factor) { m_factor = factor; }
    double GetFactor() const { return m_factor; }

private:
    double m_factor = 0.25;
    bool m_lineConstraint = false;
    Krx3DLine m_line;
};

class HevKrUI3DStepFilter : public HevKrUI3DFilter {
    HEVKR_DECLARE_CLASS(HevKrUI3DStepFilter, HevKrUI3DFilter)
    HevKrUI3DStepFilter() { m_enabled = true; }
    void AssignFrom(const HevKrRefPtr<HevKrUI3DFilter>& other) override;
    void SetHandleContext(HevKrUI3DFilterHandle* handle, int modifiers, bool earlierApplied) override;
    bool Apply(int& state, int modifiers, bool& changed) override;
    virtual void AssignSame(const HevKrUI3DStepFilter& other);
    double GetStep() const { return m_step; }

private:
    double m_step = 1.0;
    bool m_handledByHandle = false;
};
