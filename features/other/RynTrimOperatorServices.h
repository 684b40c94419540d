// What the trim dialogs ask of their operators besides the build: the
// surface trim's iso-curve through its "Position" plane (shown while no
// reference is chosen, and created as a free-form curve on request), and
// whether the trims may change their inputs in place. The dialogs find
// these through the command's build operator, so the trim operators
// implement them next to their build.
#pragma once

#include "framework/HevKrBaseUnknown.h"

class HevKrTopBody;

class RynTrimOperatorServices {
public:
    virtual ~RynTrimOperatorServices() = default;
    // The iso-curve of "Surface" through the origin of "Position", along its
    // X axis; empty when "Position" is missing or no curve can be made.
    virtual void GetIsoCurve(HevKrRefPtr<HevKrTopBody>& body) = 0;
    // That iso-curve created as a free-form curve in the document.
    virtual void CreateIsoCurve() = 0;
    // "CreateFeature" is 2 and no item of "Surface" (nor, with
    // "TrimReference" on, of "Reference") is a feature's result.
    virtual bool CanModifyInputs() = 0;
};

class RynTrimCrvOperatorServices {
public:
    virtual ~RynTrimCrvOperatorServices() = default;
    // As the surface trim's, on "TrimCrvInputCrv" and, with
    // "TrimCrvTrimReference" on, "TrimCrvReference".
    virtual bool CanModifyInputs() = 0;
};
