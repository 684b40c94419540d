// Stands in for the host SDK: ON_Layer, a layer of the document's layer tree
// (id, parent id, name, colour, visibility, persistent visibility, locked;
// the deleted flag is the layer table's).
#pragma once

#include "platform/host/base/opennurbs_color.h"
#include "platform/host/geometry/opennurbs_object.h"

class ON_Layer : public ON_Object {
    ON_OBJECT_DECLARE(ON_Layer)
public:
    // A new id, no parent, visible, not deleted.
    ON_Layer();

    ON_Layer* Duplicate() const override { return new ON_Layer(*this); }

    const ON_UUID& Id() const { return m_id; }
    void SetId(const ON_UUID& id) { m_id = id; }
    // Nil for a top-level layer.
    const ON_UUID& ParentId() const { return m_parent_id; }
    void SetParentLayerId(const ON_UUID& parent_id) { m_parent_id = parent_id; }
    const ON_wString& Name() const { return m_name; }
    void SetName(const ON_wString& name) { m_name = name; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    // The visibility a sublayer shows once its hidden parent is shown again;
    // true for a new layer.
    bool PersistentVisibility() const { return m_persistent_visibility; }
    void SetPersistentVisibility(bool visible) { m_persistent_visibility = visible; }
    // Black for a new layer.
    const ON_Color& Color() const { return m_color; }
    void SetColor(const ON_Color& color) { m_color = color; }
    bool IsLocked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }
    bool IsDeleted() const { return m_deleted; }

protected:
    bool m_deleted = false;

private:
    ON_UUID m_id;
    ON_UUID m_parent_id;
    ON_wString m_name;
    bool m_visible = true;
    bool m_locked = false;
    bool m_persistent_visibility = true;
    ON_Color m_color;
};
