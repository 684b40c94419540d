// The labels of the control-point modelling dialog's smoothing tools as the
// Top view draws them: with "DisplaySmoothTools" 1, 2 or 3 every tool shows
// the message text of its label key ("SmoothTool", "UntrimTool",
// "ConvertTool") from the command's message table, in English and German,
// never the key itself nor the drawable's placeholder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/services/HevKrUIHostServices.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/commands/tests/DialogTestSupport.h"
#include "interaction/dialogs/tests/ModelingDialogTestSupport.h"
#include "interaction/controllers/RynUIModelingCmdCtrl.h"
#include "interaction/dialogs/RynModelingCmdCmd.h"
#include "interaction/dialogs/RynModelingCmdDlg.h"
#include "interaction/tools/HevKrUIArray.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrMessageFile.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

namespace {

// A bicubic clamped patch over [x0, x0 + 60] x [10, 50], inner points raised.
ON_NurbsSurface LabelPatch(double x0) {
    ON_NurbsSurface nurbs(3, false, 4, 4, 4, 4);
    nurbs.MakeClampedUniformKnotVector(0, 1.0);
    nurbs.MakeClampedUniformKnotVector(1, 1.0);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const bool inner = i > 0 && j > 0 && i < 3 && j < 3;
            nurbs.SetCV(i, j, ON_3dPoint(x0 + 20.0 * i, 10.0 + 40.0 * j / 3.0, inner ? 5.0 : 0.0));
        }
    }
    return nurbs;
}

class ModelingSmoothingLabels : public ModelingDialogTest::TopViewFixture {
protected:
    // The command started in that language, both faces picked into it.
    // Fatal failures (callers wrap the call in ASSERT_NO_FATAL_FAILURE).
    void StartOnFaces(const char* language, const CRhinoObject* const (&faces)[2],
                      ModelingDialogTest::Started& started) {
        SetNlsFolder(ModelingDialogTest::Messages(language));
        ASSERT_NO_FATAL_FAILURE(ModelingDialogTest::Start(started));
        ASSERT_NO_FATAL_FAILURE(ModelingDialogTest::Pick(*started.control, {faces[0], faces[1]}));
    }
    // How often each string was drawn in one frame of the Top view.
    std::map<std::string, int> DrawnTexts() const {
        CRhinoDisplayPipeline pipeline(m_view->ActiveViewport());
        zh::DrawViewFrame(*m_view, pipeline);
        std::map<std::string, int> texts;
        for (const zh::DrawCall& call : zh::DrawCalls(pipeline)) {
            if (call.channel != CRhinoDisplayConduit::SC_DRAWFOREGROUND) {
                continue;
            }
            if ((call.kind == zh::DrawCall::string || call.kind == zh::DrawCall::dot) && !call.points.empty()) {
                ++texts[ToUtf8StdString(HevKrWString(static_cast<const char16_t*>(call.text)))];
            }
        }
        return texts;
    }
};

}  // namespace

TEST_F(ModelingSmoothingLabels, EverySmoothingToolShowsTheMessageTextOfItsLabel) {
    const CRhinoObject* faces[2] = {AddFace(LabelPatch(20.0)), AddFace(LabelPatch(100.0))};
    // A session speaks one language: the command runs once in each.
    for (const char* language : {"english", "german"}) {
        SCOPED_TRACE(language);
        ModelingDialogTest::Started started;
        ASSERT_NO_FATAL_FAILURE(StartOnFaces(language, faces, started));
        RynModelingCmdDlg* dialog = started.dialog;
        HevKrRefPtr<HevKrParUI> group(started.control->GetParameterList().Get());
        auto* smoothing = dynamic_cast<HevKrUIArray*>(dialog->GetCell(RynModelingCmdDlg::SmoothingArray));
        ASSERT_NE(smoothing, nullptr);
        // Before the smoothing mode no tool shows.
        EXPECT_EQ(smoothing->GetItemCount(), 0);

        const struct {
            int display;
            const char* key;
        } modes[] = {{1, "SmoothTool"}, {2, "UntrimTool"}, {3, "ConvertTool"}};
        for (const auto& mode : modes) {
            SCOPED_TRACE(mode.key);
            group->SetInt(HevKrWString(u"DisplaySmoothTools"), mode.display);
            group->PostUIChange(group->FindParameter(HevKrWString(u"DisplaySmoothTools")).Get(), 0, 0, 0, false);
            ASSERT_EQ(smoothing->GetItemCount(), 2);
            HevKrWString text;
            ASSERT_TRUE(GetNlsText("ZorModelingCmdDlgWnd", mode.key, text)) << "no text for the label";
            const std::string shown = ToUtf8StdString(text);
            EXPECT_NE(shown, mode.key);
            const std::map<std::string, int> drawn = DrawnTexts();
            const auto it = drawn.find(shown);
            EXPECT_EQ(it != drawn.end() ? it->second : 0, 2) << "each tool shows \"" << shown << "\"";
            EXPECT_EQ(drawn.count(mode.key), 0u) << "a tool shows its key";
            EXPECT_EQ(drawn.count("Text"), 0u) << "a tool shows the drawable's placeholder";
        }
        ModelingDialogTest::EndModeling();
    }
}

// The split and trim modes: the action tool of each surface shows "Split"
// or "Trim" (its message text) in the session's language, also when the
// designer goes from one mode straight to the other (the dialog's Split and
// Trim buttons are one choice): the tools of the old mode go, those of the
// new one show.
TEST_F(ModelingSmoothingLabels, TheSplitAndTrimToolsShowTheirMessageTexts) {
    const CRhinoObject* faces[2] = {AddFace(LabelPatch(20.0)), AddFace(LabelPatch(100.0))};
    for (const char* language : {"english", "german"}) {
        SCOPED_TRACE(language);
        ModelingDialogTest::Started started;
        ASSERT_NO_FATAL_FAILURE(StartOnFaces(language, faces, started));
        HevKrRefPtr<HevKrParUI> group(started.control->GetParameterList().Get());
        const struct {
            int toggle;
            const char* key;
            const char* other;
        } modes[] = {{1, "SplitActionTool", "TrimActionTool"},
                     {2, "TrimActionTool", "SplitActionTool"},
                     {1, "SplitActionTool", "TrimActionTool"}};
        for (const auto& mode : modes) {
            SCOPED_TRACE(mode.key);
            group->SetInt(HevKrWString(u"SplitToggle"), mode.toggle);
            group->PostUIChange(group->FindParameter(HevKrWString(u"SplitToggle")).Get(), 0, 0, 0, false);
            HevKrWString text, other;
            ASSERT_TRUE(GetNlsText("ZorModelingCmdDlgWnd", mode.key, text));
            ASSERT_TRUE(GetNlsText("ZorModelingCmdDlgWnd", mode.other, other));
            const std::map<std::string, int> drawn = DrawnTexts();
            const auto it = drawn.find(ToUtf8StdString(text));
            EXPECT_EQ(it != drawn.end() ? it->second : 0, 2) << ToUtf8StdString(text);
            EXPECT_EQ(drawn.count(ToUtf8StdString(other)), 0u) << "the other mode's tool shows";
            EXPECT_EQ(drawn.count(mode.key), 0u) << "a tool shows its key";
            EXPECT_EQ(drawn.count("Text"), 0u) << "a tool shows the drawable's placeholder";
        }
        ModelingDialogTest::EndModeling();
    }
}
