// Stand-in only (namespace zh): a stored geometry object, as the document file
// keeps it: u32 class code, u32 class version, then the class's fields (see
// platform/host/geometry/zh_geometry_io.h for the codes). Only the exact
// classes listed there (and ON_Mesh, ON_Brep) are stored.
#pragma once

#include <memory>

#include "platform/host/archive/opennurbs_archive.h"
#include "platform/host/geometry/opennurbs_object.h"

namespace zh {

// False (nothing written) for a class that is not stored or a failing write.
bool WriteObject(ON_BinaryArchive& archive, const ON_Object& object);

// Null, consuming nothing, for an unknown class code, a version newer than
// this build writes, a damaged record, or an object failing IsValid.
std::unique_ptr<ON_Object> ReadObject(ON_BinaryArchive& archive);

}  // namespace zh
