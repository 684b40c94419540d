// Working state of one flange run: what the phases of Run hand each other
// besides the operator's own members. It lives on the run's stack and is
// released with it; nothing of it outlives the run.
#pragma once

#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "operators/flange/HevKrTopFlangeSegment.h"
#include "topology/HevKrTopFace.h"

struct HevKrTopFlangeRunState {
    // ---- start and curve preparation ----
    // The prepared flange curve as a top object and as the wire of its
    // pieces.
    HevKrTopFlangeOperator::ObjectHolder preparedCurve;
    HevKrRefPtr<KrxWire> wire;
    // Per joint between consecutive pieces (for a closed curve also the
    // closing one, last): tangent angle and relative curvature jump.
    std::vector<double> jointAngles;
    std::vector<double> curvatureJumps;
    // Law positions laid onto [0, 1] (only shifted when they span 0.001 or
    // less; a single position as it is).
    std::vector<double> relativePositions;
    // The larger of 0.01 and the approximation tolerance (joining pieces).
    double joinTolerance = 0.01;
    // Assemble tolerance factor times the approximation tolerance.
    double assemblyTolerance = 0.02;

    // ---- per piece ----
    std::vector<HevKrTopFlangeOperator::FaceHolder> pieceFaces;
    // -1 until set: which parameter direction of its support face the piece
    // follows (1 the first, 0 the second, -2 reversing).
    std::vector<int> isoDirections;
    // Where merged pieces used to meet, on the merged piece's parameter.
    std::vector<std::vector<double>> jointPositions;

    // ---- per segment (filled by the flange curves) ----
    std::vector<std::vector<double>> rawParameters;
    std::vector<std::vector<double>> rawLengths;
    std::vector<std::vector<int>> sampleFlags1;
    std::vector<std::vector<int>> sampleFlags2;
    // The segment data and the segment's knot vector (raw data).
    std::vector<HevKrRefPtr<HevKrTopFlangeSegment>> segments;
    std::vector<HevKrRefPtr<KrxKnotVector>> knotVectors;

    // ---- fitting, corners, shaping and assembly ----
    HevKrTopFlangeOperator::SurfaceList surfaces;
    // The segment each fitted surface belongs to, and copies of the surfaces
    // taken before the circular and crowning steps.
    std::vector<int> surfaceSegments;
    HevKrTopFlangeOperator::SurfaceList referenceSurfaces;
    HevKrTopFlangeOperator::SurfaceList secondSurfaces;
    std::vector<HevKrTopFlangeOperator::ObjectHolder> bodies;
    // The exact strips as built, one per segment, and their rails' largest
    // gaps; empty when any segment was fitted.
    HevKrTopFlangeOperator::SurfaceList ruledStrips;
    std::vector<double> ruledGaps;
};
