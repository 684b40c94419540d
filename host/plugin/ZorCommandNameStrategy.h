// The command-name strategy of both modes: the host name is "Zor" followed by
// the name, and the id is the version-3 (MD5, name-based) UUID whose
// namespace is the plug-in's GUID and whose name is the English name in
// UTF-8. The id thus depends only on the plug-in GUID and the English name.
#pragma once

#include "host/plugin/ZorBaseCommand.h"

class ZorBaseCommandNameStrategy : public ZorCommandNameStrategy {
public:
    std::u16string CommandName(const std::u16string& name) override;
    ON_UUID CommandUuid(const std::u16string& name) override;
};

// The version-3 UUID of the name (UTF-16, encoded as UTF-8) in the namespace.
ON_UUID ZorNameBasedUuid(const ON_UUID& nameSpace, const std::u16string& name);
