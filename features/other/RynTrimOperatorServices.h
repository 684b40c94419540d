// What the trim dialogs ask of their operators besides the build: the
// surface trim's iso-curve through its "Position" plane (shown while no
// reference is chosen, and created as a curve on request), and whether a
// trim writes its result over its inputs (then every change of the dialog
// is built again on OK). The dialogs find these through the command's build
// operator; the trim operators give them under these names beside their
// build.
#pragma once

#include "framework/HevKrBaseUnknown.h"

#include <vector>

class HevKrBuildOperator;
class HevKrFeatureInput;
class HevKrParList;
class HevKrTopObject;

// Whether giving the input's objects the display (hidden when hide) would
// change what is shown: a visible object to hide, or one this input hid to
// show again. The operators whose result stands in for their input ask it.
bool RynInputDisplayDiffers(const HevKrFeatureInput* input, bool hide);

// Whether the list's last build failed ("TransactionSuccess" 3 or 4): the
// inputs are shown again then. False without a list.
bool RynTransactionFailed(const HevKrParList* list);

// Whether any item of the input is a feature's result; false without input.
bool RynAnyFeatureResult(const HevKrFeatureInput* input);

// Writes the results over the input's objects, item by item, after the
// input stops hiding them; nothing without results or input, or without a
// current document.
void RynReplaceInputGeometry(HevKrBuildOperator& op, HevKrFeatureInput* input,
                             const std::vector<HevKrRefPtr<HevKrTopObject>>& results);

// Makes every piece a freeform object of the document (under the
// operator's undo record).
void RynCreateFreeforms(HevKrBuildOperator& op, const std::vector<HevKrRefPtr<HevKrTopObject>>& pieces);

class RynTrimOperatorServices {
public:
    virtual ~RynTrimOperatorServices() = default;
    // The iso-curve of "Surface" through the origin of "Position", along its
    // X axis; empty when none can be traced.
    virtual HevKrRefPtr<HevKrTopObject> ComputeIsoCurve() = 0;
    // That iso-curve made a freeform curve of the document.
    virtual void CreateIsoCurve() = 0;
    // "CreateFeature" is 2 and no item of "Surface" (nor, with
    // "TrimReference" on, of "Reference") is a feature's result.
    virtual bool RemovesInput() = 0;
    // The trimmed pieces written over their input objects, the split-off
    // pieces made freeform objects; nothing unless RemovesInput.
    virtual void ReplaceInputObjects() = 0;
};

class RynTrimCrvOperatorServices {
public:
    virtual ~RynTrimCrvOperatorServices() = default;
    // As the surface trim's, on "TrimCrvInputCrv" and, with
    // "TrimCrvTrimReference" on, "TrimCrvReference".
    virtual bool RemovesInput() = 0;
};
