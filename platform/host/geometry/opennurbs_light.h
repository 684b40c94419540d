// Stands in for the host SDK: ON_Light, a light of a display mode or a model.
// Styles keep the host's numbers where callers pass them (camera-directional
// 4, ambient 10); the other values are this stand-in's choice.
#pragma once

#include "platform/host/base/opennurbs_color.h"
#include "platform/host/base/opennurbs_point.h"

// Holds a light as plain values: a style, an on/off switch, three colours, a direction, a location
// and an intensity. The setters store what they are given without checking, normalizing or
// clamping it, and none touches another field, so a change of style leaves direction and location
// as they were. Comparison covers the whole state, including the switch.
class ON_Light {
public:
    // The numbers are written out, so adding an entry does not shift the others; 1 to 3 have no
    // name here.
    enum light_style : int {
        unknown_light_style = 0,
        camera_directional_light = 4,
        camera_point_light = 5,
        camera_spot_light = 6,
        world_directional_light = 7,
        world_point_light = 8,
        world_spot_light = 9,
        ambient_light = 10,
    };

    ON_Light() = default;

    light_style Style() const { return m_style; }
    void SetStyle(light_style style) { m_style = style; }
    bool IsEnabled() const { return m_bOn; }
    void Enable(bool on = true) { m_bOn = on; }

    const ON_Color& Ambient() const { return m_ambient; }
    const ON_Color& Diffuse() const { return m_diffuse; }
    const ON_Color& Specular() const { return m_specular; }
    void SetAmbient(const ON_Color& c) { m_ambient = c; }
    void SetDiffuse(const ON_Color& c) { m_diffuse = c; }
    void SetSpecular(const ON_Color& c) { m_specular = c; }

    const ON_3dVector& Direction() const { return m_direction; }
    void SetDirection(const ON_3dVector& d) { m_direction = d; }
    const ON_3dPoint& Location() const { return m_location; }
    void SetLocation(const ON_3dPoint& p) { m_location = p; }
    double Intensity() const { return m_intensity; }
    void SetIntensity(double i) { m_intensity = i; }

    // Exact, with no tolerance: directions (0, 0, -1) and (0, 0, -2) differ although they point
    // the same way. A field added to the class must be added here too, or lights differing only in
    // it compare equal.
    bool operator==(const ON_Light& o) const
    {
        return m_style == o.m_style && m_bOn == o.m_bOn && m_ambient == o.m_ambient && m_diffuse == o.m_diffuse &&
               m_specular == o.m_specular && m_direction.x == o.m_direction.x && m_direction.y == o.m_direction.y &&
               m_direction.z == o.m_direction.z && m_location.x == o.m_location.x &&
               m_location.y == o.m_location.y && m_location.z == o.m_location.z && m_intensity == o.m_intensity;
    }
    bool operator!=(const ON_Light& o) const { return !(*this == o); }

private:
    light_style m_style = camera_directional_light;
    bool m_bOn = true;
    ON_Color m_ambient{0, 0, 0};
    ON_Color m_diffuse{255, 255, 255};
    ON_Color m_specular{255, 255, 255};
    ON_3dVector m_direction{0.0, 0.0, -1.0};
    ON_3dPoint m_location{0.0, 0.0, 0.0};
    double m_intensity = 1.0;
};
