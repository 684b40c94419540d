// Helpers of the blend approximation shared by its source files and their
// tests: the judgement of a junction between two segments, the linear factor
// ramp over the segment chain and the Bezier end control points from end
// derivatives.
#pragma once

#include <vector>

class Krx3DPoint;
class Krx3DVector;

// What the segment building makes of a junction whose sides meet with the
// normal angles angle1 and angle2 (radians).
struct HevKrBlendJunctionVerdict {
    // The junction code afterwards: 1 when an open junction (0) turned out
    // smooth, -1 for a break, else the code as it was.
    int code = 0;
    bool isBreak = false;
    // A break clears the tangent conditions of these sides at the junction.
    bool clearSide1 = false;
    bool clearSide2 = false;
};

// An open junction (code 0) whose angles are both below 0.01 becomes smooth
// (1). Otherwise it becomes a break when side 1's angle exceeds the
// tolerance on a smooth junction (code > 0) with continuity on side 1, or
// side 2's angle exceeds it with continuity on side 2; each side whose angle
// exceeds the tolerance and that has continuity then has its tangent
// conditions cleared.
HevKrBlendJunctionVerdict JudgeBlendJunction(int code, double angle1, double angle2, double tolerance,
                                             int continuity1, int continuity2);

// A factor that runs linearly by parameter span from startValue at the start
// of the chain to endValue at its end: per segment k the value at its start
// (from[k]) and at its end (to[k]). When the spans sum to 0 (no segment has
// an extent along the rails) every segment keeps the start value.
void ComputeBlendFactorRamp(const std::vector<double>& spans, double startValue, double endValue,
                            std::vector<double>& from, std::vector<double>& to);

// The second and third control points (p1, p2) of a Bezier curve with
// `count` control points on [0, 1] that starts at p0 with first derivative d1
// and second derivative d2 there (count of at least 3).
void BezierControlPointsFromDerivatives(const Krx3DPoint& p0, int count, const Krx3DVector& d1,
                                        const Krx3DVector& d2, Krx3DPoint& p1, Krx3DPoint& p2);
