// The binding tables of the EDF export and import dialogs, written out by
// hand in the order each dialog binds. The test over groups written by hand
// and the test over the real controllers' groups read the same tables.
#pragma once

#include <vector>

#include "qtui/dialogs/tests/commands/CmdDlgBindingTable.h"

namespace CmdDlgBindings {

inline DialogTable ExportEDFDialogTable()
{
    using N = Need;
    using K = Kind;
    return {"CmdDlgExportEDF", u"RynUIExportEDFCmd",
            {
                {u"FileName", "filePathEditFileName", N::Text},
                {u"SelectFileAction", "toolButtonSelectFile", N::Bool, K::Command},
                {u"Surfaces", "checkButtonSurfaces", N::Bool, K::Check},
                {u"Curves", "checkButtonCurves", N::Bool, K::Check},
                {u"Points", "checkButtonPoints", N::Bool, K::Check},
                {u"Meshes", "checkButtonMeshes", N::Bool, K::Check},
                {u"VisibleOnly", "checkButtonVisibleOnly", N::Bool, K::Check},
                {u"ConvertNurbs", "checkButtonConvertNurbs", N::Bool, K::Check},
                {u"ExportedSurfaces", "labelExportedSurfaces", N::Text},
                {u"ExportedCurves", "labelExportedCurves", N::Text},
                {u"ExportedPoints", "labelExportedPoints", N::Text},
                {u"ExportedMeshes", "labelExportedMeshes", N::Text},
            }};
}

inline DialogTable ImportEDFDialogTable()
{
    using N = Need;
    using K = Kind;
    return {"CmdDlgImportEDF", u"RynUIImportEDFCmd",
            {
                {u"FileName", "filePathEditFileName", N::Text},
                {u"SelectFileAction", "toolButtonSelectFile", N::Bool, K::Command},
            }};
}

}  // namespace CmdDlgBindings
