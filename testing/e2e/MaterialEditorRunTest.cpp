// The material editor played headless on the demo model post-on-floor.zh3dm
// as a designer uses it: a material row chosen, "AssignMaterial" pressed,
// the post picked and the pick ended, the dialog closed. The post then has
// the chosen material of its own, as one undo step that Undo takes back and
// Redo brings again. A child process (the plug-in loads once per process).
#include <gtest/gtest.h>

#include <unistd.h>

#include <QProcess>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorQtServices.h"
#include "host/plugin/ZorToolCommands.h"
#include "model/document/HevKrMaterialManager.h"
#include "model/document/HevKrMessageFile.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/rhinoSdkPlugIn.h"
#include "testing/e2e/E2eRun.h"

namespace {

namespace fs = std::filesystem;

// Installs the Qt services and the tool commands before handing over to the base class, so both
// are in place when ZorPlugIn's own loading runs. AssignChild's macro starts one of the tool
// commands, the material editor.
class MaterialPlugIn : public ZorPlugIn {
public:
    int OnLoadPlugIn() override
    {
        ZorInstallQtServices();
        ZorInstallToolCommands();
        return ZorPlugIn::OnLoadPlugIn();
    }
};

// The first object in table order whose name matches exactly, or null when there is none. The
// table's loop can meet deleted objects, so these are passed over.
const CRhinoObject* Named(const CRhinoDoc& doc, const char* name)
{
    for (const CRhinoObject* o : doc.ObjectTable())
        if (!o->IsDeleted() && o->Attributes().Name().ToUtf8() == name) return o;
    return nullptr;
}

// Failed checks are gathered in the report and the run goes on; only a missing document or post
// ends it early, because the lines after them dereference both.
[[noreturn]] void AssignChild()
{
    orvane_e2e::E2eReport report;
    MaterialPlugIn plugIn;
    // The process id in the name keeps runs going on at the same time out of each other's folder;
    // what an earlier process with the same id left there is removed first.
    const fs::path work = fs::temp_directory_path() / ("orvane-material-run-" + std::to_string(::getpid()));
    fs::remove_all(work);
    orvane_e2e::E2eRemoveAtFinish(work);
    fs::create_directories(work / "appdata");
    orvane_e2e::E2eKeepSettingsIn(work);
    fs::current_path(work);
    const fs::path model = work / "post-on-floor.zh3dm";
    QProcess writer;
    writer.start(ORVANE_WRITE_DEMO, {"--post-on-floor", QString::fromStdString(model.string())});
    report.Check(writer.waitForFinished(60000) && writer.exitCode() == 0, "the model writer failed");
    const zh::LoadedPlugIn& loaded = zh::LoadPlugIn(plugIn);
    report.Check(loaded.loaded, "the plug-in did not load: " + loaded.error);
    SetNlsFolder(HevKrWString((fs::path(ORVANE_E2E_RESOURCES) / "NlsFiles" / "english").u16string().c_str()));
    CRhinoDoc* doc = zh::App::OpenDocumentFile(model.u16string(), nullptr);
    report.Check(doc != nullptr, "the demo model did not open");
    if (doc == nullptr) orvane_e2e::E2eFinish(report);
    const CRhinoObject* post = Named(*doc, "Post");
    report.Check(post != nullptr, "the demo model has no post");
    if (post == nullptr) orvane_e2e::E2eFinish(report);
    // The post is followed by its id from here on: live() searches the active document's table
    // afresh after each macro instead of trusting the pointer found before it.
    const ON_UUID id = post->ModelObjectId();
    const auto live = [&] {
        for (const CRhinoObject* o : RhinoApp().ActiveDoc()->ObjectTable())
            if (!o->IsDeleted() && o->ModelObjectId() == id) return o;
        // The cast gives both returns of the lambda the same type; a bare nullptr would not
        // compile beside the loop's pointer.
        return static_cast<const CRhinoObject*>(nullptr);
    };
    const ON::object_material_source sourceBefore = post->Attributes().MaterialSource();
    const int indexBefore = post->Attributes().m_material_index;
    const int steps = doc->UndoRecordCount();

    orvane_e2e::E2ePlay("!ZorMaterialEditor\nset ExplicitObject=5\nset AssignMaterial=1\npick Post\nenter\n"
                        "dialog Close\n",
                        "material.zhm", nullptr);
    HevKrMaterialManagerImpl& impl = HevKrMaterialManager::Instance().GetImpl();
    report.Check(impl.GetCount() > 5, "the document lists " + std::to_string(impl.GetCount()) + " materials");
    // Row 5 counts from zero, so the list needs at least six entries. With five, nothing is read
    // past the end and chosen becomes -2, which differs from the -3 reported for a missing post
    // and from the index -1 of an object without a material.
    const int chosen = impl.GetCount() > 5 ? impl.GetList()[5] : -2;
    const CRhinoObject* after = live();
    // The index alone is not enough: an object draws with its own material only when its source is
    // the object, not its layer or parent.
    report.Check(after != nullptr && after->Attributes().MaterialSource() == ON::material_from_object &&
                     after->Attributes().m_material_index == chosen,
                 "the post does not have the chosen material: index " +
                     std::to_string(after ? after->Attributes().m_material_index : -3) + ", not " +
                     std::to_string(chosen));
    report.Check(doc->UndoRecordCount() == steps + 1,
                 "the assignment left " + std::to_string(doc->UndoRecordCount() - steps) + " undo steps");
    report.Check(doc->UndoRecordName() == ON_wString(u"Assign Material"), "the undo step is not \"Assign Material\"");
    orvane_e2e::E2ePlay("!_Undo\n", "material.zhm", nullptr);
    after = live();
    // Source and index are both compared, since the assignment can change either.
    report.Check(after != nullptr && after->Attributes().MaterialSource() == sourceBefore &&
                     after->Attributes().m_material_index == indexBefore,
                 "the undo did not give the post its material back");
    orvane_e2e::E2ePlay("!_Redo\n", "material.zhm", nullptr);
    after = live();
    report.Check(after != nullptr && after->Attributes().m_material_index == chosen, "the redo lost the material");
    orvane_e2e::E2eFinish(report);
}

TEST(MaterialEditorRun, APickedPostGetsTheChosenMaterialAsOneUndoStep)
{
    // The empty pattern accepts whatever the child prints; only its exit code decides.
    EXPECT_EXIT(AssignChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
