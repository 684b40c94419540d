// What the extrapolation dialog asks of its operator besides the build: the
// control-point surfaces it keeps for the control-net tool, the per-surface
// factors it resets and writes back, whether it holds several surfaces and
// whether the gathered surfaces run consistently (only then do the four
// global factors apply). The dialog finds these through the command's
// build operator; the extrapolation operator gives them under these names
// beside its build.
#pragma once

#include "framework/HevKrBaseUnknown.h"

class HevKrTopBody;

class RynExtrapolationOperatorServices {
public:
    virtual ~RynExtrapolationOperatorServices() = default;
    // Replaces "ControlPtNurbsSurfaces" by the piece's surfaces, extended by
    // their factors when applyFactors is set (the per-surface ones with
    // useMultiFactors); a null piece leaves the array. With publishModify
    // the change is published.
    virtual void ComputeControlPointSurfaces(const HevKrRefPtr<HevKrTopBody>& piece, bool applyFactors,
                                             bool useMultiFactors, bool publishModify) = 0;
    // Every per-surface factor back to 1; the remembered ones forgotten.
    virtual void ResetMultiFactors() = 0;
    // The remembered per-surface factors written back; false when their
    // count does not match.
    virtual bool StoreMultiFactors() = 0;
    // "InputSurface" holds more than one surface.
    virtual bool HasSeveralSurfaces() = 0;
    // The last gathered surfaces run in one direction with one orientation.
    virtual bool IsConsistent() const = 0;
};
