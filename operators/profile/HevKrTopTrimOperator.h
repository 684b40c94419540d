// The trim operator: cuts a surface body with a surface body, a curve body or
// a plane, and optionally rebuilds every face the cut changed as an untrimmed
// surface. Inputs, options and outputs travel in a parameter record.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "framework/HevKrString.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopObject.h"

class HevKrTopTrimParameter : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopTrimParameter, HevKrBaseUnknown)

public:
    HevKrTopTrimParameter() = default;
    ~HevKrTopTrimParameter() override = default;

    // The body to cut.
    HevKrRefPtr<HevKrTopObject> m_body;
    // The surface body or curve body that cuts; without one the plane cuts.
    HevKrRefPtr<HevKrTopObject> m_trimmingObject;
    KrxMatPlane m_plane;
    // 1 keeps one side, -1 the other, 0 splits and keeps both.
    int m_side = 1;
    // A curve is projected onto the body before it cuts.
    int m_projectCurve = 1;
    // 1, 2, 3: along the X, Y, Z axis; any other value along the body's normal.
    int m_projectionType = 0;
    // Faces the cut changed are rebuilt as untrimmed surfaces.
    int m_reapproximation = 1;
    // Outputs.
    HevKrRefPtr<HevKrTopObject> m_firstResult;
    HevKrRefPtr<HevKrTopObject> m_secondResult;
    HevKrString m_errorKey;
    // The largest deviation of the faces rebuilt.
    double m_deviation = 0.0;
};

class HevKrTopTrimOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopTrimOperator, HevKrBaseUnknown)

public:
    // Result codes.
    static constexpr int kSucceeded = 0;
    static constexpr int kFailed = 3;

    HevKrTopTrimOperator() = default;
    ~HevKrTopTrimOperator() override = default;

    // Cuts and fills the record's results, error key and deviation. 0 when
    // the first result exists (and the second too for a split); else 3 with
    // "TrimOperationFailed" and no result. A cut that separates nothing (a
    // cutter ending inside a face slits it and cuts nothing off) fails. With
    // reapproximation every changed face is rebuilt as an untrimmed face (a
    // basic face, or a four-sided fill of a face of four edges); a piece
    // whose changed faces could not all be rebuilt is kept as cut with
    // "ApproximationFailed" (code 0). The record's inputs are never changed.
    virtual int Execute(HevKrTopTrimParameter& record);
};

// Rebuilds the face as a basic face and hands out its surface restricted to
// its trims; the deviation of the rebuild, 0 (and no surface) when it fails.
double RebuildTrimmedFace(const HevKrRefPtr<HevKrTopFace>& face, HevKrConfig* config,
                          HevKrRefPtr<KrxNurbsDiPar>& surface);
