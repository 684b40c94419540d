// Small helpers shared by the construction-element operators (points,
// lines, circles, curves): the feature input of a list or of the
// operator's input table, its topology object bound to the operator's
// configuration, and the point it stands for.
#pragma once

#include "framework/HevKrString.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "topology/HevKrTopObject.h"

class HevKrBuildOperator;
class HevKrConfig;
class HevKrFeatureInput;
class HevKrTopBody;

namespace RynCreation {

// The named input of the operator's input table (filled by the feature
// definition before a build), else of its parameter list; null when none.
HevKrFeatureInput* FindInput(const HevKrBuildOperator& op, const char16_t* name);
// The topology object of item 0 of the input, bound to the configuration;
// null without reference or when none can be made.
HevKrRefPtr<HevKrTopObject> InputTopObject(HevKrConfig* config, HevKrFeatureInput* input);
// The body of a topology object, or null.
HevKrTopBody* AsBody(const HevKrRefPtr<HevKrTopObject>& object);
// The location of the first vertex of a point body; false without one.
bool FirstVertexLocation(const HevKrTopBody& body, Krx3DPoint& out);
// The point of an input: the location of a point object (which follows the
// object when it moves), else the pick point of item 0. False without a
// reference, for a point object without vertex and when no pick point can
// be read.
bool InputPoint(HevKrConfig* config, HevKrFeatureInput* input, Krx3DPoint& out);
// All three coordinates are finite numbers.
bool IsFinite(const Krx3DPoint& point);

}  // namespace RynCreation
