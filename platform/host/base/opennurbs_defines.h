// Stands in for the host SDK: basic constants and the ON:: enumerations.
// The enumeration values are this stand-in's own choice (no caller stores them
// except the object-type bits, which keep the values the callers test).
#pragma once

#include <cmath>

#define ON_UNSET_VALUE -1.23432101234321e+308

constexpr double ON_ZERO_TOLERANCE = 2.3283064365386962890625e-10;
constexpr double ON_SQRT_EPSILON = 1.490116119384765625e-8;
constexpr double ON_EPSILON = 2.2204460492503131e-16;
constexpr double ON_PI = 3.141592653589793238462643383279502884;

// A finite value that is not the "unset" marker.
inline bool ON_IsValid(double x) { return std::isfinite(x) && x != ON_UNSET_VALUE; }

class ON {
public:
    // How control points are passed to SetCV/GetCV.
    enum point_style {
        unknown_point_style = 0,
        not_rational = 1,
        homogeneous_rational = 2,
        euclidean_rational = 3
    };

    // Object type bits: curve 4, B-rep 16, mesh 32 and SubD 0x40000 are the
    // values callers filter and test with; 0x40 is deliberately left unused.
    enum object_type {
        unknown_object_type = 0,
        point_object = 1,
        pointset_object = 2,
        curve_object = 4,
        surface_object = 8,
        brep_object = 0x10,
        mesh_object = 0x20,
        loop_object = 0x80000,
        subd_object = 0x40000,
        extrusion_object = 0x40000000
    };

    // An object's mode in the document (values ours).
    enum object_mode { normal_object = 0, hidden_object = 1, locked_object = 2 };

    // Where an object's material comes from: its layer (0) or the object (1).
    enum object_material_source { material_from_layer = 0, material_from_object = 1, material_from_parent = 3 };

    // A viewport's projection.
    enum view_projection { unknown_view = 0, parallel_view = 1, perspective_view = 2 };

    // Coordinate systems of a viewport's transforms.
    enum coordinate_system { world_cs = 0, camera_cs = 1, clip_cs = 2, screen_cs = 3 };

    // The kinds of meshes an object can carry (values ours).
    enum mesh_type { default_mesh = 0, render_mesh = 1, analysis_mesh = 2, preview_mesh = 3, any_mesh = 4 };

    // Which side of a parameter an evaluation is taken from.
    enum class side_hint { left = -1, right = 1 };
};
