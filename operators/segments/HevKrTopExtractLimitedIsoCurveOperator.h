// Cuts an iso-parameter curve of a face's surface down to the part between
// the face's outer boundary: the iso-curve at u (or v) of the surface, cut to
// the outermost pair of parameters at which it meets the boundary edges. The
// basic-face converter samples a trimmed face along such curves.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx2D.h"
#include "topology/HevKrTopFace.h"

class KrxCurve;
class KrxNurbsDiPar;

class HevKrTopExtractLimitedIsoCurveOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopExtractLimitedIsoCurveOperator, HevKrBaseUnknown)

public:
    // Every tolerance of the operator: meeting distance, merging of
    // parameters, end-point test, smallest kept span.
    static constexpr double kTolerance = 0.001;
    // Searches on the plain domains, then on domains extended once and twice.
    static constexpr int kAttempts = 3;

    explicit HevKrTopExtractLimitedIsoCurveOperator(HevKrTopFace* face);
    ~HevKrTopExtractLimitedIsoCurveOperator() override;
    HevKrTopExtractLimitedIsoCurveOperator(const HevKrTopExtractLimitedIsoCurveOperator&) = delete;
    HevKrTopExtractLimitedIsoCurveOperator& operator=(const HevKrTopExtractLimitedIsoCurveOperator&) = delete;

    // The surface the iso-curves are taken from; without one the face's
    // surface cut to its trims is used.
    void SetSurface(KrxNurbsDiPar* surface);
    // A new face: the boundary is gathered again and the surface released.
    void SetFace(HevKrTopFace* face);
    // The iso-curve at u = uv's first value (direction 1) or at v = its
    // second value (any other direction), cut to the face's outer boundary.
    // `limited`, when given, tells whether two meeting parameters were
    // found. Null without face or surface.
    void Extract(HevKrRefPtr<KrxCurve>& curve, const Krx2DPoint& uv, int direction, bool* limited = nullptr);
    // Gathers the surface and the kernel curves of the outer loop's edges.
    void Prepare();

    bool IsPrepared() const { return m_prepared; }
    bool IsFaceUntrimmed() const { return m_untrimmed; }
    int GetBoundaryCurveCount() const { return static_cast<int>(m_boundary.size()); }

    // Inserts `value` into the increasing list unless a value already in it
    // lies within the tolerance (closer than 0.001).
    static void InsertParameter(std::vector<double>& parameters, double value);
    // The range [lo, hi] the curve with domain [s, e] is cut to from the
    // meeting parameters: their outermost pair when there are two or more
    // (and `limited` is set), otherwise the empty range lo = e, hi = s.
    static void LimitRange(const std::vector<double>& parameters, double s, double e, double& lo, double& hi,
                           bool& limited);
    // Cuts the curve to the range LimitRange gives, kept within the curve's
    // domain, when it is longer than the tolerance; answers `limited`.
    static bool CutToMeetings(KrxCurve& curve, const std::vector<double>& parameters);

private:
    HevKrRefPtr<HevKrTopFace> m_face;
    HevKrRefPtr<KrxNurbsDiPar> m_surface;
    std::vector<HevKrRefPtr<KrxCurve>> m_boundary;
    bool m_untrimmed = false;
    bool m_prepared = false;
};
