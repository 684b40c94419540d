// The EDF import: reads the EDF file named by "FileName" and adds its
// surfaces, curves, points and meshes to the current part document as new
// objects, all in one undo record "EDF Import" (surfaces first, then curves,
// points and meshes, each in file order). A second build with the same file
// adds a second set of objects.
//
// A path that does not exist, a folder, a file that cannot be read and a file
// the reader refuses (above its size limit) answer 3 with a message; nothing
// is imported and no undo record is opened. A file without any record (empty,
// or text that is no EDF) imports nothing, says so and opens no undo record
// either. Records that fail their checks
// are refused; when any are, a message gives how many objects were created
// and how many records were refused. The undo record is closed on every
// path, also when an exception leaves the build.
//
// With a progress window maker (the command gives the user interface's),
// the build shows its progress, reading and then creating, in one window
// whose Cancel stops it at any point: nothing of the file is kept then, the
// document, its undo and redo steps and its modified flag stay as they were
// before, and a message says so.
#pragma once

#include <functional>
#include <memory>

#include "features/edf/HevKrEDFEntity.h"
#include "framework/HevKrCallback.h"
#include "model/features/HevKrBuildOperator.h"

class HevKrParFactory;

class RynImportEDFOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(RynImportEDFOperator, HevKrBuildOperator)

public:
    RynImportEDFOperator();
    ~RynImportEDFOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // 0 when the file was read (whatever it held), 3 when it could not be.
    int Execute(int mode) override;
    bool HasRequiredInputs() override { return true; }
    HevKrWString GetFeatureType() const override;
    bool SkipsLocalUndo() override { return true; }

    // The counts of the last build.
    const HevKrEDFCreateCounts& GetLastCounts() const { return m_counts; }

    using ProgressWindowMaker = std::function<std::unique_ptr<HevKrProgressCallbackInterface>()>;
    // Made once per build (none: the build runs without progress).
    void SetProgressWindowMaker(ProgressWindowMaker maker) { m_progressMaker = std::move(maker); }

    static void AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list);

private:
    HevKrEDFCreateCounts m_counts;
    ProgressWindowMaker m_progressMaker;
};
