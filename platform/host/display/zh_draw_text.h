// Stands in for the host's screen grab where there is no screen: the draw
// calls of a recorded frame written as text, one call per line followed by
// its arrays, so that two frames can be compared line by line and number by
// number. Objects are named by their name (else their kind): object ids
// change from run to run, names do not. Numbers are written locale-free with
// ten significant digits; magnitudes below 1e-9 are written as 0, so that a
// -0 or a rounding residue does not show as a difference. A texture is
// written as its size and a digest of its pixels.
#pragma once

#include <string>
#include <vector>

#include "platform/host/display/rhinoSdkDisplayPipeline.h"

class CRhinoView;

namespace zh {

std::string DrawCallsText(const std::vector<DrawCall>& calls);

// One frame of the view (zh::DrawViewFrame) drawn into a fresh recording
// pipeline, as text.
std::string ViewFrameText(const CRhinoView& view);

}  // namespace zh
