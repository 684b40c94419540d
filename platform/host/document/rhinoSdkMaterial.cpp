// Stands in for the host SDK: CRhinoMaterialTable.
#include "platform/host/document/rhinoSdkMaterial.h"

#include <utility>

#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/zh_document_internal.h"

// The fallback is one shared object, built once, so the reference stays good for the rest of the
// program. Real entries are held by pointer, so references to them survive growth of the vector.
const CRhinoMaterial& CRhinoMaterialTable::operator[](int material_index) const
{
    static const CRhinoMaterial none(ON_Material(), -1);
    if (material_index < 0 || material_index >= MaterialCount()) return none;
    return *m_materials[static_cast<size_t>(material_index)];
}

// False also for an index out of range. UndeleteMaterial leans on this for its range check, while
// the methods that refuse deleted materials must test the range themselves.
bool CRhinoMaterialTable::IsDeleted(int material_index) const
{
    return material_index >= 0 && material_index < MaterialCount() &&
           m_materials[static_cast<size_t>(material_index)]->m_deleted;
}

int CRhinoMaterialTable::FindMaterialFromId(const ON_UUID& material_id, bool bIgnoreDeleted) const
{
    if (ON_UuidIsNil(material_id)) return -1;
    for (const auto& m : m_materials) {
        if (m->Id() == material_id && !(bIgnoreDeleted && m->m_deleted)) return m->Index();
    }
    return -1;
}

// The event must be a material_event value. The document is already marked modified when the
// watchers run.
void CRhinoMaterialTable::Tell(int event, int material_index, const ON_Material* old_settings)
{
    m_doc.SetModifiedFlag(true);
    const auto e = static_cast<CRhinoEventWatcher::material_event>(event);
    zh::NotifyWatchers(
        [&](CRhinoEventWatcher& w) { w.MaterialTableEvent(e, *this, material_index, old_settings); });
}

// Replays one side of a recorded change. Null settings mean that only the deleted flag changes. It
// tells the watchers but does not call Record, so undo and redo add no new undo steps from here.
void CRhinoMaterialTable::Restore(int material_index, const ON_Material* settings, bool deleted, int event)
{
    if (material_index < 0 || material_index >= MaterialCount()) return;
    CRhinoMaterial& target = *m_materials[static_cast<size_t>(material_index)];
    const ON_Material before(target);
    if (settings) {
        // The assignment brings the snapshot's id along; the entry keeps its own.
        const ON_UUID id = target.Id();
        static_cast<ON_Material&>(target) = *settings;
        target.SetId(id);
    }
    target.m_deleted = deleted;
    // A deleted material cannot stay current. Clearing the flag again does not make it current.
    if (deleted && m_current == material_index) m_current = -1;
    // Redoing an addition reports no old settings, just as AddMaterial does.
    Tell(event, material_index, event == CRhinoEventWatcher::material_added ? nullptr : &before);
}

// Packs a change into two closures, one for each direction. They hold the table and an index, not
// a pointer to the material, and share ownership of the snapshots, which live as long as the steps
// do.
void CRhinoMaterialTable::Record(int material_index, std::shared_ptr<const ON_Material> before,
                                 bool deleted_before, std::shared_ptr<const ON_Material> after, bool deleted_after,
                                 int undo_event, int redo_event)
{
    zh::UndoAction a;
    a.kind = zh::UndoAction::table_change;
    // The table lives as long as the document and its undo records.
    auto change = std::make_shared<zh::UndoAction::TableChange>();
    change->undo_step = [this, material_index, before, deleted_before, undo_event] {
        Restore(material_index, before.get(), deleted_before, undo_event);
    };
    change->redo_step = [this, material_index, after, deleted_after, redo_event] {
        Restore(material_index, after.get(), deleted_after, redo_event);
    };
    a.table = std::move(change);
    DocUndo::Record(m_doc, std::move(a));
}

int CRhinoMaterialTable::AddMaterial(const ON_Material& material, bool)
{
    if (!material.IsValid()) return -1;
    ON_Material copy(material);
    if (ON_UuidIsNil(copy.Id())) copy.SetId(ON_CreateId());
    // Deleted materials are searched as well, so their ids cannot be taken by a new one.
    if (FindMaterialFromId(copy.Id(), false) >= 0) return -1;
    const int index = MaterialCount();
    m_materials.push_back(std::make_unique<CRhinoMaterial>(copy, index));
    // An addition is undone by marking the entry deleted, not by removing it, so no index shifts.
    // After undoing the addition of index 2, MaterialCount still answers 3. The settings are null
    // because the flag alone changes.
    Record(index, nullptr, true, nullptr, false, CRhinoEventWatcher::material_deleted,
           CRhinoEventWatcher::material_added);
    Tell(CRhinoEventWatcher::material_added, index, nullptr);
    return index;
}

bool CRhinoMaterialTable::DeleteMaterial(int material_index, bool)
{
    if (material_index < 0 || material_index >= MaterialCount() || IsDeleted(material_index)) return false;
    CRhinoMaterial& target = *m_materials[static_cast<size_t>(material_index)];
    const ON_Material before(target);
    target.m_deleted = true;
    // The current index falls back to none without a current_material event of its own; watchers
    // hear only of the deletion.
    if (m_current == material_index) m_current = -1;
    Record(material_index, nullptr, false, nullptr, true, CRhinoEventWatcher::material_undeleted,
           CRhinoEventWatcher::material_deleted);
    Tell(CRhinoEventWatcher::material_deleted, material_index, &before);
    return true;
}

bool CRhinoMaterialTable::UndeleteMaterial(int material_index)
{
    if (!IsDeleted(material_index)) return false;
    CRhinoMaterial& target = *m_materials[static_cast<size_t>(material_index)];
    const ON_Material before(target);
    target.m_deleted = false;
    Record(material_index, nullptr, true, nullptr, false, CRhinoEventWatcher::material_deleted,
           CRhinoEventWatcher::material_undeleted);
    Tell(CRhinoEventWatcher::material_undeleted, material_index, &before);
    return true;
}

bool CRhinoMaterialTable::ModifyMaterial(const ON_Material& material, int material_index, bool)
{
    if (material_index < 0 || material_index >= MaterialCount() || IsDeleted(material_index) ||
        !material.IsValid())
        return false;
    CRhinoMaterial& target = *m_materials[static_cast<size_t>(material_index)];
    // Held by shared pointer because it serves twice: the undo step keeps it, and the watchers get
    // it below as the old settings.
    auto before = std::make_shared<const ON_Material>(target);
    const ON_UUID id = target.Id();
    static_cast<ON_Material&>(target) = material;
    target.SetId(id);
    auto after = std::make_shared<const ON_Material>(target);
    // Both directions report material_modified, and the deleted flag is false on both sides
    // because a deleted material was refused above.
    Record(material_index, before, false, after, false, CRhinoEventWatcher::material_modified,
           CRhinoEventWatcher::material_modified);
    Tell(CRhinoEventWatcher::material_modified, material_index, before.get());
    return true;
}

bool CRhinoMaterialTable::SetCurrentMaterialIndex(int material_index, bool)
{
    // The value -1 passes here as "no current material"; other negative values are refused.
    if (material_index != -1 && (material_index < 0 || material_index >= MaterialCount() || IsDeleted(material_index)))
        return false;
    if (material_index == m_current) return true;
    m_current = material_index;
    Tell(CRhinoEventWatcher::current_material, material_index, nullptr);
    return true;
}
