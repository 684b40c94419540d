// The display-lists and named-views commands started through the starter
// with a recording dialog factory: a fresh operator on every start, the
// title from "Command", the dialog asked for with Close only, the controller
// over the operator's list, and an end that stores no analysis, cancelled
// or not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "features/other/RynDisplayListsOperator.h"
#include "features/other/RynViewsOperator.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/controllers/RynUIDisplayListsCtrl.h"
#include "interaction/controllers/RynUIViewsCtrl.h"
#include "interaction/dialogs/RynCommandTables.h"
#include "interaction/dialogs/RynDisplayListsCmd.h"
#include "interaction/dialogs/RynViewsCmd.h"
#include "interaction/dialogs/tests/RecordedCommandFixture.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrMessageFile.h"
#include "model/parameters/HevKrParUI.h"

namespace {

class ManagerCommandTest : public RecordedCommandTest::AnalysisFixture {
protected:
    void SetUp() override { SetUpRecording({"CmdDlgDisplayLists", "CmdDlgViews"}); }
};

TEST_F(ManagerCommandTest, BothManagersMakeAFreshOperatorTheirDialogAndController) {
    struct Expected {
        const char* what;
        std::function<HevKrRefPtr<HevKrAnalysisCommand>()> start;
        std::function<bool(HevKrBuildOperator*)> isOperator;
        std::function<bool(HevKrUIControl*)> isController;
        const char* qtName;
        const char* icon;
        const char* table;
        const char16_t* group;
        const char* commandClass;
    };
    const Expected cases[] = {
        {"display lists",
         [&] { return HevKrRefPtr<HevKrAnalysisCommand>(StartCommand<RynDisplayListsCmd>(u"DisplayLists").Get()); },
         [](HevKrBuildOperator* op) { return HevKrIsA<RynDisplayListsOperator>(op); },
         [](HevKrUIControl* c) { return dynamic_cast<RynUIDisplayListsCtrl*>(c) != nullptr; }, "CmdDlgDisplayLists",
         ":/icons/commands/DisplayLists.svg", "ZorDisplayListsDlgWnd", u"RynDisplayLists", "RynDisplayListsCmd"},
        {"named views", [&] { return HevKrRefPtr<HevKrAnalysisCommand>(StartCommand<RynViewsCmd>(u"Views").Get()); },
         [](HevKrBuildOperator* op) { return HevKrIsA<RynViewsOperator>(op); },
         [](HevKrUIControl* c) { return dynamic_cast<RynUIViewsCtrl*>(c) != nullptr; }, "CmdDlgViews",
         ":/icons/commands/Views.svg", "ZorViewsDlgWnd", u"RynViews", "RynViewsCmd"},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.what);
        EXPECT_TRUE(RynIsCommandClassAvailable(e.commandClass));
        // Held, so that a new operator cannot take the old one's place.
        HevKrRefPtr<HevKrBuildOperator> previous;
        for (int run = 0; run < 2; ++run) {
            m_factory->requests.clear();
            HevKrRefPtr<HevKrAnalysisCommand> command = e.start();
            ASSERT_TRUE(command);
            EXPECT_TRUE(command->IsAnalysisCommand());
            ASSERT_TRUE(e.isOperator(command->GetBuildOperator()));
            EXPECT_NE(command->GetBuildOperator(), previous.Get()) << "every start makes a new operator";
            previous = HevKrRefPtr<HevKrBuildOperator>(command->GetBuildOperator());
            HevKrWString title;
            EXPECT_TRUE(GetNlsText(e.table, "Command", title));
            EXPECT_GT(title.GetLength(), 0);
            EXPECT_EQ(command->GetTitle(), title);
            ASSERT_EQ(m_factory->requests.size(), 1u);
            const DialogTest::DialogRequest& request = m_factory->requests[0];
            EXPECT_EQ(request.qtName, e.qtName);
            EXPECT_EQ(request.iconPath, e.icon);
            EXPECT_EQ(request.messageTable, e.table);
            EXPECT_EQ(request.buttons, 0x10) << "Close only";
            auto* dialog = dynamic_cast<HevKrUIDialogModel*>(command->GetDialog());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->GetGroup()->GetName(), HevKrWString(e.group));
            EXPECT_TRUE(e.isController(dialog->GetController()));
            // The controller works on the operator's own list.
            EXPECT_EQ(dialog->GetController()->GetBuildOperator(), command->GetBuildOperator());
            command->End(run == 0);
            zh::App::RunIdle();
            EXPECT_EQ(HevKrAnalysisManager::Instance().GetAnalysisCount(), 0) << "a manager stores no analysis";
        }
    }
}

}  // namespace
