// The mesh projection model (kernel-periphery.zh3dm): a scanned surface and
// a curve to project onto it.
// - "Scan": a triangle mesh, the upper part of a cylinder of radius 50 about
//   the y axis (the scan cylinder of testing/KrxScanCylinder.h, 120 x 60
//   cells over 2 radians and y in [-60, 60]) with a rectangular hole of
//   20 x 10 cells at its top, x in about [-8.29, 8.29], y in [-10, 10];
// - "Guide": a cubic 30 above the cylinder's top, from (-30, -45, 80) to
//   (-30, 45, 80), bulging to x = 3.75 at y = 0: seen along -z it crosses the
//   hole, so that its projection gives one piece before and one after it.
#pragma once

#include <string>

#include "testing/KrxScanCylinder.h"

class CRhinoDoc;

namespace orvane_demo {

// The scan's shape, for the checks of the runs.
inline ScanCylinder::Shape KernelPeripheryScanShape()
{
    ScanCylinder::Shape s;
    s.heightCells = 60;
    s.holeA0 = 50;
    s.holeA1 = 70;
    s.holeY0 = 25;
    s.holeY1 = 35;
    return s;
}

bool BuildKernelPeripheryDocument(CRhinoDoc& doc, std::string* error = nullptr);
// Opens a new document, builds the scan and the guide and saves them to the
// path, as WriteDocumentModel does.
bool WriteKernelPeripheryModel(const std::string& utf8_path, std::string* error = nullptr);

}  // namespace orvane_demo
