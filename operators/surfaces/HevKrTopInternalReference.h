// The reference between two faces that are to meet along a boundary: a
// strip surface fitted through straight cross sections, each with the
// direction and the length of the step from one face's tangent control point
// across the boundary to the other's, and the curve where the sections
// start. The match-both operator matches both faces onto this one reference.
//
// Modes place the sections: 1 from the middle of the two boundary points,
// 2 from the meeting of the two boundary tangent lines, 3 from the closest
// points of the two cross curves, 0 through the line of the two tangent
// control points (with continuity 2 and more the sections are then moved
// along that line to where the curvatures of both faces are met). With
// continuity 2 and more in modes 1 to 3 each section's start curvature is
// set to the mean of the two faces' curvatures across the boundary.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"

class HevKrConfig;
class HevKrTopObject;
class KrxKnotVector;
class KrxNurbsDiPar;
class KrxNurbsMonoForm;

class HevKrTopInternalReference : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopInternalReference, HevKrBaseUnknown)

public:
    using Curves = std::vector<HevKrRefPtr<KrxNurbsMonoForm>>;

    explicit HevKrTopInternalReference(const HevKrRefPtr<HevKrConfig>& config);
    HevKrTopInternalReference(const HevKrTopInternalReference&) = delete;
    HevKrTopInternalReference& operator=(const HevKrTopInternalReference&) = delete;
    ~HevKrTopInternalReference() override;

    // Edge 1, face 1, edge 2, face 2: the matching operator's order.
    void SetInputs(const HevKrRefPtr<HevKrTopObject>& edge1, const HevKrRefPtr<HevKrTopObject>& face1,
                   const HevKrRefPtr<HevKrTopObject>& edge2, const HevKrRefPtr<HevKrTopObject>& face2);
    // Section construction 0 to 3 (other values build no sections) and the
    // continuity (1 tangency, 2 curvature, 3 its derivative).
    void SetMode(int mode, int continuity);
    // Builds the reference surface and curve. Answers false in every case:
    // callers read the results, empty when a step failed.
    virtual bool Execute();
    // The reference surface body and the reference curve body.
    virtual void GetResults(HevKrRefPtr<HevKrTopObject>& surface, HevKrRefPtr<HevKrTopObject>& curve) const;

    // Fits a surface through the control points of the sections (U along
    // the parameters on knotVectorU, V the first section's knot vector);
    // the holder is emptied when the fit fails.
    void FitSurfaceThroughCurves(HevKrRefPtr<KrxNurbsDiPar>& surface, const std::vector<double>& parameters,
                                 const KrxKnotVector& knotVectorU, const Curves& sections, int checkMode) const;

    int GetMode() const { return m_mode; }
    int GetContinuity() const { return m_continuity; }

    // What the last Execute built: the section parameters along the
    // driving boundary, the first sections (before any curvature step), and
    // the outcome of the curvature placement of mode 0 (0 not run, 1 the
    // sections were moved, -1 a placement failed and the first fit stayed).
    const std::vector<double>& GetSectionParameters() const { return m_sectionParameters; }
    const Curves& GetSections() const { return m_sections; }
    int GetPlacementStatus() const { return m_placementStatus; }

private:
    HevKrRefPtr<HevKrConfig> m_config;
    HevKrRefPtr<HevKrTopObject> m_face1;
    HevKrRefPtr<HevKrTopObject> m_face2;
    HevKrRefPtr<HevKrTopObject> m_edge1;
    HevKrRefPtr<HevKrTopObject> m_edge2;
    int m_mode = 0;
    int m_continuity = 0;
    HevKrRefPtr<HevKrTopObject> m_surfaceBody;
    HevKrRefPtr<HevKrTopObject> m_curveBody;

    std::vector<double> m_sectionParameters;
    Curves m_sections;
    int m_placementStatus = 0;
};

// The holder receives a new reference (mode 0, continuity 0, no inputs)
// holding the configuration; it is emptied without a configuration.
void CreateInternalReference(HevKrRefPtr<HevKrTopInternalReference>& out, const HevKrRefPtr<HevKrConfig>& config);
