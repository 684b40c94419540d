// The "SaveSymmetryPlane" entry of the control-point tools: the symmetry
// plane of a point handle kept as a construction plane of the active
// document, so that later commands can pick it.
#pragma once

class KrxMatPlane;

// The work-plane index of the construction plane made from the plane's frame
// in the active part document; -1 without an active document or when the
// host makes no plane of it.
int SaveSymmetryPlaneAsWorkPlane(const KrxMatPlane& plane);
