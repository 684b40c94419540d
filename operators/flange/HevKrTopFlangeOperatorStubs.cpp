// Operations of the flange operator that are not built yet: each answers the
// neutral value (empty result, false, nothing written). An operation leaves
// this file when it is built in its own file.
#include <algorithm>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "topology/HevKrTopFace.h"

bool HevKrTopFlangeOperator::RunFitting(HevKrTopFlangeRunState&) { return false; }
void HevKrTopFlangeOperator::RunCorners(HevKrTopFlangeRunState&) {}
void HevKrTopFlangeOperator::RunShaping(HevKrTopFlangeRunState&) {}
void HevKrTopFlangeOperator::RunAssembly(HevKrTopFlangeRunState&, ObjectHolder& result) { result = nullptr; }

void HevKrTopFlangeOperator::GetResultValues(double& fittingDeviationOut, double& internalDeviationOut,
                                             double& angleDeviationOut, double& normalDeviationOut,
                                             int& segmentCountOut, int& faceCountOut, int& controlPointCountOut,
                                             double& baseNormalDeviationOut, double& baseTangentDeviationOut,
                                             double& targetDeviationOut, int& polygonsNotOkOut,
                                             double& junctionDeviation1Out, double& flangeAngleDeviationOut,
                                             double& supportPointDeviationOut) const {
    fittingDeviationOut = fittingDeviation;
    internalDeviationOut = internalDeviation;
    angleDeviationOut = angleDeviation;
    normalDeviationOut = normalDeviation;
    segmentCountOut = segmentCount;
    faceCountOut = faceCount;
    controlPointCountOut = controlPointCount;
    baseNormalDeviationOut = baseNormalDeviation;
    baseTangentDeviationOut = baseTangentDeviation;
    targetDeviationOut = targetDeviation;
    polygonsNotOkOut = polygonsNotOk;
    junctionDeviation1Out = junctionDeviation1;
    flangeAngleDeviationOut = flangeAngleDeviation;
    supportPointDeviationOut = supportPointDeviation;
}

void HevKrTopFlangeOperator::GetParameterOfPoint(const Krx3DPoint&, int, double& parameter) { parameter = 0.0; }

void HevKrTopFlangeOperator::GetProjectableRange(double& first, double& last) {
    first = 0.0;
    last = 1.0;
}

void HevKrTopFlangeOperator::PrepareFlangeCurve(ObjectHolder& prepared) { prepared = nullptr; }

double HevKrTopFlangeOperator::FindSupportFace(const KrxCurve*, FaceHolder& face) {
    face = nullptr;
    return 0.0;
}

int HevKrTopFlangeOperator::FindIsoDirection(const CurveList&, int, int, const FaceHolder&, bool* isoFlag) {
    if (isoFlag != nullptr) *isoFlag = false;
    return -1;
}

bool HevKrTopFlangeOperator::ComputeFlangeCurves(CurveList&, std::vector<double>&, std::vector<double>&,
                                                 std::vector<double>&, std::vector<std::vector<double>>&,
                                                 std::vector<int>&, CurveList& flangeCurves,
                                                 std::vector<std::vector<double>>&,
                                                 std::vector<std::vector<double>>&, std::vector<std::vector<int>>&,
                                                 std::vector<std::vector<int>>&) {
    flangeCurves.clear();
    return false;
}

void HevKrTopFlangeOperator::SplitFlangeCurve(const ObjectHolder&, HevKrRefPtr<KrxWire>& wire, CurveList& pieces,
                                              int& closedStateOut, std::vector<double>&, std::vector<double>&) {
    pieces.clear();
    wire = nullptr;
    closedStateOut = 0;
}

int HevKrTopFlangeOperator::ComputeSampleParameters(const KrxNurbsMonoForm&, const KrxKnotVector&, double, double,
                                                    double, int&, const std::vector<double>&, int,
                                                    std::vector<double>& parameters, std::vector<double>& lengthsOut,
                                                    std::vector<int>& markedIndices,
                                                    std::vector<int>& continuityValues) {
    parameters.clear();
    lengthsOut.clear();
    markedIndices.clear();
    continuityValues.clear();
    return 0;
}

void HevKrTopFlangeOperator::LengthAtRelativeParameter(double, KrxLengthOp&, double& parameter, double& length) {
    parameter = 0.0;
    length = 0.0;
}

void HevKrTopFlangeOperator::DetermineKnotVector(const KrxNurbsMonoForm*, KrxKnotVector&, KrxKnotVector&, bool,
                                                 int*) {}

void HevKrTopFlangeOperator::ConnectCurveEnds(int, int, KrxNurbsMonoForm&, const Krx3DPoint&, KrxNurbsMonoForm&,
                                              const Krx3DPoint&, const KrxNurbsMonoForm*, const KrxNurbsMonoForm*,
                                              double, const Krx3DVector*, const Krx3DVector*) {}

void HevKrTopFlangeOperator::ConnectWireEnds(int, int, int&, int&, KrxWire&, const Krx3DPoint&, int&, int&, KrxWire&,
                                             const Krx3DPoint&) {}

bool HevKrTopFlangeOperator::JoinCurves(HevKrRefPtr<KrxNurbsMonoForm>&, const KrxNurbsMonoForm*, double,
                                        double& joinedLength, double) {
    joinedLength = -1.0;
    return false;
}

bool HevKrTopFlangeOperator::ProjectCurveOnSupport(const ObjectHolder&, const ObjectHolder&, double, Krx3DPoint&,
                                                   Krx3DPoint&) {
    return false;
}

void HevKrTopFlangeOperator::TrimCrossingBoundaries(const HevKrRefPtr<KrxWire>&, int, int, double,
                                                    const HevKrRefPtr<KrxWire>&, int, int, double, SurfaceList&) {}

void ComputeCumulativeChordLengths(int count, const double*, std::vector<double>& lengths, int, int) {
    lengths.assign(static_cast<std::size_t>(std::max(count, 0)), 0.0);
}
