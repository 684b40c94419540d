// The host tool-bar file (".rui"): the plug-in's commands as ordinary host
// tool bars, one per command category with a non-zero number plus "All
// commands", every button with its command's caption and icon, the icons
// packed into three bitmap strips of 16, 24 and 32 pixels. Every identifier
// is a name-based UUID in the plug-in's namespace, so generating again for
// the same commands keeps them.
#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "qtui/app/ZorCreateCmdCatList.h"

class QWidget;

// Writes the file for the category records. The file is written through a
// temporary file renamed over the target, so a failed write keeps the old
// file; a failure is reported on the command line and answered false.
bool writeRhinoToolbarFile(const QString& fileName, const std::vector<ZorCreateCmdCatList::Category>& categories);

// Asks for the file name (a running macro answers the dialog as the host's
// macro grammar says; otherwise the file dialog is shown), then writes the
// file. Answers the host command result: success, cancel for a cancelled
// dialog, failure when the file could not be written.
int saveRhinoToolbarFile(const std::vector<ZorCreateCmdCatList::Category>& categories);

// The host command "GenerateToolbars" and the UI command
// "rhino/generateToolbars": the category records of the commands registered
// now, handed to saveRhinoToolbarFile; its result.
int ZorGenerateRhinoToolbars();

// The save dialog shown to a person: parent, title, start folder, filter;
// answers the chosen name or an empty text. Replaceable so that a run
// without a person can answer it; the previous one is returned.
using ZorToolbarSaveDialog =
    std::function<QString(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)>;
ZorToolbarSaveDialog ZorSetToolbarSaveDialog(ZorToolbarSaveDialog dialog);
