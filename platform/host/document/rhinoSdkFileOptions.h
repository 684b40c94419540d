// Stands in for the host SDK: CRhinoFileWriteOptions and CRhinoFileReadOptions,
// the options the host hands to a plug-in's document write and read hooks.
// The plug-in keeps them and never consults them; this stand-in gives only
// whether the write is a plain save (not an export of the selection) and
// whether the read is a plain open (not a merge or an import).
#pragma once

class CRhinoFileWriteOptions {
public:
    bool SelectedObjectFilter() const { return false; }
};

class CRhinoFileReadOptions {
public:
    bool ImportMode() const { return false; }
};
