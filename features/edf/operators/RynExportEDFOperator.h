// The EDF export: writes the objects of the current part document to an EDF
// file. The faces of surface and polysurface objects, the edges of curve
// objects, the vertices of point objects and mesh objects, each kind
// switched by its parameter ("Surfaces", "Curves", "Points", "Meshes"),
// optionally with every multi-span surface and curve split into
// single-span pieces first ("ConvertNurbs").
//
// What is written is what the designer sees: the objects that were
// selected when the export started (TakeSelection), or, without a
// selection, the visible ones. Hidden objects (inputs a feature hides among
// them) are written only when "VisibleOnly" is off, and then beside the
// shown ones, in document order. The path is "FileName"; after a successful write the
// numbers of records of each kind go to "ExportedSurfaces", "ExportedCurves",
// "ExportedPoints" and "ExportedMeshes" as decimal text. Nothing in the
// document is created or changed.
//
// Rational surfaces and curves are written as the rational kinds also when
// they have a single span: the single-span kinds hold no weights, so a
// rational patch (a cylinder, a sphere, a fillet) would not come back.
// EDF holds no trims: a trimmed face is written as its untrimmed surface,
// counted (the last run's number) and named in a warning.
#pragma once

#include <vector>

#include "model/features/HevKrBuildOperator.h"

class HevKrParFactory;

class RynExportEDFOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(RynExportEDFOperator, HevKrBuildOperator)

public:
    // Registers the parameter template on first use.
    RynExportEDFOperator();
    ~RynExportEDFOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // 0 when the file was written; 3 (with a message, counts unchanged) when
    // it could not be. The mode is not read.
    int Execute(int mode) override;
    bool HasRequiredInputs() override { return true; }
    HevKrWString GetFeatureType() const override;
    // Parameter changes in the dialog record no undo step.
    bool SkipsLocalUndo() override { return true; }

    // Remembers the objects selected in the current document now (the
    // command calls it as it starts); the builds then write those. Without
    // it a build takes the selection it finds.
    void TakeSelection();

    // Trimmed faces the last run wrote as their untrimmed surfaces.
    int GetTrimmedFacesWritten() const { return m_trimmedWritten; }

    static void AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list);

private:
    // The runtime serials of the objects selected at the start.
    std::vector<int> m_selection;
    bool m_selectionTaken = false;
    int m_trimmedWritten = 0;
};
