// What the extrapolation dialog asks of its operator besides the build: the
// control-point surfaces it keeps for the control-net tool, the per-surface
// factors it resets and restores, and whether the four global factors mean
// anything for the gathered surfaces. The dialog finds these through the
// command's build operator, so the extrapolation operator implements them
// next to its build.
#pragma once

class HevKrTopObject;

class RynExtrapolationOperatorServices {
public:
    virtual ~RynExtrapolationOperatorServices() = default;
    // Gathers the object's surfaces (adjusted when adjust is set, in the way
    // adjustKind chooses), makes one "ControlPtNurbsSurfaces" element per
    // surface and computes the factors-enabled flag; the list refreshes and,
    // with notify, publishes.
    virtual void UpdateControlPointSurfaces(const HevKrTopObject* object, bool adjust, bool adjustKind,
                                            bool notify) = 0;
    // Every per-surface factor back to 1; the remembered ones forgotten.
    virtual void ResetSurfaceFactors() = 0;
    // The remembered per-surface factors written back; false when their
    // count does not match.
    virtual bool RestoreSurfaceFactors() = 0;
    // "InputSurface" holds more than one surface.
    virtual bool HasSeveralSurfaces() = 0;
    // Set by the last UpdateControlPointSurfaces.
    virtual bool AreFactorsEnabled() const = 0;
};
