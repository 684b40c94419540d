// Crossing pipes (crossing-pipes.zh3dm), each one closed face ruled between
// two exact circles, on the layer "Surfaces", normals out of the pipes:
// "Main", radius kMainRadius about the x axis over x in [-kMainHalf,
// kMainHalf], and "Branch", radius kBranchRadius about the line x = 0,
// y = kBranchOffset along z over z in [0, kBranchHeight], its seam at +x.
// The main pipe's seam runs along its top line z = kMainRadius, through the
// branch's footprint; with the seam below it runs along z = -kMainRadius
// (crossing-pipes-seam-below.zh3dm), away from the fillet between them.
#pragma once

#include <string>

class CRhinoDoc;

namespace orvane_demo {

struct CrossingPipesLayout {
    static constexpr double kMainRadius = 10.0;
    static constexpr double kMainHalf = 30.0;
    static constexpr double kBranchRadius = 9.0;
    static constexpr double kBranchOffset = 0.5;
    static constexpr double kBranchHeight = 30.0;
};

bool BuildCrossingPipesDocument(CRhinoDoc& doc, bool seamOnTop, std::string* error = nullptr);
// Opens a new document, builds the pipes and saves them to the path (the
// document file alone).
bool WriteCrossingPipesModel(const std::string& utf8_path, std::string* error = nullptr);
bool WriteCrossingPipesSeamBelowModel(const std::string& utf8_path, std::string* error = nullptr);

// The plane z = 0 over [-30, 30]^2 ("Plane", normal up) and the pipe of
// radius 10 about the x axis over x in [-30, 30] ("Pipe", one closed face,
// normal out) through it at its axis height, the pipe's seam turned the
// given degrees from its top line towards +y (pipe-through-plane.zh3dm:
// 200).
bool BuildPipeThroughPlaneDocument(CRhinoDoc& doc, double seamDegrees, std::string* error = nullptr);
bool WritePipeThroughPlaneModel(const std::string& utf8_path, std::string* error = nullptr);

}  // namespace orvane_demo
