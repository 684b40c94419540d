// Stands in for the host's tessellation: one render or analysis mesh per brep face,
// computed by OpenCASCADE's incremental mesher on the converted shape (no
// OpenCASCADE type here). zh::MeshBrepFaces calls this when no prepared result waits.
//
// - Chord height (sag): ON_MeshParameters::m_tolerance when > 0; else
//   m_relative_tolerance times a size when > 0; else kDefaultRelativeSag times
//   that size. The size is the model scale the caller gives (the diagonal of the
//   box of a whole model, so that a small face seen in a large model gets few
//   triangles), else the diagonal of the brep's own bounding box. Angle:
//   m_refine_angle (radians) of turn along the edges, twice it inside the faces
//   (the mesher's interior default), whatever the sag: a coarse sag never
//   flattens a face's curvature beyond that.
// - Faces are meshed one at a time in face order, serially. Nothing is shared
//   between calls: calls on different breps may run on different threads at
//   once, and each gives what it gives alone. The mesher keeps the
//   sag only approximately: on trimmed rational faces triangles next to a trim can
//   stray up to about twice the sag from the surface.
// - Per vertex: m_S is the face surface's (u, v) taken from the mesher's UV nodes, the
//   vertex is our own evaluation of the surface there (stored as float), the normal
//   our own surface normal, reversed when the face has m_bRev. Triangles wind
//   counter-clockwise in (u, v) about the surface normal, clockwise when m_bRev, so
//   winding and vertex normals agree.
// - Refused (false, meshes untouched): a negative or non-finite sag or relative sag,
//   an angle that is not in (0, pi], a brep without faces, failing IsValid or beyond
//   the border's coordinate range, and any face the mesher leaves without triangles.
#pragma once

#include "platform/host/base/opennurbs_array.h"

class ON_Brep;
class ON_Mesh;
class ON_MeshParameters;

namespace zh {
namespace border {

// The sag used when the parameters give none, relative to the brep's box diagonal.
constexpr double kDefaultRelativeSag = 1.0e-3;

// The sag the parameters ask for on brep (see above), modelScale > 0 standing for
// the brep's own size; 0 when they are bad.
double MeshSag(const ON_Brep& brep, const ON_MeshParameters& parameters, double modelScale = 0.0);

// The diagonal of the box around the breps (those whose box is finite and within
// the border's coordinate range; the others are left out); 0 when there is none.
double ModelScale(const ON_Brep* const* breps, int count);

bool MeshFaces(const ON_Brep& brep, const ON_MeshParameters& parameters, ON_SimpleArray<ON_Mesh*>& meshes,
               double modelScale = 0.0);

}  // namespace border
}  // namespace zh
