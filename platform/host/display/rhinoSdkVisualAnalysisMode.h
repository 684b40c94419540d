// Stands in for the host SDK: CRhinoVisualAnalysisMode, an analysis the
// display shows on objects switched into it (CRhinoObject::InAnalysisMode).
// A mode registers once under its fixed id; the frame calls its per-object
// set-up on the object's attributes before the object channels, for every
// object in the mode. Analysis meshes are ON::analysis_mesh (type 2).
#pragma once

#include "platform/host/base/opennurbs_string.h"
#include "platform/host/base/opennurbs_uuid.h"

class CDisplayPipelineAttributes;
class CRhinoObject;

class CRhinoVisualAnalysisMode {
public:
    enum analysis_style : int { wireframe_style = 1, texture_style = 2, false_colour_style = 4 };

    CRhinoVisualAnalysisMode() = default;
    CRhinoVisualAnalysisMode(const CRhinoVisualAnalysisMode&) = delete;
    CRhinoVisualAnalysisMode& operator=(const CRhinoVisualAnalysisMode&) = delete;
    // Unregisters the mode.
    virtual ~CRhinoVisualAnalysisMode();

    virtual ON_UUID AnalysisModeId() const = 0;
    virtual void GetAnalysisModeName(ON_wString& name) const = 0;
    virtual analysis_style Style() const { return texture_style; }
    virtual bool ObjectSupportsAnalysisMode(const CRhinoObject* object) const;
    // Per object, before the object channels of a frame.
    virtual void SetUpDisplayAttributes(const CRhinoObject& object, CDisplayPipelineAttributes& attrs) const;

    // Registers the mode under its id; false for a nil id or one already
    // registered (the first stays).
    static bool Register(CRhinoVisualAnalysisMode* mode);
    static bool Unregister(CRhinoVisualAnalysisMode* mode);
    // The registered mode with the id; null when none.
    static CRhinoVisualAnalysisMode* Mode(const ON_UUID& id);
    static int ModeCount();
    static CRhinoVisualAnalysisMode* ModeAt(int index);
};
