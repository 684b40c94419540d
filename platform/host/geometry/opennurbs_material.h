// Stands in for the host SDK: ON_FileReference, ON_Texture and ON_Material, a
// render material (name, ids, colours, shine, transparency, reflectivity and
// its textures). Only what the material editor and the highlight texture use.
#pragma once

#include <vector>

#include "platform/host/base/opennurbs_color.h"
#include "platform/host/base/opennurbs_string.h"
#include "platform/host/base/opennurbs_uuid.h"
#include "platform/host/geometry/opennurbs_object.h"

// A reference to a file by its full path.
class ON_FileReference {
public:
    ON_FileReference() = default;
    // Stores the path as given (an empty path clears the reference).
    void SetFullPath(const char16_t* full_path, bool bSetContentHash = false);
    void SetFullPath(const ON_wString& full_path, bool bSetContentHash = false);
    const ON_wString& FullPath() const { return m_full_path; }
    bool IsSet() const { return !m_full_path.IsEmpty(); }
    bool operator==(const ON_FileReference& other) const { return m_full_path == other.m_full_path; }
    bool operator!=(const ON_FileReference& other) const { return !(*this == other); }

private:
    ON_wString m_full_path;
};

// A texture of a material: the image file, whether it is on, its kind, how
// it combines with the material's colour, the filters, and the blend constant
// (the opacity the texture is mixed with, 0 to 1).
class ON_Texture : public ON_Object {
    ON_OBJECT_DECLARE(ON_Texture)
public:
    enum class TYPE : unsigned int {
        no_texture_type = 0,
        bitmap_texture = 1,
        bump_texture = 2,
        transparency_texture = 3
    };
    enum class MODE : unsigned int { no_texture_mode = 0, modulate_texture = 1, decal_texture = 2, blend_texture = 3 };
    enum class FILTER : unsigned int { nearest_filter = 0, linear_filter = 1 };

    ON_Texture();
    ON_Texture* Duplicate() const override { return new ON_Texture(*this); }
    // Every field equal (the id included).
    bool operator==(const ON_Texture& other) const;
    bool operator!=(const ON_Texture& other) const { return !(*this == other); }

    // Type, mode and filters hold one of their enumerators; the blend
    // constant lies in [0, 1].
    bool IsValid(ON_TextLog* text_log = nullptr) const override;

    ON_UUID m_texture_id;
    ON_FileReference m_image_file_reference;
    bool m_bOn = true;
    TYPE m_type = TYPE::bitmap_texture;
    MODE m_mode = MODE::modulate_texture;
    FILTER m_minfilter = FILTER::linear_filter;
    FILTER m_magfilter = FILTER::linear_filter;
    double m_blend_constant_A = 1.0;
};

class ON_Material : public ON_Object {
    ON_OBJECT_DECLARE(ON_Material)
public:
    // Nil ids, no name, black colours, shine, transparency and reflectivity
    // 0, no textures.
    ON_Material() = default;
    ON_Material* Duplicate() const override { return new ON_Material(*this); }
    // Every field equal, textures included.
    bool operator==(const ON_Material& other) const;
    bool operator!=(const ON_Material& other) const { return !(*this == other); }

    // Finite shine in [0, MaxShine], transparency and reflectivity in
    // [0, 1], valid textures.
    bool IsValid(ON_TextLog* text_log = nullptr) const override;

    const ON_wString& Name() const { return m_name; }
    void SetName(const ON_wString& name) { m_name = name; }
    // The component id (nil until set, or until the material table gives one).
    const ON_UUID& Id() const { return m_id; }
    void SetId(const ON_UUID& id) { m_id = id; }
    const ON_UUID& MaterialPlugInId() const { return m_plugin_id; }
    void SetMaterialPlugInId(const ON_UUID& plugin_id) { m_plugin_id = plugin_id; }

    ON_Color Ambient() const { return m_ambient; }
    ON_Color Diffuse() const { return m_diffuse; }
    ON_Color Emission() const { return m_emission; }
    ON_Color Specular() const { return m_specular; }
    void SetAmbient(const ON_Color& c) { m_ambient = c; }
    void SetDiffuse(const ON_Color& c) { m_diffuse = c; }
    void SetEmission(const ON_Color& c) { m_emission = c; }
    void SetSpecular(const ON_Color& c) { m_specular = c; }
    double Shine() const { return m_shine; }
    double Transparency() const { return m_transparency; }
    double Reflectivity() const { return m_reflectivity; }
    void SetShine(double shine) { m_shine = shine; }
    void SetTransparency(double transparency) { m_transparency = transparency; }
    void SetReflectivity(double reflectivity) { m_reflectivity = reflectivity; }

    // Appends a copy and answers its index.
    int AddTexture(const ON_Texture& texture);
    // The index of the first texture of that type; -1 when none.
    int FindTexture(ON_Texture::TYPE type) const;
    bool DeleteTexture(int index);

    static constexpr double MaxShine = 255.0;

    ON_wString m_name;
    ON_UUID m_id;
    ON_UUID m_plugin_id;
    ON_Color m_ambient;
    ON_Color m_diffuse;
    ON_Color m_emission;
    ON_Color m_specular;
    double m_shine = 0.0;
    double m_transparency = 0.0;
    double m_reflectivity = 0.0;
    std::vector<ON_Texture> m_textures;
};
