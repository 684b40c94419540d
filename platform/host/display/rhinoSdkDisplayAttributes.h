// Stands in for the host SDK: CDisplayPipelineAttributes, the settings of a
// display mode and of one object being drawn, with its materials
// (CDisplayPipelineMaterial, CDisplayAttributeMaterial).
//
// Members and values are this stand-in's choice. The members the analysis
// display writes:
// - the conduit's object channels: m_ObjectColor, m_WireColor (mesh wires),
//   the four edge and isocurve colours m_EdgeColor, m_IsoColor, m_IsoUColor,
//   m_IsoVColor, the point style m_nPointStyle, and the front material's
//   diffuse colour m_pMaterial->m_FrontMaterial.m_diffuse;
// - the custom-mode object display: the general line thickness
//   m_nLineThickness; the two edge families, all edges (m_EdgeColor,
//   m_nEdgeColorUsage, m_nEdgeThickness) and the joins between faces
//   (m_JoinEdgeColor, m_nJoinEdgeColorUsage, m_nJoinEdgeThickness, recorded
//   only); the isocurve colours m_IsoUColor and m_IsoVColor with
//   m_nIsoColorUsage; the isocurve thickness in use m_bIsoThicknessUsed and
//   the four isocurve thicknesses m_IsoThickness, m_IsoUThickness,
//   m_IsoVThickness and m_IsoWThickness (the frame draws with the first);
// - the grid switch: m_bShowGrid, m_bShowGridAxes, m_bShowWorldAxes;
// - the custom display modes: the isocurve switch and thickness, the
//   background (m_eFillMode, m_SolidColor), the lighting (m_nLightingScheme,
//   m_AmbientColor, the light list) and the custom material.
// Colour usage: 0 draws with the object colour, 1 or 2 with the member's
// own colour. The frame draws every object with the attributes the object
// channels leave behind.
#pragma once

#include <vector>

#include "platform/host/base/opennurbs_color.h"
#include "platform/host/base/opennurbs_string.h"
#include "platform/host/base/opennurbs_uuid.h"
#include "platform/host/geometry/opennurbs_light.h"
#include "platform/host/geometry/opennurbs_material.h"

// A material of the display: lit by ambient, diffuse and specular light.
// m_bTwoSided and m_nSides are the stand-in's "further fields": whether
// the material lights both sides (true) and how many sides it is drawn on (2).
class CDisplayAttributeMaterial {
public:
    ON_Color m_ambient{0, 0, 0};
    ON_Color m_diffuse{128, 128, 128};
    ON_Color m_emission{0, 0, 0};
    ON_Color m_specular{255, 255, 255};
    double m_reflectivity = 0.0;
    double m_shine = 0.0;
    double m_transparency = 0.0;
    bool m_bTwoSided = false;
    int m_nSides = 1;
    // Set when the material replaces what the object's own material gives.
    bool m_bCustom = false;
    // The texture a visual analysis mode puts on the object's analysis meshes
    // (drawn with their texture coordinates), when m_bHasTexture is set.
    ON_Texture m_texture;
    bool m_bHasTexture = false;
    // The texture is an environment map: the display draws it by the
    // view-space normal, 0.5 + 0.5 (x, y) (a sphere map), instead of the
    // meshes' own texture coordinates.
    bool m_bEnvironmentMap = false;

    bool operator==(const CDisplayAttributeMaterial& o) const;
    bool operator!=(const CDisplayAttributeMaterial& o) const { return !(*this == o); }
};

// The front and back materials of shaded drawing.
class CDisplayPipelineMaterial {
public:
    CDisplayAttributeMaterial m_FrontMaterial;
    CDisplayAttributeMaterial m_BackMaterial;

    bool operator==(const CDisplayPipelineMaterial& o) const
    {
        return m_FrontMaterial == o.m_FrontMaterial && m_BackMaterial == o.m_BackMaterial;
    }
    bool operator!=(const CDisplayPipelineMaterial& o) const { return !(*this == o); }
};

class CDisplayPipelineAttributes {
public:
    enum { kMaxLights = 8 };
    // Background fill modes.
    enum fill_mode : int { fill_default = 0, fill_gradient = 1, fill_solid = 2 };
    // Lighting schemes: 0 the default lights, 1 none, 3 the mode's own list.
    enum lighting_scheme : int { lighting_default = 0, lighting_none = 1, lighting_custom = 3 };

    CDisplayPipelineAttributes();
    CDisplayPipelineAttributes(const CDisplayPipelineAttributes& other);
    CDisplayPipelineAttributes& operator=(const CDisplayPipelineAttributes& other);
    ~CDisplayPipelineAttributes();

    const ON_UUID& Id() const { return m_id; }
    void SetUuid(const ON_UUID& id) { m_id = id; }
    const ON_wString& EnglishName() const { return m_name; }
    void SetName(const ON_wString& name) { m_name = name; }

    // Lights: at most kMaxLights; AddLight beyond answers false.
    int LightCount() const { return static_cast<int>(m_lights.size()); }
    const ON_Light& Light(int i) const { return m_lights[static_cast<size_t>(i)]; }
    bool AddLight(const ON_Light& light);
    void RemoveAllLights() { m_lights.clear(); }

    // Every member, lights and material included.
    bool operator==(const CDisplayPipelineAttributes& o) const;
    bool operator!=(const CDisplayPipelineAttributes& o) const { return !(*this == o); }

    // Objects.
    ON_Color m_ObjectColor{0, 0, 0};
    ON_Color m_WireColor{0, 0, 0};
    int m_nCurveThickness = 1;
    // Brep edges and isocurves.
    bool m_bShowSurfaceEdges = true;
    bool m_bShowIsocurves = true;
    ON_Color m_EdgeColor{0, 0, 0};
    ON_Color m_IsoColor{0, 0, 0};
    ON_Color m_IsoUColor{0, 0, 0};
    ON_Color m_IsoVColor{0, 0, 0};
    int m_nEdgeColorUsage = 0;
    int m_nIsoColorUsage = 0;
    int m_nEdgeThickness = 1;
    int m_IsoThickness = 1;
    int m_nLineThickness = 1;
    ON_Color m_JoinEdgeColor{0, 0, 0};
    int m_nJoinEdgeColorUsage = 0;
    int m_nJoinEdgeThickness = 1;
    bool m_bIsoThicknessUsed = false;
    int m_IsoUThickness = 1;
    int m_IsoVThickness = 1;
    int m_IsoWThickness = 1;
    // Points: style 0 default square, 2 the vertex style of meshes.
    int m_nPointStyle = 0;
    int m_nPointSize = 3;
    // Surfaces shaded (shaded and rendered modes) or not.
    bool m_bShadeSurface = false;
    // Grid and axes.
    bool m_bShowGrid = true;
    bool m_bShowGridAxes = true;
    bool m_bShowWorldAxes = true;
    // Background.
    fill_mode m_eFillMode = fill_default;
    ON_Color m_SolidColor{160, 160, 160};
    // Lighting.
    int m_nLightingScheme = lighting_default;
    ON_Color m_AmbientColor{0, 0, 0};
    // Front and back materials; never null.
    CDisplayPipelineMaterial* m_pMaterial = nullptr;

private:
    ON_UUID m_id;
    ON_wString m_name;
    std::vector<ON_Light> m_lights;
    CDisplayPipelineMaterial m_material;
};
