// The inputs of parametric features (parametric-inputs.zh3dm), each known in
// closed form, on the layer "Inputs":
// - "Hood": the clamped uniform bicubic net of 6 x 6 control points placed
//   at u, v = i/5 on (100u, 60v, 8 sin(pi u)(1 - 0.3v) + 3v^2);
// - "Side": the same kind of net on (100(1 - u), 50 + 6 sin(pi u) + 12v,
//   20 - 40v); it crosses the hood along y of about 55 to 59;
// - "SaddleY0", "SaddleX1", "SaddleY1", "SaddleX0": the four boundary
//   parabolas of the saddle z = (X^2 - Y^2)/50 over X, Y in [-20, 20], with
//   X = x - SaddleCentre x and Y = y - SaddleCentre y, each an exact
//   quadratic Bezier curve, running around the square;
// - "Rail": the straight line 30 above the hood from (10, 30) to (90, 30).
#pragma once

#include <cmath>
#include <string>

class CRhinoDoc;

namespace orvane_demo {

struct ParametricInputsLayout {
    static constexpr double kHoodLength = 100.0;
    static constexpr double kHoodWidth = 60.0;
    static constexpr double kHoodCrown = 8.0;
    static constexpr double kSaddleCentre[2] = {200.0, 30.0};
    static constexpr double kSaddleHalf = 20.0;
    static constexpr double kSaddleScale = 50.0;
    static constexpr double kRailZ = 30.0;
};

// The hood's and the side's formulas at (u, v) in [0, 1]^2 (inline, so
// that the tests measuring against them need not link the writer).
inline void ParametricHoodPoint(double u, double v, double out[3])
{
    constexpr double pi = 3.14159265358979323846;
    out[0] = ParametricInputsLayout::kHoodLength * u;
    out[1] = ParametricInputsLayout::kHoodWidth * v;
    out[2] = ParametricInputsLayout::kHoodCrown * std::sin(pi * u) * (1.0 - 0.3 * v) + 3.0 * v * v;
}
inline void ParametricSidePoint(double u, double v, double out[3])
{
    constexpr double pi = 3.14159265358979323846;
    out[0] = 100.0 * (1.0 - u);
    out[1] = 50.0 + 6.0 * std::sin(pi * u) + 12.0 * v;
    out[2] = 20.0 - 40.0 * v;
}
// The saddle's height at (x, y).
inline double ParametricSaddleZ(double x, double y)
{
    const double X = x - ParametricInputsLayout::kSaddleCentre[0];
    const double Y = y - ParametricInputsLayout::kSaddleCentre[1];
    return (X * X - Y * Y) / ParametricInputsLayout::kSaddleScale;
}

bool BuildParametricInputsDocument(CRhinoDoc& doc, std::string* error = nullptr);
bool WriteParametricInputsModel(const std::string& utf8_path, std::string* error = nullptr);

}  // namespace orvane_demo
