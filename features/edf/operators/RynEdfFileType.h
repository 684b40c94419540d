// EDF as a file type of the host's own Import and Export commands: the
// plug-in hands these two to the host when it loads.
#pragma once

#include <string>

// Reads the EDF file at the path (UTF-8) and adds its objects to the current
// document, in the undo record the caller holds open. Every record is
// checked first: a file that cannot be read, holds no record or holds one
// that is damaged adds nothing (false, the reason in error).
bool RynImportEdfFile(const std::string& path, std::string& error);

// Writes the objects selected in the current document now to the EDF file
// at the path, as the export dialog does with its defaults. False with the
// reason; no file is left then, or the old one as it was.
bool RynExportSelectionAsEdf(const std::string& path, std::string& error);
