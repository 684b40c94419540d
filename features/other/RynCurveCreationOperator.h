// The build operator of the two curve creation commands
// ("HevKrXCrvCreation"): a curve fitted through the picked points (mode 0)
// or a single Bezier curve whose control points are the picked points (any
// other mode), optionally extruded into a surface along the normal of the
// "Direction" plane by "Length". The picked points arrive as x, y, z
// triples in "SelectedPointsData" and are shown in the temporary display
// while the command runs.
#pragma once

#include "framework/HevKrString.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "model/features/HevKrBuildOperator.h"

#include <vector>

class HevKrParFactory;

class RynCurveCreationOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(RynCurveCreationOperator, HevKrBuildOperator)

public:
    // Largest number of control points (and order) of a curve made here.
    static constexpr int kMaxControlPoints = 16;

    // mode 0 fits through the points, any other value takes them as the
    // control points.
    explicit RynCurveCreationOperator(int mode = 0);
    ~RynCurveCreationOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // Always 0; an empty result means that no curve was made (fewer than
    // two distinct points, more than 16 control points, coordinates that
    // are not numbers, or a fit that failed, which posts
    // "NoResultInconsistentInput" in "RynCrvCreationDialogWnd"). The mode
    // argument is not read.
    int Execute(int mode) override;
    bool HasRequiredInputs() override { return true; }
    HevKrWString GetFeatureType() const override;

    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);

    int GetMode() const { return m_mode; }
    // The de-duplicated points of the last build.
    const std::vector<Krx3DPoint>& GetPoints() const { return m_points; }

private:
    HevKrRefPtr<HevKrTopObject> MakeCurve(const std::vector<double>& triples, bool finite);
    // The result's first edge extruded; null when the extrusion is not
    // possible.
    HevKrRefPtr<HevKrTopObject> Extrude(const HevKrRefPtr<HevKrTopObject>& curveBody);

    int m_mode = 0;
    std::vector<Krx3DPoint> m_points;
};
