// The area of one face of a brep as OpenCASCADE measures it: the border's
// conversion of the brep and BRepGProp::SurfaceProperties on the face's
// image. For the runs that link the border peer (the headless ones); the
// face checks of E2eControlPointNet.h take the number.
#pragma once

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include <cstddef>
#include <limits>
#include <string>

#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/brep/opennurbs_brep.h"

namespace orvane_e2e {

// NaN, with the reason in `why`, when the brep does not convert.
inline double E2eOcctFaceArea(const ON_Brep& brep, int face, std::string* why = nullptr)
{
    TopoDS_Shape shape;
    zh::ShapeIndexMaps maps;
    std::string reason;
    if (!zh::ToShape(brep, 1e-7, shape, &maps, &reason) || face < 0 ||
        static_cast<std::size_t>(face) >= maps.faces.size() || maps.faces[static_cast<std::size_t>(face)].IsNull()) {
        if (why) *why = reason.empty() ? "the face did not convert" : reason;
        return std::numeric_limits<double>::quiet_NaN();
    }
    GProp_GProps props;
    BRepGProp::SurfaceProperties(maps.faces[static_cast<std::size_t>(face)], props, 1e-9);
    return props.Mass();
}

}  // namespace orvane_e2e
