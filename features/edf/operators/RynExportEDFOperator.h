// The EDF export: writes the objects of the current part document to an EDF
// file. Untrimmed faces of surface and polysurface objects, the edges of
// curve objects, the vertices of point objects and mesh objects, each kind
// switched by its parameter ("Surfaces", "Curves", "Points", "Meshes"),
// optionally only the visible objects ("VisibleOnly") and optionally with
// every multi-span surface and curve split into single-span pieces first
// ("ConvertNurbs"). The path is "FileName"; after a successful write the
// numbers of records of each kind go to "ExportedSurfaces", "ExportedCurves",
// "ExportedPoints" and "ExportedMeshes" as decimal text. Nothing in the
// document is created or changed.
//
// Rational surfaces and curves are written as the rational kinds also when
// they have a single span: the single-span kinds hold no weights, so a
// rational patch (a cylinder, a sphere, a fillet) would not come back.
// Trimmed faces cannot be written; they are counted ("SkippedTrimmedFaces",
// the last run's number) and a warning names their number.
#pragma once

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

    // Faces left out of the last run because they are trimmed.
    int GetSkippedTrimmedFaces() const { return m_skippedTrimmed; }

    static void AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list);

private:
    int m_skippedTrimmed = 0;
};
