// The German texts of the analysis dialogs in the shipped catalogue: every
// text each dialog asks for while it is built under the German host
// language, its own and those of the widget kit it shows, has a German
// translation there (the texts are recorded as the dialogs ask for them, so
// a text added to a dialog without its translation fails), and a caption
// shows it.
#include <gtest/gtest.h>

#include <QGroupBox>

#include <functional>
#include <utility>
#include <vector>

#include "interaction/tools/HevKrUiDlgFactory.h"
#include "qtui/dialogs/CmdDlgConnectChecker.h"
#include "qtui/dialogs/CmdDlgCurvature.h"
#include "qtui/dialogs/CmdDlgDeviation.h"
#include "qtui/dialogs/CmdDlgDistance.h"
#include "qtui/dialogs/CmdDlgDynSection.h"
#include "qtui/dialogs/CmdDlgExplorer.h"
#include "qtui/dialogs/CmdDlgHighlightsLite.h"
#include "qtui/dialogs/CmdDlgInflections.h"
#include "qtui/dialogs/CmdDlgReflections.h"
#include "qtui/dialogs/CmdDlgSection.h"
#include "qtui/dialogs/CmdDlgSplitlines.h"
#include "qtui/dialogs/CmdDlgTopology.h"
#include "qtui/dialogs/tests/commands/QtGermanCatalogueSupport.h"

namespace {

class ShippedGermanAnalysisDialogsTest : public ::testing::Test {
protected:
    QtGermanCatalogue::GermanHost m_host;
};

TEST_F(ShippedGermanAnalysisDialogsTest, EveryTextOfEveryAnalysisDialogIsTranslated)
{
    ASSERT_TRUE(m_host.RecordCatalogue());
    const HevKrUiDlgDescription description;
    const std::vector<std::pair<const char*, std::function<void()>>> dialogs = {
        {"CmdDlgSection", [&] { CmdDlgSection qt(&description, nullptr, nullptr); }},
        {"CmdDlgDynSection", [&] { CmdDlgDynSection qt(&description, nullptr, nullptr); }},
        {"CmdDlgDeviation", [&] { CmdDlgDeviation qt(&description, nullptr, nullptr); }},
        {"CmdDlgCurvature", [&] { CmdDlgCurvature qt(&description, nullptr, nullptr); }},
        {"CmdDlgConnectChecker", [&] { CmdDlgConnectChecker qt(&description, nullptr, nullptr); }},
        {"CmdDlgTopology", [&] { CmdDlgTopology qt(&description, nullptr, nullptr); }},
        {"CmdDlgSplitlines", [&] { CmdDlgSplitlines qt(&description, nullptr, nullptr); }},
        {"CmdDlgInflections", [&] { CmdDlgInflections qt(&description, nullptr, nullptr); }},
        {"CmdDlgReflections", [&] { CmdDlgReflections qt(&description, nullptr, nullptr); }},
        {"CmdDlgDistance", [&] { CmdDlgDistance qt(&description, nullptr, nullptr); }},
        {"CmdDlgHighlightsLite", [&] { CmdDlgHighlightsLite qt(&description, nullptr, nullptr); }},
        {"CmdDlgExplorer", [&] { CmdDlgExplorer qt(&description, nullptr, nullptr); }},
    };
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog.first);
        m_host.recorder->asked.clear();
        dialog.second();
        // Qt's own classes (the colour dialog, the platform theme) are left
        // to Qt's catalogues.
        QtGermanCatalogue::ExpectAskedTextsTranslated(m_host, dialog.first);
    }
}

TEST_F(ShippedGermanAnalysisDialogsTest, UnderAGermanHostTheCurvatureDialogShowsGermanCaptions)
{
    ASSERT_TRUE(m_host.RecordCatalogue());
    const HevKrUiDlgDescription description;
    CmdDlgCurvature qt(&description, nullptr, nullptr);
    auto* input = qt.findChild<QGroupBox*>("groupBoxOptions");
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->title(), QString::fromUtf8("Eingabe"));
}

}  // namespace
