// Stands in for the host SDK: ON_Layer and ON_3dmObjectAttributes.
#include "platform/host/geometry/opennurbs_3dm_attributes.h"
#include "platform/host/geometry/opennurbs_layer.h"

// Implements the layer's constructor and the naming, mode and comparison rules of object
// attributes. A name is judged by running it through the repair function: it is valid when the
// repair changes nothing, and SetName can store the repaired text instead, so the test and the
// repair cannot drift apart.
ON_OBJECT_IMPLEMENT(ON_Layer, ON_Object)
ON_OBJECT_IMPLEMENT(ON_3dmObjectAttributes, ON_Object)

ON_Layer::ON_Layer() : m_id(ON_CreateId()), m_parent_id(ON_nil_uuid) {}

namespace {

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == 0x00A0 || c == 0x3000; }
bool IsControl(char16_t c) { return c < 0x20 || c == 0x7F; }
bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The name with white space trimmed at both ends and every control character
// or unpaired surrogate replaced by '_'.
std::u16string FixName(const std::u16string& s)
{
    size_t a = 0, e = s.size();
    while (a < e && IsSpace(s[a])) ++a;
    while (e > a && IsSpace(s[e - 1])) --e;
    // A name made of white space alone becomes empty here.
    std::u16string r = s.substr(a, e - a);
    for (size_t i = 0; i < r.size(); ++i) {
        const char16_t c = r[i];
        // A proper surrogate pair is stepped over as a unit, so both halves survive. A control
        // character inside the name is replaced: a tab, 'A', 0x01 and a space give "A_".
        if (IsHigh(c) && i + 1 < r.size() && IsLow(r[i + 1])) {
            ++i;
            continue;
        }
        if (IsControl(c) || IsHigh(c) || IsLow(c)) r[i] = u'_';
    }
    return r;
}

}  // namespace

bool ON_3dmObjectAttributes::IsValidName(const ON_wString& name)
{
    return FixName(name.Str()) == name.Str();
}

bool ON_3dmObjectAttributes::SetName(const ON_wString& name, bool bFixInvalidName)
{
    if (IsValidName(name)) {
        m_name = name;
        return true;
    }
    // On refusal the previous name stays in place.
    if (!bFixInvalidName) return false;
    m_name = ON_wString(FixName(name.Str()));
    return true;
}

bool ON_3dmObjectAttributes::SetMode(ON::object_mode mode)
{
    // Any other mode value is refused and m_mode keeps its old value.
    if (mode != ON::normal_object && mode != ON::hidden_object && mode != ON::locked_object) return false;
    m_mode = mode;
    return true;
}

bool ON_3dmObjectAttributes::operator==(const ON_3dmObjectAttributes& o) const
{
    return m_name == o.m_name && m_layer_index == o.m_layer_index && m_material_index == o.m_material_index &&
           m_bVisible == o.m_bVisible && m_mode == o.m_mode && m_material_source == o.m_material_source &&
           m_wire_density == o.m_wire_density;
}
