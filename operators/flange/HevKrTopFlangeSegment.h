// The data of one piece of the flange curve, gathered by the flange run
// before the piece is fitted into a flange surface: the sections as rows of
// two points (the base point on the flange curve and the flange point at the
// free edge), their fitting parameters, their parameters on the support and
// on the target, the section directions, the tangent conditions at both ends
// and two extra sections just inside the ends that give the end tangents of
// the free edge. The flange surface of a piece is linear across (two control
// rows), so every row carries both points: six coordinates.
//
// Besides storing, the segment does the few computations that need only its
// own data: the fitting parameters, the support knots that fall inside the
// piece, the free edge's end tangents from the extra sections, the turning of
// the end sections towards a prescribed direction and the end normals.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "topology/HevKrTopObject.h"

class HevKrTopFlangeSegment : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopFlangeSegment, HevKrBaseUnknown)

public:
    // The piece of the flange curve (a reference is taken) and the first
    // number of the caller's configuration; every other field empty.
    HevKrTopFlangeSegment(const HevKrRefPtr<KrxNurbsMonoForm>& curve, int release);
    explicit HevKrTopFlangeSegment(int release);
    // Takes the data fields, but neither the curve nor the lists that the
    // parametrisation fills.
    HevKrTopFlangeSegment(const HevKrTopFlangeSegment& other);
    HevKrTopFlangeSegment& operator=(const HevKrTopFlangeSegment& other);
    ~HevKrTopFlangeSegment() override;

    // ---- virtual operations, in slot order after the base's ----

    // Equal when both hold the same curve or curves that compare equal; a
    // curve on one side only means unequal.
    virtual bool IsEqual(const HevKrTopFlangeSegment* other) const;

    // ---- filling ----

    void AddRow(double bx, double by, double bz, double fx, double fy, double fz);
    // Overwrites the row with that index. An index outside the rows changes
    // nothing and answers false.
    bool ReplaceLastRow(int index, const Krx3DPoint& base, const Krx3DPoint& flange);
    // The row count from the rows vector; returns it.
    int UpdateRowCount();
    void AddSection(const Krx3DPoint& point, const Krx3DVector& direction);
    // Nothing for an index outside the sections.
    void SetSection(int index, const Krx3DPoint& point, const Krx3DVector& direction);
    void AddTransportDirection(const Krx3DVector& direction);
    void SetStartCondition(const Krx3DVector& direction1, const Krx3DVector& direction2);
    void SetEndCondition(const Krx3DVector& direction1, const Krx3DVector& direction2);
    // Reset the flag only.
    void ClearStartCondition();
    void ClearEndCondition();
    void SetStartExtraSection(double parameter, double bx, double by, double bz, double fx, double fy, double fz,
                              double step, const Krx3DVector& transportDirection,
                              const Krx3DVector& sectionDirection);
    void SetEndExtraSection(double parameter, double bx, double by, double bz, double fx, double fy, double fz,
                            double step, const Krx3DVector& transportDirection, const Krx3DVector& sectionDirection);
    void SetSupportData(bool useSupportParametrisation, const std::vector<double>& supportParameters,
                        int supportDirection, const HevKrRefPtr<HevKrTopObject>& supportFace,
                        const HevKrRefPtr<HevKrTopObject>& supportBody, bool useTargetParametrisation,
                        const std::vector<double>& targetParameters, const HevKrRefPtr<HevKrTopObject>& targetFace);
    void SetBaseEndDerivatives(const std::vector<double>& start, const std::vector<double>& end);
    void SetKnotVector(const HevKrRefPtr<KrxKnotVector>& knotVector);
    // The section parameters become the fitting parameters, the arc-length
    // positions the length parametrisation.
    void SetParameterLists(const std::vector<double>& sectionParameters, const std::vector<double>& arcLengths,
                           const std::vector<int>& sampleFlags1, const std::vector<int>& sampleFlags2);
    void SetEndValues(double startValue, double endValue);
    void GetEndValues(double& startValue, double& endValue) const;
    // For each side given (null: none): when a tangent of three values was
    // present, the difference new minus old is kept as that side's tangent
    // change; then the tangent is replaced.
    void SetEdgeEndTangents(const std::vector<double>* start, const std::vector<double>* end);

    // ---- computations ----

    // Fitting parameters and knot insertions. Mode 1 the support
    // parametrisation (unless skipped), mode 0 the arc-length positions; the
    // chord lengths of the flange points as fallback.
    void ComputeParameters(int parametrisationMode, bool skipSupportParametrisation, bool chordFallback);
    // The free edge's end tangents from the extra sections; also refreshes
    // the row count.
    void ComputeEdgeEndTangents();
    // Turns the end sections towards the second direction of their end
    // condition (both conditions set); true when either end was turned.
    bool AlignEndsToConditions();
    // Moves the flange points by the start tangent change, fading to the
    // end.
    void ShiftByStartTangentChange();
    // Temporary display of the row numbers at the flange points and of the
    // edge end tangents.
    void ShowRows(int color) const;

    // ---- queries ----

    // The vectors of that end and true when its flag is set; otherwise false
    // and the outputs untouched.
    bool GetStartCondition(Krx3DVector& direction1, Krx3DVector& direction2) const;
    bool GetEndCondition(Krx3DVector& direction1, Krx3DVector& direction2) const;
    // The two second directions when both flags are set.
    bool GetConditionDirections(Krx3DVector& start2, Krx3DVector& end2) const;
    // First and last section direction; false and nothing written without
    // sections.
    bool GetEndSectionDirections(Krx3DVector& first, Krx3DVector& last) const;
    // Flange point minus base point of the first (last) row; false without
    // rows.
    bool GetFirstFlangeDirection(Krx3DVector& direction) const;
    bool GetLastFlangeDirection(Krx3DVector& direction) const;
    void GetEndSurfaceNormals(Krx3DVector& startNormal, bool& startFound, Krx3DVector& endNormal,
                              bool& endFound) const;
    // Line angle (0 to pi/2) between this segment's last and the next one's
    // first section direction; -1 when either has no sections.
    double AngleToNext(const HevKrTopFlangeSegment* next) const;
    // Curvature of the curve at its domain start and end; 0 without curve.
    void GetEndCurvatures(double& start, double& end) const;
    void GetCurveAndKnotVector(HevKrRefPtr<KrxNurbsMonoForm>& curve, HevKrRefPtr<KrxKnotVector>& knotVector) const;
    void GetSectionDirectionArray(std::vector<double>& directions) const;
    void GetFittingInput(std::vector<double>& baseStartDerivative, std::vector<double>& baseEndDerivative,
                         std::vector<double>& edgeStartTangent, std::vector<double>& edgeEndTangent, bool recompute);
    void GetStartDerivatives(std::vector<double>& baseStartDerivative, std::vector<double>& edgeStartTangent) const;
    void GetEndDerivatives(std::vector<double>& baseEndDerivative, std::vector<double>& edgeEndTangent) const;
    void GetKnotInsertions(std::vector<double>& values, std::vector<int>& counts, std::vector<int>& sampleFlags1,
                           std::vector<int>& sampleFlags2) const;
    // False (nothing written) for an index outside the rows.
    bool GetBasePoint(int index, Krx3DPoint& point) const;
    bool GetFlangePoint(int index, Krx3DPoint& point) const;
    void GetSupportData(bool& useSupportParametrisation, std::vector<double>& supportParameters,
                        int& supportDirection, HevKrRefPtr<HevKrTopObject>& supportFace,
                        HevKrRefPtr<HevKrTopObject>& supportBody, bool& useTargetParametrisation,
                        std::vector<double>& targetParameters, HevKrRefPtr<HevKrTopObject>& targetFace) const;
    void GetEdgeTangents(std::vector<double>& start, std::vector<double>& end) const;

    // ---- direct access ----
    int GetRelease() const { return m_Release; }
    int GetRowCount() const { return m_RowCount; }
    std::vector<double>& GetRows() { return m_Rows; }
    const std::vector<double>& GetRows() const { return m_Rows; }
    std::vector<double>& GetFittingParameters() { return m_FittingParameters; }
    const std::vector<double>& GetFittingParameters() const { return m_FittingParameters; }
    std::vector<double>& GetTargetParametrisation() { return m_TargetParametrisation; }
    std::vector<double>& GetSpareList() { return m_SpareList; }
    std::vector<Krx3DPoint>& GetSectionPoints() { return m_SectionPoints; }
    const std::vector<Krx3DPoint>& GetSectionPoints() const { return m_SectionPoints; }
    std::vector<Krx3DVector>& GetSectionDirections() { return m_SectionDirections; }
    const std::vector<Krx3DVector>& GetSectionDirections() const { return m_SectionDirections; }
    std::vector<Krx3DVector>& GetTransportDirections() { return m_TransportDirections; }
    const std::vector<Krx3DVector>& GetTransportDirections() const { return m_TransportDirections; }
    const std::vector<double>& GetLengthParametrisation() const { return m_LengthParametrisation; }
    const std::vector<double>& GetEdgeStartTangentChange() const { return m_EdgeStartTangentChange; }
    const std::vector<double>& GetEdgeEndTangentChange() const { return m_EdgeEndTangentChange; }
    const HevKrRefPtr<KrxNurbsMonoForm>& GetCurve() const { return m_Curve; }
    const HevKrRefPtr<KrxKnotVector>& GetKnotVector() const { return m_KnotVector; }
    bool HasStartExtraSection() const { return m_StartExtra.set; }
    bool HasEndExtraSection() const { return m_EndExtra.set; }

private:
    // Turns one end section towards target (rows, transport and section
    // directions and fitting parameters of this segment).
    bool TurnEndSection(bool atStart, Krx3DVector target);

    int m_Release = 0;
    HevKrRefPtr<HevKrTopObject> m_SupportFace;
    // 0 the support's v runs along the curve, 1 its u, other values both;
    // -1 not determined.
    int m_SupportDirection = -1;
    HevKrRefPtr<HevKrTopObject> m_SupportBody;
    bool m_UseSupportParametrisation = true;
    bool m_UseTargetParametrisation = true;
    // (u, v) per row.
    std::vector<double> m_SupportParameters;
    std::vector<double> m_TargetParameters;
    HevKrRefPtr<HevKrTopObject> m_TargetFace;
    HevKrRefPtr<KrxKnotVector> m_KnotVector;
    bool m_StartConditionSet = false;
    bool m_EndConditionSet = false;
    Krx3DVector m_StartCondition1{0.0, 0.0, 0.0};
    Krx3DVector m_EndCondition1{0.0, 0.0, 0.0};
    Krx3DVector m_StartCondition2{0.0, 0.0, 0.0};
    Krx3DVector m_EndCondition2{0.0, 0.0, 0.0};
    double m_StartValue = 0.0;
    double m_EndValue = 0.0;
    std::vector<double> m_BaseStartDerivative;
    std::vector<double> m_BaseEndDerivative;
    std::vector<double> m_EdgeStartTangent;
    std::vector<double> m_EdgeEndTangent;
    std::vector<double> m_EdgeStartTangentChange;
    std::vector<double> m_EdgeEndTangentChange;
    std::vector<Krx3DPoint> m_SectionPoints;
    std::vector<Krx3DVector> m_SectionDirections;
    std::vector<Krx3DVector> m_TransportDirections;
    std::vector<double> m_FittingParameters;
    std::vector<double> m_TargetParametrisation;
    std::vector<double> m_LengthParametrisation;
    std::vector<double> m_SpareList;
    std::vector<int> m_SampleFlags1;
    std::vector<int> m_SampleFlags2;
    std::vector<int> m_KnotInsertionCounts;
    std::vector<double> m_KnotInsertionValues;
    int m_RowCount = 0;
    // Base x y z, flange x y z per row.
    std::vector<double> m_Rows;
    HevKrRefPtr<KrxNurbsMonoForm> m_Curve;
    // An extra section near one end of the piece, the same at both ends.
    struct ExtraSection {
        bool set = false;
        // Its parameter on the piece: the start parameter plus the step, or
        // the end parameter minus it.
        double parameter = 0.0;
        double step = 0.0;
        Krx3DVector transportDirection{0.0, 0.0, 0.0};
        Krx3DVector sectionDirection{0.0, 0.0, 0.0};
        std::vector<double> basePoint;    // x y z
        std::vector<double> flangePoint;  // x y z

        void Store(double onPiece, double bx, double by, double bz, double fx, double fy, double fz, double stepToEnd,
                   const Krx3DVector& transport, const Krx3DVector& section);
    };
    ExtraSection m_StartExtra;
    ExtraSection m_EndExtra;
};
