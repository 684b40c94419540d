// Connection labels: how well the pieces of an object in focus join. Along
// every interior edge of a B-rep the edge is drawn sample by sample in the
// colour of the worst defect found there and the largest deviations are
// labelled; for a curve of several pieces every joint is labelled. The
// level to check: 0 position, 1 tangency, 2 curvature, 3 curvature
// variation. Recomputed at every redraw; nothing is reported for what cannot
// be measured (edges without two trims, missing curves, failed projections).
#pragma once

class CRhinoDisplayPipeline;
class ON_Brep;
class ON_Curve;

// The tolerances in the units shown: mm, degrees, percent, degrees. Read
// from the global options at every call ("PointTolerance",
// "NewNormalTolerance", "CurvatureContTolerance", "G3ContTolerance"; the
// angles are stored in radians), else 0.01, 0.5, 1 and 1.
struct HevKrConnectionTolerances {
    double point = 0.01;
    double normal = 0.5;
    double curvature = 1.0;
    double curvatureVariation = 1.0;
    static HevKrConnectionTolerances Read();
};

void DrawConnectionLabels(CRhinoDisplayPipeline& pipeline, const ON_Brep* brep, const ON_Curve* curve, int level);
