// The host side of the shading analyses' display: the process-wide
// controller that keeps the active analysis materials, switches the host's
// visual analysis mode on their objects, rebuilds the analysis meshes and
// writes texture coordinates into them. The two loops over a document's
// objects are the only code of the system that runs on several threads
// (OpenMP, dynamic schedule, one object per chunk).
#pragma once

#include <atomic>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrCallback.h"
#include "platform/host/base/opennurbs_xform.h"
#include "platform/host/display/rhinoSdkVisualAnalysisMode.h"

class CRhinoDoc;
class CRhinoObject;
class HevKrDspMapping;
class HevKrDspTexture;
class HevKrSpecialMaterialImpl;
class HevKrUpdateRHNTexture;
class ON_Material;
class ON_MeshParameters;
class ON_Mesh;
class ON_Texture;

// What the loops tell a progress window: the fraction done, and whether the
// user asked to stop.
class HevKrLoopProgress {
public:
    virtual ~HevKrLoopProgress() = default;
    // True when the user pressed Cancel.
    virtual bool Progress(int done, int total) = 0;
};

// Runs work(i) for i in [0, count) on the OpenMP threads (dynamic schedule,
// chunk 1). Only the thread that entered the loop calls the progress window;
// after a cancel the remaining items still count but do no work. Answers
// whether the loop ran to the end without a cancel.
bool HevKrRunAnalysisLoop(int count, HevKrLoopProgress* progress, const std::function<void(int)>& work);

// A progress window (the user interface's, HevKrCallback) as the loop's
// progress: done of total, and whether the user pressed Cancel.
class HevKrLoopProgressWindow : public HevKrLoopProgress {
public:
    explicit HevKrLoopProgressWindow(HevKrCallback* window) : m_window(window) {}
    bool Progress(int done, int total) override { return m_window != nullptr && m_window->SetProgressSteps(done, total); }

private:
    HevKrCallback* m_window;
};

// Runs one shading mapping over meshes for one material.
class HevKrMappingImpl {
public:
    explicit HevKrMappingImpl(HevKrSpecialMaterialImpl* owner) : m_owner(owner) {}
    virtual ~HevKrMappingImpl();
    HevKrMappingImpl(const HevKrMappingImpl&) = delete;
    HevKrMappingImpl& operator=(const HevKrMappingImpl&) = delete;

    void SetMapping(HevKrDspMapping* mapping, int value);
    HevKrDspMapping* GetMapping() const { return m_mapping.Get(); }
    // The mirror transformation; points use it in homogeneous form, normals
    // its inverse transpose (without translation).
    void SetTransform(const ON_Xform& xform);
    void Clear();
    virtual void Detach();
    // Writes the mesh's texture coordinates (one pair per vertex). With
    // mirror the mapping sees mirrored vertices and normals. faceIndex is the
    // index in its brep of the face the mesh was made from (the mappings look
    // their prepared face up by it). Safe on several threads for different
    // meshes; a mapping that gathers its value range computes for one mesh at
    // a time.
    void Apply(ON_Mesh& mesh, bool mirror, int faceIndex = 0) const;
    // The measuring call a mapping with its enabled flag set needs over every
    // shaded mesh before the first shading call: mode 0 without normals and
    // without output (user-interface thread).
    void Measure(const ON_Mesh& mesh, int faceIndex) const;

private:
    HevKrRefPtr<HevKrDspMapping> m_mapping;
    HevKrSpecialMaterialImpl* m_owner;
    int m_value = 0;
    // Taken around the computation of a mapping that gathers its value
    // range: one entry's objects are mapped on several threads, and the
    // bounds are the mapping's own members.
    mutable std::mutex m_rangeLock;
    float m_point[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    float m_normal[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

class HevKrShadedAnalysisModeImpl;

// The host's visual analysis mode of the shading analyses.
class HevKrShadedAnalysisModeRHN : public CRhinoVisualAnalysisMode {
public:
    // The mode's fixed id, the same at every load.
    static const ON_UUID kModeId;

    explicit HevKrShadedAnalysisModeRHN(HevKrShadedAnalysisModeImpl* controller) : m_controller(controller) {}
    ~HevKrShadedAnalysisModeRHN() override = default;
    ON_UUID AnalysisModeId() const override { return kModeId; }
    void GetAnalysisModeName(ON_wString& name) const override;
    analysis_style Style() const override { return texture_style; }
    // B-rep objects only.
    bool ObjectSupportsAnalysisMode(const CRhinoObject* object) const override;
    // The material of the attributes gets the analysis texture, the object's
    // analysis meshes their texture coordinates.
    void SetUpDisplayAttributes(const CRhinoObject& object, CDisplayPipelineAttributes& attrs) const override;

private:
    HevKrShadedAnalysisModeImpl* m_controller;
};

class HevKrShadedAnalysisModeImpl {
public:
    // Made on first use; Destroy ends it (plug-in unload).
    static HevKrShadedAnalysisModeImpl& GetInstance();
    static void Destroy();

    HevKrShadedAnalysisModeImpl(const HevKrShadedAnalysisModeImpl&) = delete;
    HevKrShadedAnalysisModeImpl& operator=(const HevKrShadedAnalysisModeImpl&) = delete;
    ~HevKrShadedAnalysisModeImpl();

    void Register(HevKrSpecialMaterialImpl* entry);
    void Replace(HevKrSpecialMaterialImpl* entry);
    void Unregister(HevKrSpecialMaterialImpl* entry);
    void Clear();
    void EnableAnalysis(HevKrSpecialMaterialImpl* entry);
    void DisableAnalysis(HevKrSpecialMaterialImpl* entry);
    void MarkForMapping(HevKrSpecialMaterialImpl* entry);
    // Marks every B-rep object of the document (with an active document).
    void MarkDocumentForMapping(CRhinoDoc* doc);
    // Rebuilds every entry's analysis meshes when the tolerance differs from
    // the document's by more than 1e-5.
    void SetMeshTolerance(double tolerance, HevKrLoopProgress* progress);
    void Remesh(HevKrSpecialMaterialImpl* entry, const ON_MeshParameters& parameters, HevKrLoopProgress* progress);
    void ApplyMappingsAll(HevKrLoopProgress* progress);
    void ApplyMappings(const CRhinoObject& object);
    // Whether the material the object is shaded with is in rendering mode:
    // its texture is then an environment map.
    bool IsEnvironmentMappedFor(const CRhinoObject& object) const;
    void SetForceRemap(bool force);
    void SetMirror(bool mirror) { m_mirror = mirror; }
    void SetMirrorTransform(const ON_Xform& xform);
    // Takes the analysis texture (written as a bitmap into the private
    // folder) and the display values from the material.
    void SetTextureFrom(HevKrSpecialMaterialImpl* material, bool flag);
    void UpdateMaterial(ON_Material& material) const;
    const ON_Texture* GetTexture() const { return m_texture.get(); }

    const std::vector<HevKrRefPtr<HevKrSpecialMaterialImpl>>& GetEntries() const { return m_entries; }
    CRhinoDoc* GetCurrentDocument() const;
    bool IsMarked(unsigned int serial) const;
    // The folder the analysis texture is written to: made for this process
    // and the user alone, removed with the controller. Empty when it could
    // not be made (then no texture file is written).
    const std::string& GetTextureFolder() const { return m_textureFolder; }
    // Failed mesh creations of the last Remesh (objects that kept no mesh).
    int GetLastMeshFailures() const { return m_lastMeshFailures; }
    HevKrShadedAnalysisModeRHN& GetMode() { return *m_mode; }

    // The object's analysis meshes, writable: the meshes are the object's
    // own, and only the object's mapping pass writes their texture coordinates.
    static void GetAnalysisMeshes(const CRhinoObject& object, std::vector<ON_Mesh*>& meshes);
    // The same with the brep face index of each mesh.
    static void GetAnalysisMeshes(const CRhinoObject& object, std::vector<ON_Mesh*>& meshes,
                                  std::vector<int>& faceIndices);

private:
    HevKrShadedAnalysisModeImpl();
    int FindEntry(HevKrSpecialMaterialImpl* entry) const;
    void MapObject(const CRhinoObject& object, std::vector<ON_Mesh*>& meshes, std::vector<int>& faceIndices);
    // The measuring pass of every entry whose mapping asks for one, over the
    // meshes of the objects it applies to.
    void MeasureEntries(const std::vector<const CRhinoObject*>& objects);
    void GrowMarks(unsigned int serial);
    void ClearMark(unsigned int serial);

    double m_shine = 0.6;
    double m_transparency = 0.0;
    double m_reflectivity = 0.0;
    std::unique_ptr<ON_Texture> m_texture;
    bool m_mirror = false;
    bool m_force = false;
    std::vector<HevKrRefPtr<HevKrSpecialMaterialImpl>> m_entries;
    unsigned int m_docSerial = 0;
    // Mapping marks, one bit per runtime serial number. Workers clear bits of
    // one word at the same time: each clear is one atomic AND, so no clear
    // undoes a neighbour's. The set only grows on the user-interface thread,
    // never during a loop.
    std::unique_ptr<std::atomic<std::uint64_t>[]> m_marks;
    std::size_t m_markWords = 0;
    std::unique_ptr<HevKrShadedAnalysisModeRHN> m_mode;
    std::string m_textureFolder;
    std::unique_ptr<HevKrUpdateRHNTexture> m_writer;
    // Why the last texture could not be written (empty when it was).
    std::string m_textureProblem;
    int m_lastMeshFailures = 0;
};
