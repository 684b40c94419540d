// Stands in for the host SDK: CRhinoCommand and CRhinoCommandContext as far
// as command events need them (a command's name and id, its result codes and
// the document it runs on). Commands themselves are run by zh::App::RunCommand.
#pragma once

#include "platform/host/base/opennurbs_string.h"
#include "platform/host/base/opennurbs_uuid.h"

class CRhinoDoc;

class CRhinoCommand {
public:
    // Result codes (values this stand-in's choice).
    enum result { success = 0, cancel = 1, nothing = 2, failure = 3 };

    CRhinoCommand(const ON_wString& english_name, const ON_UUID& id) : m_name(english_name), m_id(id) {}
    virtual ~CRhinoCommand() = default;

    const char16_t* EnglishCommandName() const { return m_name.Array(); }
    const ON_UUID& CommandUUID() const { return m_id; }

private:
    ON_wString m_name;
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
