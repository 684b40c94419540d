// Stands in for the host SDK: CRhinoVisualAnalysisMode and its registry.
#include "platform/host/display/rhinoSdkVisualAnalysisMode.h"

#include <algorithm>
#include <vector>

#include "platform/host/document/rhinoSdkObject.h"

namespace {

// Keeps one process-wide list of analysis modes, in registration order, and answers lookups by id
// or by position. The list holds plain pointers and deletes none of them. Register adds a mode,
// while Unregister and the base destructor take it out, so the list does not keep a pointer to a
// destroyed mode.
std::vector<CRhinoVisualAnalysisMode*>& Modes()
{
    static auto* modes = new std::vector<CRhinoVisualAnalysisMode*>();
    return *modes;
}

}  // namespace

CRhinoVisualAnalysisMode::~CRhinoVisualAnalysisMode()
{
    auto& m = Modes();
    // Matches by address because the derived part is already destroyed here and AnalysisModeId can
    // no longer be called. A mode that was not registered leaves the list unchanged.
    m.erase(std::remove(m.begin(), m.end(), this), m.end());
}

bool CRhinoVisualAnalysisMode::ObjectSupportsAnalysisMode(const CRhinoObject* object) const
{
    return object != nullptr && object->Geometry() != nullptr;
}

void CRhinoVisualAnalysisMode::SetUpDisplayAttributes(const CRhinoObject&, CDisplayPipelineAttributes&) const {}

bool CRhinoVisualAnalysisMode::Register(CRhinoVisualAnalysisMode* mode)
{
    if (!mode) return false;
    const ON_UUID id = mode->AnalysisModeId();
    // Mode(id) also finds the same pointer, so registering one mode twice returns false.
    if (ON_UuidIsNil(id) || Mode(id)) return false;
    Modes().push_back(mode);
    return true;
}

bool CRhinoVisualAnalysisMode::Unregister(CRhinoVisualAnalysisMode* mode)
{
    auto& m = Modes();
    const auto it = std::find(m.begin(), m.end(), mode);
    if (it == m.end()) return false;
    m.erase(it);
    return true;
}

CRhinoVisualAnalysisMode* CRhinoVisualAnalysisMode::Mode(const ON_UUID& id)
{
    for (CRhinoVisualAnalysisMode* m : Modes()) {
        if (m->AnalysisModeId() == id) return m;
    }
    return nullptr;
}

int CRhinoVisualAnalysisMode::ModeCount()
{
    return static_cast<int>(Modes().size());
}

CRhinoVisualAnalysisMode* CRhinoVisualAnalysisMode::ModeAt(int index)
{
    auto& m = Modes();
    return index >= 0 && index < static_cast<int>(m.size()) ? m[static_cast<size_t>(index)] : nullptr;
}
