// Stands in for the host SDK: CRhinoCommand and CRhinoCommandContext (a
// command's names and id, its result codes, the run virtual and the document
// it runs on). Commands are run by zh::App::RunCommand; the command table and
// the command line belong to the headless user interface (platform/host/ui).
//
// A command enters the process-wide command list when constructed and leaves
// it when destroyed, in construction order, unless a live command already has
// the same English name (compared without regard to ASCII case): that second
// command is refused and stays outside the list (IsInCommandTable false).
#pragma once

#include <vector>

#include "platform/host/base/opennurbs_string.h"
#include "platform/host/base/opennurbs_uuid.h"

class CRhinoDoc;
class CRhinoCommandContext;

class CRhinoCommand {
public:
    // Result codes (values this stand-in's choice).
    enum result { success = 0, cancel = 1, nothing = 2, failure = 3 };

    // The local name is the English one when none is given.
    CRhinoCommand(const ON_wString& english_name, const ON_UUID& id, const ON_wString& local_name = ON_wString());
    CRhinoCommand(const CRhinoCommand&) = delete;
    CRhinoCommand& operator=(const CRhinoCommand&) = delete;
    virtual ~CRhinoCommand();

    const char16_t* EnglishCommandName() const { return m_name.Array(); }
    const char16_t* LocalCommandName() const { return m_local_name.Array(); }
    const ON_UUID& CommandUUID() const { return m_id; }

    // The command's body, run by the command line inside the command events.
    // This base does nothing.
    virtual result RunCommand(const CRhinoCommandContext& context);

    // Whether the command is in the command list (false for a refused
    // duplicate).
    bool IsInCommandTable() const;

private:
    ON_wString m_name;
    ON_wString m_local_name;
    ON_UUID m_id;
};

// What a running command gets: the serial of the document it works on (0
// when none).
class CRhinoCommandContext {
public:
    explicit CRhinoCommandContext(unsigned int rhino_doc_sn = 0) : m_rhino_doc_sn(rhino_doc_sn) {}
    // The document while it exists; null otherwise.
    CRhinoDoc* Document() const;
    unsigned int m_rhino_doc_sn;
};

namespace zh {
// The live commands of the command list, in construction order.
const std::vector<CRhinoCommand*>& CommandList();
}  // namespace zh
