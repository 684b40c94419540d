// The model of the material editor: the render materials of the host's
// active document, one list entry per distinct appearance (colours, shine,
// transparency and reflectivity; names do not count), with a fixed set of
// preset materials added to every opened document lacking them; a current
// entry; and the editor's operations (assign, replace, remove, add from a
// material file) and the folders where material files are looked for.
//
// The facade HevKrMaterialManager is a process-wide singleton, created while
// the plug-in loads; it rebuilds the list whenever a document has been
// opened. HevKrMaterialManagerImpl does the work on the host's material
// table and object attributes, each change inside one host undo record.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrString.h"

class CRhinoDoc;
class CRhinoObject;
class HevKrEndOpenDocumentEvent;
class HevKrFeatureInfoImpl;
class ON_Material;

class HevKrMaterialManagerImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrMaterialManagerImpl, HevKrBaseUnknown)

    // Empty list, no current entry, no defaults.
    HevKrMaterialManagerImpl() = default;
    ~HevKrMaterialManagerImpl() override = default;

    // Empties the list, forgets the current entry and the defaults; with an
    // active document then makes the presets and lists the document's
    // materials.
    void Reload();

    // One name per entry: the material's name, or "DefaultName_<n>" for the
    // n-th unnamed entry. Rebuilds an empty list (or one naming a deleted
    // material) first; empty without an active document.
    std::vector<HevKrWString> GetMaterialNames();
    int GetCount() const { return static_cast<int>(m_list.size()); }
    // The current position; -1 (none) becomes 0 first when the list has
    // entries.
    int GetCurrentIndex();
    // False (nothing changes) for a position outside the list.
    bool SetCurrentIndex(int position);

    // Gives the current material to the objects (references without a host
    // object are skipped) in the undo record "Assign Material"; answers the
    // host's result of closing the record, false when nothing ran (no active
    // document, no current entry).
    bool AssignMaterial(const std::vector<HevKrRefPtr<HevKrFeatureInfoImpl>>& objects);
    // Gives the current material to every surface, polysurface and mesh whose
    // material looks like the object's, in the undo record "Replace
    // Material". False when nothing ran (no active document, no current
    // entry, a reference without host object).
    bool ReplaceMaterial(const HevKrFeatureInfoImpl& object);
    // Deletes every material looking like the entry's; the objects that used
    // one of them on their own get the default of their kind. One undo record
    // "Remove Material"; the list is rebuilt. False for a position outside
    // the list or without an active document.
    bool RemoveMaterial(int position);
    // Adds the material a material file defines (the host's render-content
    // loader is asked for files the reader does not understand) unless the
    // document holds one that looks the same. Answers the position of the
    // added entry, or of the listed entry looking like the file's material;
    // -1 when nothing was added and none is listed (no active document, a
    // file unreadable, empty, cut short or refused by the table), so that a
    // caller making the answer current keeps its current entry.
    int AddMaterialFromFile(const HevKrWString& path);

    // Table indices of the presets "Blue Metal" and "Clay"; -1 until made.
    int GetSurfaceDefault() const { return m_surfaceDefault; }
    int GetMeshDefault() const { return m_meshDefault; }
    // The entries' table indices.
    const std::vector<std::int32_t>& GetList() const { return m_list; }

    // The material's table index an object is drawn with: its own when set,
    // else the surface default for surfaces and polysurfaces and the mesh
    // default for meshes; -1 otherwise.
    int MaterialIndexOf(const CRhinoObject& object) const;

    // Same appearance: the four colours, reflectivity, shine and
    // transparency equal.
    static bool AreEqual(const ON_Material& a, const ON_Material& b);
    // The live table indices of the materials looking like the material.
    static std::vector<int> FindEqual(const CRhinoDoc& doc, const ON_Material& material);

private:
    void Clear();
    // The object's attributes with the material index, taken from the object.
    static bool SetObjectMaterial(CRhinoDoc& doc, const CRhinoObject& object, int materialIndex);
    void Rebuild(CRhinoDoc& doc);
    // The list is a snapshot of the table: an undo can delete a material it
    // names (a preset made again by a removal). Such a list is rebuilt before
    // it is used, the current position kept when it is still inside it, so
    // that no deleted material is listed or assigned.
    void Refresh(CRhinoDoc& doc);
    void MakePresets(CRhinoDoc& doc);
    void AddDocumentMaterials(const CRhinoDoc& doc);
    // Adds a material of the system's own (plug-in id and a new component
    // id set); the table index, or -1 when the table refuses it.
    static int AddOwnMaterial(CRhinoDoc& doc, ON_Material material);
    int PositionOfEqual(const CRhinoDoc& doc, const ON_Material& material) const;

    std::vector<std::int32_t> m_list;
    std::int32_t m_current = -1;
    std::int32_t m_surfaceDefault = -1;
    std::int32_t m_meshDefault = -1;
};

class HevKrMaterialManager : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrMaterialManager, HevKrEventSubscriber)

    // The singleton, made on the first call (thread-safe) and destroyed when
    // the library is unloaded; it listens to the document event watcher for
    // the end of every document open.
    static HevKrMaterialManager& Instance();

    HevKrMaterialManager();
    ~HevKrMaterialManager() override;

    std::vector<HevKrWString> GetMaterialNames() { return m_impl->GetMaterialNames(); }
    int GetCount() const { return m_impl->GetCount(); }
    int GetCurrentIndex() { return m_impl->GetCurrentIndex(); }
    bool SetCurrentIndex(int position) { return m_impl->SetCurrentIndex(position); }
    bool AssignMaterial(const std::vector<HevKrRefPtr<HevKrFeatureInfoImpl>>& objects) {
        return m_impl->AssignMaterial(objects);
    }
    bool ReplaceMaterial(const HevKrFeatureInfoImpl& object) { return m_impl->ReplaceMaterial(object); }
    bool RemoveMaterial(int position) { return m_impl->RemoveMaterial(position); }
    int AddMaterialFromFile(const HevKrWString& path) { return m_impl->AddMaterialFromFile(path); }
    void Reload() { m_impl->Reload(); }

    // The folder where the editor looks for material files first: the
    // render-content folder of the roaming profile's current-language folder.
    HevKrWString GetPresetFolder() const;
    // The render-content folders of the roaming current-language, roaming
    // data, local current-language and local data folders, and the first
    // once more. A folder's render-content folder is its "Render Content/"
    // subfolder when that exists, else the folder itself; a file-system
    // error other than "not found" while testing throws
    // std::filesystem::filesystem_error ("exists").
    std::vector<HevKrWString> GetMaterialFolders() const;

    HevKrMaterialManagerImpl& GetImpl() const { return *m_impl; }

    // Handler of the document event watcher's end-open event: Reload.
    void OnEndOpenDocument(HevKrEndOpenDocumentEvent& event, HevKrEventSender& sender, int code);

private:
    // Subscribes to the watcher unless already subscribed (the watcher's
    // Stop drops its subscribers).
    void Listen();

    HevKrRefPtr<HevKrMaterialManagerImpl> m_impl;
};
