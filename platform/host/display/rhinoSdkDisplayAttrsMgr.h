// Stands in for the host SDK: CRhinoDisplayAttrsMgr, the process-wide table of
// display modes, and its entries (DisplayAttrsMgrListDesc).
//
// The table starts with the standard wireframe, shaded and rendered modes
// (the ids of zh::DisplayModes) and then the modes of the display-mode
// profile, read once when the table is first used (and again after
// zh::ResetDisplayAttrsMgr). SaveProfile writes every mode that is not
// standard to "display-modes.zhdm" in the roaming profile folder
// (CRhinoFileUtilities), through a temporary file renamed over the old one.
//
// Profile format (ours): one archive chunk (type 0x444D4F44) whose payload is
// u32 version (1), int count, then per mode: uuid, wide name, the members of
// CDisplayPipelineAttributes in declaration order, the light count and per
// light its style, switch, colours, direction, location and intensity, then
// the front and back materials. A missing file gives the standard modes
// silently; a damaged, truncated or newer file gives the standard modes and a
// report (zh::DisplayModeProfileReport, also printed on the command line).
#pragma once

#include <string>

#include "platform/host/display/rhinoSdkDisplayAttributes.h"

class DisplayAttrsMgrListDesc {
public:
    DisplayAttrsMgrListDesc();
    ~DisplayAttrsMgrListDesc();
    DisplayAttrsMgrListDesc(const DisplayAttrsMgrListDesc&) = delete;
    DisplayAttrsMgrListDesc& operator=(const DisplayAttrsMgrListDesc&) = delete;

    // The mode's settings; never null, owned by the entry.
    CDisplayPipelineAttributes* m_pAttrs;
};

class CRhinoDisplayAttrsMgr {
public:
    // The entry with the id; null when none.
    static DisplayAttrsMgrListDesc* FindDisplayAttrsDesc(const ON_UUID& id);
    // A new entry at the end with a fresh id and the standard wireframe
    // settings; the caller fills it and calls UpdateAttributes.
    static DisplayAttrsMgrListDesc* AppendNewEntry();
    // Stores the entry's settings as the mode's (an entry of the table is
    // already stored; this marks the table modified). False for an entry
    // not in the table.
    static bool UpdateAttributes(const DisplayAttrsMgrListDesc& desc);
    // Copies the standard mode's settings (id and name excluded) into attrs;
    // false (attrs unchanged) for an id that is not a standard mode.
    static bool CopyStandardAttributes(const ON_UUID& standard_id, CDisplayPipelineAttributes& attrs);
    static const ON_UUID& WireframeModeId();
    static const ON_UUID& ShadedModeId();
    static const ON_UUID& RenderedModeId();
    static int Count();
    // The entry at a position of the table; null outside it.
    static DisplayAttrsMgrListDesc* Entry(int index);

    static void SetModified(bool modified = true);
    static bool IsModified();

    // Writes the profile; false (the old file kept) when it cannot be
    // written.
    static bool SaveProfile();
};

namespace zh {

// Drops the table and reads it again from the standard modes and the
// profile, as at the next start.
void ResetDisplayAttrsMgr();
// The profile file's path (UTF-8); empty without a profile folder.
std::string DisplayModeProfilePath();
// What the last profile read reported; empty when it read cleanly or there
// was no file.
const std::string& DisplayModeProfileReport();

}  // namespace zh
