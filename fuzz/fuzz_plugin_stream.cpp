// Fuzz target: the reader of the plug-in data block. Any bytes are read into
// emptied managers (features, analyses, construction planes, display lists,
// views) without a crash, a leak or an allocation beyond the input; what was
// read is written, read back without a single report, and written again to
// the same bytes.
//
// Built with ZH_PLUGIN_STREAM_SEEDS, the same source is a program that writes
// the seed corpus (blocks written from small models) into the folder given.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrDocumentIO.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrView.h"
#include "model/document/HevKrViewManager.h"
#include "model/document/tests/PlugInStreamFeatures.h"
#include "model/features/HevKrAnalysisDefinition.h"
#include "model/features/HevKrDisplayListManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/archive/zh_archive_chunks.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"

namespace {

using PlugInStreamTest::StreamAnalysisCreator;
using PlugInStreamTest::StreamCreator;

// Aborting, rather than returning an error, is what makes libFuzzer report the input and keep it.
// The seed program uses this check too, through WriteOut.
void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// Process-wide surroundings for the managers: a document and the two creators they are given.
struct Setup {
    Setup() {
        // Gives stdout a full buffer of 65536 bytes. setvbuf has to come before anything is
        // printed to the stream, so it stands first.
        std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
        zh::App::NewDocument();
        features = HevKrMakeRef<StreamCreator>();
        analyses = HevKrMakeRef<StreamAnalysisCreator>();
        HevKrFeatureManager::Instance().SetFeatureCreator(features);
        HevKrAnalysisManager::Instance().SetAnalysisCreator(analyses);
    }
    // Held here as well as handed to the managers, because ResetManagers has to reach the made
    // lists of both creators.
    HevKrRefPtr<StreamCreator> features;
    HevKrRefPtr<StreamAnalysisCreator> analyses;
};

// The local static is built on the first call only, so every input of a run shares one document
// and one pair of creators.
Setup& TheSetup() {
    static Setup setup;
    return setup;
}

// The managers outlive a single input, so whatever is not emptied here would be written out
// together with the next block. The creators' lists of made objects are cleared in the same step.
void ResetManagers() {
    PlugInStreamTest::ResetStoredManagers();
    TheSetup().features->made.clear();
    TheSetup().analyses->made.clear();
}

// Adds what the block holds to the managers as they stand, so callers reset first. A caller that
// does not want the number of reports passes null.
[[maybe_unused]] bool ReadInto(const std::uint8_t* data, std::size_t size, std::size_t* reports) {
    zh::MemoryArchive archive = zh::MemoryArchive::View(data, size);
    HevKrArchiveReader adapter(RhinoApp().ActiveDoc(), archive);
    HevKrDocumentReader reader(adapter);
    const bool ok = reader.Read();
    if (reports != nullptr) {
        *reports = reader.GetReports().size();
    }
    return ok;
}

// Takes no model as argument: the block is whatever the managers hold at the time of the call. A
// failed write aborts, so a returned buffer comes from a write that reported success.
std::vector<std::uint8_t> WriteOut() {
    zh::MemoryArchive archive;
    HevKrArchiveWriter adapter(RhinoApp().ActiveDoc(), archive);
    HevKrDocumentWriter writer(adapter);
    Require(writer.Write(), "what was read is written");
    return archive.Buffer();
}

}  // namespace

#ifndef ZH_PLUGIN_STREAM_SEEDS

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TheSetup();
    ResetManagers();
    // The answer is dropped on purpose, since arbitrary bytes may well be refused. Whatever
    // reached the managers before that must still be writable.
    ReadInto(data, size, nullptr);
    const std::vector<std::uint8_t> first = WriteOut();
    // Without this the second read would come on top of the first one's content, and the
    // comparison below would prove nothing.
    ResetManagers();
    std::size_t reports = 0;
    Require(ReadInto(first.data(), first.size(), &reports), "a written block reads");
    Require(reports == 0, "a written block reads without a report");
    // The comparison is with the first written block, not with the fuzzer's input, which may be
    // damaged and need not match what the writer produces.
    Require(WriteOut() == first, "writing again gives the same bytes");
    ResetManagers();
    return 0;
}

#else

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    TheSetup();
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    // Saves the managers' present content, so the place of each call among the edits decides what
    // its seed holds. The folder must exist already, as ofstream creates none.
    auto save = [&](const char* name) {
        const std::vector<std::uint8_t> bytes = WriteOut();
        std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    ResetManagers();
    save("empty");
    // Features of every stored category over an object, an analysis, a
    // display list and a view.
    const CRhinoObject* line = doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    for (int i = 1; i <= 3; ++i) {
        auto op = HevKrMakeRef<PlugInStreamTest::StreamOperator>();
        op->input->SetSingleFeatureInfo(HevKrFeatureInfo::FromObject(line).Get());
        op->Sections()->AddElement(-1, -1, false);
        auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
        definition->Init(op, nullptr, HevKrWString(u"Feature"), HevKrWString(u"Stream"));
        HevKrFeatureManager::Instance().AddFeature(definition.Get());
        // Status 2 goes to the second feature alone; the first and third get 0, so the model seed
        // holds both values.
        definition->SetStatus(i == 2 ? 2 : 0);
        if (i == 1) {
            save("one_feature");
        }
    }
    HevKrAnalysisManager::Instance().CreateAnalysis(HevKrWString(u"Section.1"), HevKrWString(u"Section"));
    HevKrDisplayListManager::GetInstance().NewList(HevKrWString(u"List"));
    HevKrViewManager::GetInstance().NewView(HevKrWString(u"View"));
    save("model");
    ResetManagers();
    // A feature whose input holds two typed positions and a picked object.
    {
        auto op = HevKrMakeRef<PlugInStreamTest::StreamOperator>();
        // Starts from an empty list, so that the input ends with just the three accesses added
        // below.
        op->input->RemoveAllBRepAccesses();
        const Krx3DPoint points[] = {Krx3DPoint(1, 2, 3), Krx3DPoint(-4, 5, 0.5)};
        for (int i = 0; i < 2; ++i) {
            auto position = HevKrMakeRef<HevKrBRepAccess>();
            // The first point gets the flags false, false and the index -1, the second false, true
            // and 0.
            position->SetPickPoint(points[i], false, i == 1, i - 1);
            op->input->AddBRepAccess(position.Get());
        }
        auto picked = HevKrMakeRef<HevKrBRepAccess>();
        // The line belongs to the document, not to the managers just reset, so it can be picked
        // again here.
        picked->SetFeatureInfo(HevKrFeatureInfo::FromObject(line).Get());
        picked->SetPickPoint(Krx3DPoint(0.5, 0, 0), true, false, -1);
        op->input->AddBRepAccess(picked.Get());
        auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
        definition->Init(op, nullptr, HevKrWString(u"Feature"), HevKrWString(u"Stream"));
        HevKrFeatureManager::Instance().AddFeature(definition.Get());
        save("positions");
    }
    ResetManagers();
    return 0;
}

#endif
