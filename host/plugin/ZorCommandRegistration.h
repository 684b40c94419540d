// Registration of the host commands: the name strategy first, then the
// command objects of the mode in their fixed order, with the pairs linked at
// fixed points (the second of a pair leaves the plug-in's own command list
// but stays registered with the host). Full mode: 71 commands, 63 in the own
// list, and the plug-in's display modes are set up; reduced mode
// ("ORVANE_LIGHT" set): 24 commands, 22 in the own list, no display modes.
#pragma once

// Installs the strategy and registers the commands of the mode read from
// "ORVANE_LIGHT" now.
void RegisterCommands();
// Each object is built once per process; a second call builds nothing.
void RegisterFullCommands();
void RegisterLiteCommands();

// Whether "ORVANE_LIGHT" is set (any value) at this moment.
bool ZorIsLightMode();
