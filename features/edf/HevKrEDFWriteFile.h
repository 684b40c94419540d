// Writing a whole text file so that it is either complete or not there: the
// text goes to a new temporary file in the target's folder, which then takes
// the target's place by a rename. An existing target keeps its content until
// the rename and keeps its permissions; a new one gets the usual permissions
// of the process (0666 less the umask).
#pragma once

#include <string>

// False when the temporary file cannot be made, written or closed, or the
// rename fails; the temporary file is then removed and error (when not null)
// receives the reason.
bool HevKrEDFWriteWholeFile(const std::string& path, const std::string& text, std::string* error);
