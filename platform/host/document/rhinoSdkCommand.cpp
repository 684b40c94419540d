// Stands in for the host SDK: the process-wide list of constructed commands.
#include "platform/host/document/rhinoSdkCommand.h"

#include <algorithm>

namespace {

std::vector<CRhinoCommand*>& Commands()
{
    // A function-local static is built on the first call, so commands that are static objects
    // elsewhere can register whatever the initialization order. It is complete before the first
    // command's constructor ends, so it also outlives those commands.
    static std::vector<CRhinoCommand*> commands;
    return commands;
}

}  // namespace

CRhinoCommand::CRhinoCommand(const ON_wString& english_name, const ON_UUID& id, const ON_wString& local_name)
    : m_name(english_name), m_local_name(local_name.IsEmpty() ? english_name : local_name), m_id(id)
{
    auto& list = Commands();
    const bool taken = std::any_of(list.begin(), list.end(), [&](const CRhinoCommand* c) {
        return c->m_name.CompareNoCase(m_name) == 0;
    });
    // The list holds plain pointers and owns nothing, hence the removal in the destructor.
    if (!taken && !m_name.IsEmpty()) list.push_back(this);
}

CRhinoCommand::~CRhinoCommand()
{
    auto& list = Commands();
    // For a refused duplicate this removes nothing; the command holding the name stays listed.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

CRhinoCommand::result CRhinoCommand::RunCommand(const CRhinoCommandContext&)
{
    return nothing;
}

bool CRhinoCommand::IsInCommandTable() const
{
    const auto& list = Commands();
    return std::find(list.begin(), list.end(), this) != list.end();
}

namespace zh {

const std::vector<CRhinoCommand*>& CommandList()
{
    return Commands();
}

}  // namespace zh
