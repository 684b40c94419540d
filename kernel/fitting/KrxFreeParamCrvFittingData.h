// Working state of KrxFreeParamCrvFitting shared by its source files.
#pragma once

#include "kernel/continuity/KrxUpdateToGnConstraint.h"
#include "kernel/fitting/KrxFreeParamCrvFitting.h"

#include <limits>
#include <memory>
#include <vector>

struct KrxFreeParamCrvFitting::Curve {
    // Input (points and directions belong to the caller).
    const Krx2AxesArray* points = nullptr;
    Krx2AxesArray* directions = nullptr;
    std::vector<double> params;
    double targetLength = 0.0;
    double startDir[3] = {1.0, 0.0, 0.0};
    double endDir[3] = {1.0, 0.0, 0.0};
    bool hasStartD1 = false;
    bool hasEndD1 = false;
    bool hasStartD2 = false;
    bool hasEndD2 = false;
    double startD1[3] = {0.0, 0.0, 0.0};
    double endD1[3] = {0.0, 0.0, 0.0};
    double startD2[3] = {0.0, 0.0, 0.0};
    double endD2[3] = {0.0, 0.0, 0.0};
    std::vector<int> constraintKnots;  // 1-based interior knot numbers
    std::vector<double> planePoints;   // 3 per constraint
    std::vector<double> planeNormals;  // 3 per constraint
    std::vector<unsigned char> hard;
    // Segment column of each constraint (the current segment's when set).
    std::vector<int> constraintColumns;
    // Shares of the first and the last segment in the chord length of the
    // points (several segments), taken when the parameters are mapped.
    double firstChord = 1.0;
    double lastChord = 1.0;
    // Junction order behind the last segment, taken when a run starts.
    int closingOrder = 1;
    std::vector<int> breaks{0};
    bool closed = false;
    int junctionSubIndex = 0;
    double junctionDirection[3] = {1.0, 0.0, 0.0};
    // The last SetKnotVector for this curve was refused.
    bool knotRefused = false;
    // Set by the first preparation of a run (directions normalised,
    // parameters mapped); cleared by every SetPoints operation.
    bool prepared = false;

    // Working state.
    int order = 0;
    std::vector<double> axes;  // 6 per point: the two section axes
    KrxNurbsMonoForm work;
    std::vector<double> sqDev;
    std::vector<double> greville;       // K
    std::vector<double> grevilleTable;  // K x k: d greville / d free knot
    std::vector<ResidualEntry> sequence;
    std::vector<WindowRecord> windows;
    bool startSpeedFlag = false;
    bool endSpeedFlag = false;
    double startSpeed = 0.0;
    double endSpeed = 0.0;
    // End conditions in force (SetUpEndConstraints): 1 the end direction,
    // 2 the first-derivative vector, 3 also the second-derivative vector;
    // the seam continuity of a closed curve (derivatives 0 .. seam equal at
    // both ends), -1 for an open curve.
    int startOrder = 1;
    int endOrder = 1;
    int seam = -1;
    int residualCount = 0;
    int coordinateCount = 0;
    int removed = 0;
    int variableOffset = 0;
    int residualOffset = 0;
    std::unique_ptr<KrxUpdateToGnConstraint> startCondition;
    std::unique_ptr<KrxUpdateToGnConstraint> endCondition;
    KrxSubstitutionBlocks blocks;

    int PointCount() const { return points != nullptr ? points->GetRowCount() : 0; }
    const double* Point(int i) const { return points->GetRowPointer(i); }
    const double* Direction(int i) const { return directions->GetRowPointer(i); }
    const double* Axis1(int i) const { return &axes[static_cast<size_t>(6 * i)]; }
    const double* Axis2(int i) const { return &axes[static_cast<size_t>(6 * i + 3)]; }
    int ControlPointCount() const { return work.GetNumberOfControlPoints(); }
    double* Control() { return work.GetControlArray().GetData(); }
};

struct KrxFreeParamCrvFitting::Column {
    int freeCount = -1;
    std::vector<int> freeMap;
    std::vector<unsigned char> fixed;
};

// Unit vectors u, v that complete the unit vector t to an orthonormal frame
// (the reflection that maps the x axis onto t); returns the reflection's s.
// With derivatives: du[a] and dv[a] are the derivatives of u and v by t[a].
double KrxFreeKnotCompleteFrame(const double* t, double* u, double* v, double (*du)[3] = nullptr,
                            double (*dv)[3] = nullptr);
