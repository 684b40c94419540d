// Judges whether a bi-parametric patch is well shaped: whether its control
// net passes the surface's own control-net check, and whether the control
// polygons of two iso-curves near opposite boundaries stay within a factor
// of the span they cover. Surface fitting points one checker at each
// candidate patch. The checker does not own the surface.
#pragma once

class KrxNurbsDiPar;

class KrxNurbsDiParChecker {
public:
    KrxNurbsDiParChecker() = default;
    explicit KrxNurbsDiParChecker(KrxNurbsDiPar* surface) : m_surface(surface) {}
    KrxNurbsDiParChecker(const KrxNurbsDiParChecker&) = default;
    KrxNurbsDiParChecker& operator=(const KrxNurbsDiParChecker&) = default;
    virtual ~KrxNurbsDiParChecker() = default;

    virtual void SetSurface(KrxNurbsDiPar* surface) { m_surface = surface; }
    // Allowed ratio of an iso-curve's control polygon length to the
    // reference length (20 by default).
    virtual void SetFactor(double factor) { m_factor = factor; }

    // The surface's control-net check over the polygons of fixed U index
    // (first and last), with the row-curve limit 8. True without a surface;
    // otherwise `faultCount` (when given) receives the backward legs found.
    virtual bool CheckNet(int* faultCount = nullptr) const;
    // The same check; the name the blend's surface fitting uses.
    virtual bool CheckControlNet(int* faultCount = nullptr) const;
    // The same over the polygons of fixed V index.
    virtual bool CheckNetOther(int* faultCount = nullptr) const;

    // Iso-curves running along U at V = 10 % and 90 % of the V domain: false
    // when either control polygon is longer than reference x factor. The
    // reference is the given length, else the larger end-to-end distance of
    // the two polygons. True when no surface is set or an iso-curve cannot be
    // made.
    virtual bool CheckPolygonsV(const double* referenceLength = nullptr) const;
    // The same with the iso-curves running along V at U = 10 % and 90 % of
    // the U domain (the curves across a blend).
    virtual bool CheckPolygonsU(const double* referenceLength = nullptr) const;
    // The same check; the name the blend's surface fitting uses.
    virtual bool CheckIsoCurves(const double* referenceLength = nullptr) const;

    KrxNurbsDiPar* GetSurface() const { return m_surface; }
    double GetFactor() const { return m_factor; }

private:
    bool CheckIsoPolygons(bool fixedU, const double* referenceLength) const;

    KrxNurbsDiPar* m_surface = nullptr;
    double m_factor = 20.0;
};
