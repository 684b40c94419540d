// Stands in for the host SDK: ON_FileReference, ON_Texture and ON_Material.
#include "platform/host/geometry/opennurbs_material.h"

#include <cmath>

#include "platform/host/base/opennurbs_textlog.h"

// Implements storing a file path, comparing and validating textures and materials, and editing a
// material's texture list. Material comparison and validation go through the texture versions for
// each element, so a new rule for textures reaches materials as well. Textures are addressed by
// position in the vector, so an index from AddTexture or FindTexture holds until an earlier
// texture is deleted.
ON_OBJECT_IMPLEMENT(ON_Texture, ON_Object)
ON_OBJECT_IMPLEMENT(ON_Material, ON_Object)

void ON_FileReference::SetFullPath(const char16_t* full_path, bool)
{
    // The unnamed flag has no effect here: the path is stored and no content hash is made.
    m_full_path = ON_wString(full_path);
}

void ON_FileReference::SetFullPath(const ON_wString& full_path, bool)
{
    m_full_path = full_path;
}

// The new id makes two default textures compare unequal, while a copy keeps the id and compares
// equal to its source.
ON_Texture::ON_Texture() : m_texture_id(ON_CreateId()) {}

bool ON_Texture::operator==(const ON_Texture& o) const
{
    return m_texture_id == o.m_texture_id && m_image_file_reference == o.m_image_file_reference &&
           m_bOn == o.m_bOn && m_type == o.m_type && m_mode == o.m_mode && m_minfilter == o.m_minfilter &&
           m_magfilter == o.m_magfilter && m_blend_constant_A == o.m_blend_constant_A;
}

bool ON_Texture::IsValid(ON_TextLog*) const
{
    // The enums are unsigned underneath, so one upper bound per field is enough. A NaN blend
    // constant fails its comparisons and is refused.
    return static_cast<unsigned int>(m_type) <= 3 && static_cast<unsigned int>(m_mode) <= 3 &&
           static_cast<unsigned int>(m_minfilter) <= 1 && static_cast<unsigned int>(m_magfilter) <= 1 &&
           m_blend_constant_A >= 0.0 && m_blend_constant_A <= 1.0;
}

bool ON_Material::operator==(const ON_Material& o) const
{
    return m_name == o.m_name && m_id == o.m_id && m_plugin_id == o.m_plugin_id && m_ambient == o.m_ambient &&
           m_diffuse == o.m_diffuse && m_emission == o.m_emission && m_specular == o.m_specular &&
           m_shine == o.m_shine && m_transparency == o.m_transparency && m_reflectivity == o.m_reflectivity &&
           m_textures == o.m_textures;
}

bool ON_Material::IsValid(ON_TextLog*) const
{
    // The negated comparisons also refuse NaN.
    if (!(m_shine >= 0.0 && m_shine <= MaxShine)) return false;
    if (!(m_transparency >= 0.0 && m_transparency <= 1.0)) return false;
    if (!(m_reflectivity >= 0.0 && m_reflectivity <= 1.0)) return false;
    for (const ON_Texture& t : m_textures) {
        if (!t.IsValid()) return false;
    }
    return true;
}

int ON_Material::AddTexture(const ON_Texture& texture)
{
    m_textures.push_back(texture);
    return static_cast<int>(m_textures.size()) - 1;
}

int ON_Material::FindTexture(ON_Texture::TYPE type) const
{
    for (size_t i = 0; i < m_textures.size(); ++i) {
        if (m_textures[i].m_type == type) return static_cast<int>(i);
    }
    return -1;
}

bool ON_Material::DeleteTexture(int index)
{
    if (index < 0 || index >= static_cast<int>(m_textures.size())) return false;
    // Later textures move down by one: after deleting index 0 of three, the texture that was at 2
    // is at 1.
    m_textures.erase(m_textures.begin() + index);
    return true;
}
