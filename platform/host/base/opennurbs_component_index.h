// Stands in for the host SDK: ON_COMPONENT_INDEX. The type numbers are this
// stand-in's choice; callers rely on vertex 1, edge 2, face 3, trim 4, loop 5
// and polycurve segment 31, which are stored with references.
#pragma once

class ON_COMPONENT_INDEX {
public:
    enum TYPE {
        invalid_type = 0,
        brep_vertex = 1,
        brep_edge = 2,
        brep_face = 3,
        brep_trim = 4,
        brep_loop = 5,
        mesh_vertex = 11,
        meshtop_vertex = 12,
        meshtop_edge = 13,
        mesh_face = 14,
        polycurve_segment = 31,
        no_type = 0xFFFFFFF
    };

    ON_COMPONENT_INDEX() = default;
    ON_COMPONENT_INDEX(TYPE type, int index) : m_type(type), m_index(index) {}

    static const ON_COMPONENT_INDEX UnsetComponentIndex;

    void Set(TYPE type, int index) { m_type = type; m_index = index; }
    void UnSet() { m_type = invalid_type; m_index = -1; }
    bool IsSet() const { return m_type != invalid_type && m_type != no_type && m_index >= 0; }
    bool IsBrepComponentIndex() const { return m_type >= brep_vertex && m_type <= brep_loop; }
    bool operator==(const ON_COMPONENT_INDEX& o) const { return m_type == o.m_type && m_index == o.m_index; }
    bool operator!=(const ON_COMPONENT_INDEX& o) const { return !(*this == o); }

    TYPE m_type = invalid_type;
    int m_index = -1;
};

inline const ON_COMPONENT_INDEX ON_COMPONENT_INDEX::UnsetComponentIndex{};
