// The scalar functions of a surface point whose zero sets the curve tracer
// follows, each with a sequence of levels (one traced zero set per level):
//   split lines   d . N + c        (the surface makes a given angle with d)
//   inflections   normal curvature along a parameter direction minus k
//   reflections   whether the mirrored view ray meets the current light line
// Every evaluation also leaves an extra value; only reflections make it
// negative, marking points whose reflected ray would have to run backwards
// to reach the light line.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class HevKrTopFace;
class KrxNurbsDiPar;

class HevKrCrvTraceFunctional : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrCrvTraceFunctional, HevKrBaseUnknown)
public:
    HevKrCrvTraceFunctional();
    ~HevKrCrvTraceFunctional() override;

    // The extra value of the last evaluation (skipped for a null output);
    // what the answer means is the kind's.
    virtual bool GetExtra(double* extra) const = 0;
    // At a surface point with its oriented unit normal.
    virtual double Evaluate(const Krx3DPoint& point, const Krx3DVector& normal);
    // At a parameter point of the held face.
    virtual double EvaluateAt(const Krx2DPoint& uv);
    // Whether the tracer calls EvaluateAt (true) or Evaluate (false).
    virtual int UsesParameters() const { return 0; }
    virtual void SetFace(HevKrTopFace* face);
    virtual void SetLevels(int count, double step);
    virtual bool Begin() { return true; }
    virtual bool Next() { return false; }
    virtual int GetLevelIndex() const { return 1; }
    virtual void SetFlag(int flag) { m_flag = flag; }
    virtual int GetFlag() const { return m_flag; }
    virtual double GetLevelValue() const { return 0.0; }

    HevKrTopFace* GetFace() const { return m_face.Get(); }
    int GetLevelCount() const { return m_levelCount; }
    double GetLevelStep() const { return m_levelStep; }

protected:
    HevKrRefPtr<HevKrTopFace> m_face;
    int m_levelCount = 0;
    double m_levelStep = 0.0;
    int m_flag = 0;
};

class HevKrSplitlineFunctional : public HevKrCrvTraceFunctional {
    HEVKR_DECLARE_CLASS(HevKrSplitlineFunctional, HevKrCrvTraceFunctional)
public:
    // The split-line analysis passes c0 = -sin(angle).
    HevKrSplitlineFunctional(const Krx3DVector& direction, const Krx3DPoint& point, double c0);

    bool GetExtra(double* extra) const override;
    double Evaluate(const Krx3DPoint& point, const Krx3DVector& normal) override;
    // Levels: c0 alone for one level; 0, c0, 2 c0, ... for several.
    bool Begin() override;
    bool Next() override;

    double GetOffset() const { return m_offset; }

private:
    Krx3DDirection m_direction;
    Krx3DPoint m_point;
    double m_c0;
    double m_lastValue = 0.0;
    int m_levelIndex = -1;
    double m_offset;
};

class HevKrCurvatureFunctional : public HevKrCrvTraceFunctional {
    HEVKR_DECLARE_CLASS(HevKrCurvatureFunctional, HevKrCrvTraceFunctional)
public:
    // Kinds 0 to 3: along the tangent of the plane sections perpendicular to
    // the direction; 5 along v; 4 and every other kind along u.
    HevKrCurvatureFunctional(int kind, const Krx3DVector& direction, double k0);
    ~HevKrCurvatureFunctional() override;

    bool GetExtra(double* extra) const override;
    double EvaluateAt(const Krx2DPoint& uv) override;
    int UsesParameters() const override { return 1; }
    void SetFace(HevKrTopFace* face) override;
    // Levels k0, -k0 for one level (k0 alone when 0); for several, pairs
    // k, -k whose radii grow by the step.
    bool Begin() override;
    bool Next() override;
    double GetLevelValue() const override;

    double GetCurrentLevel() const { return m_level; }

private:
    Krx3DDirection m_direction;
    int m_kind;
    double m_k0;
    double m_lastValue = 0.0;
    HevKrRefPtr<KrxNurbsDiPar> m_surface;
    int m_levelIndex = -1;
    bool m_toggle = false;
    double m_level;
};

class HevKrReflectionFunctional : public HevKrCrvTraceFunctional {
    HEVKR_DECLARE_CLASS(HevKrReflectionFunctional, HevKrCrvTraceFunctional)
public:
    // Light lines along L, the first through Q0, the others stepped along O;
    // the eye at E.
    HevKrReflectionFunctional(const Krx3DVector& lineDirection, const Krx3DPoint& firstLinePoint,
                              const Krx3DVector& offsetDirection, const Krx3DPoint& eye);

    // The ray parameter of the light line's nearest point; true when the
    // line lies in front of the surface.
    bool GetExtra(double* extra) const override;
    double Evaluate(const Krx3DPoint& point, const Krx3DVector& normal) override;
    bool Begin() override;
    bool Next() override;
    int GetLevelIndex() const override { return m_lineIndex; }
    bool SelectLine(int index);

    const Krx3DPoint& GetLinePoint() const { return m_linePoint; }
    const Krx3DDirection& GetReflectedDirection() const { return m_reflected; }

private:
    Krx3DDirection m_reflected;
    Krx3DDirection m_lineDirection;
    Krx3DDirection m_offsetDirection;
    Krx3DPoint m_linePoint;
    Krx3DPoint m_firstLinePoint;
    Krx3DPoint m_eye;
    bool m_valid = false;
    double m_rayParameter = 0.0;
    int m_lineIndex = 0;
};
