// Offers the tools whose command objects are built to the host commands: at
// plug-in load (the command-starter step) the surface fillet, the edge
// fillet and the highlight lines register their creators with the tool
// launcher; every other tool's host command keeps answering "not available".
#pragma once

#include <string>
#include <vector>

// Installs the command-starter service that registers the tools.
void ZorInstallToolCommands();
// Registers the built tools' creators now; answers the English names
// offered (a name offered before stays as it was).
std::vector<std::u16string> ZorRegisterToolCommands();
