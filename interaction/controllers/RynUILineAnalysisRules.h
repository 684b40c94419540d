// The rules the controllers of the line analyses (split lines, inflection
// lines, reflection lines) share: the analysed objects' selection input, the
// plane that moves onto the picked objects, the analysis colour kept
// consistent between "IndColor", "DisplayColor" and "IndividualColor", and
// the ranges they set. Every look-up is by name on the dialog group and does
// nothing when the name is missing; the controllers' tests check that every
// name exists.
#pragma once

#include "framework/HevKrString.h"

class HevKrAnalysisOperator;
class HevKrParBase;
class HevKrParUI;
class HevKrParUISelReq;

namespace RynLineAnalysis {

// Whether the group holds a parameter of that name and kind (for int
// vectors: with at least count elements). A stored list may miss an entry or
// hold it with another kind; the rules leave such entries alone.
bool HasValue(const HevKrParUI* group, const char16_t* name, int kind, int count = 0);

// Whether "IndColor" (a bool) and "DisplayColor" (three ints) are intact:
// only then may the operator's display write the colour in use into the
// list.
bool HasColourValues(const HevKrParUI* group);

// Whether the named feature input of the group references at least one
// object; false when there is none of that name.
bool InputHoldsObjects(const HevKrParUI* group, const char16_t* inputName);

// The analysed objects' input: prompt "SelectInput", at least one object and
// no maximum, the allowed types given (-1 ends the list), picked objects not
// highlighted, not required, the shortcut flag set, registered with the
// request. Nothing when the group has no such input.
void SetUpAnalysedInput(HevKrParUI* group, const char16_t* inputName, const int* allowedTypes, int typeCount,
                        HevKrParUISelReq* request);

// Moves the origin of the named plane value onto the input: the pick point
// of its first object, or without one the centre of the joint bounding box of
// its objects. Nothing when either is missing or the input is empty.
void MovePlaneToInput(HevKrParUI* group, const char16_t* inputName, const char16_t* planeName);

// The analysis colour sync after "IndColor" or "DisplayColor" changed:
// switching "IndColor" on copies "IndividualColor" into "DisplayColor", an
// edited "DisplayColor" becomes the individual colour and switches
// "IndColor" on. Then, with an operator, its display takes the colour in use
// (with "IndColor" off the analysis's default colour) and is redrawn without
// computing the lines again, and its colour change is announced (not when
// the colour values are damaged).
void SyncAnalysisColor(HevKrParUI* group, const HevKrParBase* changed, HevKrAnalysisOperator* op);

// Enables or disables the "_Sel" pick input of a linked value; nothing when
// the value has none.
void SetPickInputEnabled(HevKrParUI* group, const char16_t* valueName, bool enabled);

// Range and step of a number value (a NaN leaves that bound), and its
// storage flag when storage is not 0. Nothing when the value is missing.
void SetRange(HevKrParUI* group, const char16_t* name, double minimum, double maximum, double step, int storage);

void SetVisible(HevKrParUI* group, const char16_t* name, bool visible);
void SetEnabled(HevKrParUI* group, const char16_t* name, bool enabled);

}  // namespace RynLineAnalysis
