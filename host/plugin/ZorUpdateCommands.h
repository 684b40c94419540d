// The update commands: "UpdateAll" and "Update" rebuild the parametric
// features (everything out of date, or one step) with a temporary update
// level; "UpdateLevel" sets the feature manager's update level through the
// host's option prompt. The first two are also the UI commands
// "parametric/updateAll" and "parametric/updateStep".
#pragma once

// Installs the three bodies and registers the two UI commands.
void ZorInstallUpdateCommands();

// The update with a temporary level: 0 for everything, 1 for one step.
void ZorRunUpdate(int level);
