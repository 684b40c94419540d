// Stands in for the host SDK: CRhinoMaterial and CRhinoMaterialTable, the
// document's render materials. A new document has none. Materials keep their
// index for the life of the document; a deleted material stays in the table
// with its deleted flag set, and objects that name it keep the index.
//
// Every change tells the watchers (MaterialTableEvent: added, deleted,
// undeleted, modified, current) after it is made, with the settings before
// it (none for an addition or a current-material change), sets the
// document's modified flag, and goes into the open undo record (not the
// current-material change), as layer changes do.
#pragma once

#include <memory>
#include <vector>

#include "platform/host/geometry/opennurbs_material.h"

class CRhinoDoc;

class CRhinoMaterial : public ON_Material {
public:
    CRhinoMaterial(const ON_Material& material, int index) : ON_Material(material), m_index(index) {}
    int Index() const { return m_index; }
    bool IsDeleted() const { return m_deleted; }

private:
    friend class CRhinoMaterialTable;
    int m_index;
    bool m_deleted = false;
};

class CRhinoMaterialTable {
public:
    explicit CRhinoMaterialTable(CRhinoDoc& doc) : m_doc(doc) {}
    CRhinoMaterialTable(const CRhinoMaterialTable&) = delete;
    CRhinoMaterialTable& operator=(const CRhinoMaterialTable&) = delete;

    CRhinoDoc& Document() const { return m_doc; }

    // Every material, deleted ones included.
    int MaterialCount() const { return static_cast<int>(m_materials.size()); }
    // Material i; a default material (index -1) for an index out of range.
    const CRhinoMaterial& operator[](int material_index) const;

    // Appends a copy and answers its index. A nil id gets a new one; an id
    // already in the table and a material that is not valid (IsValid) are
    // refused (-1). bReference is kept for the host's signature.
    int AddMaterial(const ON_Material& material, bool bReference = false);
    // Marks the material deleted. Refused for an index out of range or a
    // material already deleted.
    bool DeleteMaterial(int material_index, bool bQuiet = true);
    // Clears the deleted flag; refused for an index out of range or a
    // material not deleted.
    bool UndeleteMaterial(int material_index);
    // Replaces the settings of material i (its id kept). Refused for an index
    // out of range, a deleted material or settings that are not valid.
    bool ModifyMaterial(const ON_Material& material, int material_index, bool bQuiet = true);
    bool IsDeleted(int material_index) const;

    // -1 (none) for a new document.
    int CurrentMaterialIndex() const { return m_current; }
    // -1 clears the current material; refused for another index out of range
    // or a deleted material.
    bool SetCurrentMaterialIndex(int material_index, bool bQuiet = true);

    // The index of the material with that id (live ones unless
    // bIgnoreDeleted is false); -1 when none.
    int FindMaterialFromId(const ON_UUID& material_id, bool bIgnoreDeleted = true) const;

private:
    // Settings and deleted flag as undo and redo put them back.
    void Restore(int material_index, const ON_Material* settings, bool deleted, int event);
    void Tell(int event, int material_index, const ON_Material* old_settings);
    void Record(int material_index, std::shared_ptr<const ON_Material> before, bool deleted_before,
                std::shared_ptr<const ON_Material> after, bool deleted_after, int undo_event, int redo_event);
    CRhinoDoc& m_doc;
    std::vector<std::unique_ptr<CRhinoMaterial>> m_materials;
    int m_current = -1;
};
