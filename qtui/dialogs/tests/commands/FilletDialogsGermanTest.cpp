// The German texts of the edge fillet and fillet curve dialogs in the
// shipped catalogue: every text a dialog asks for in its own context while
// it is built under the German host language (captions, tool tips, tab
// titles and combo items) has its translation, and a caption shows it.
// Without the catalogue the English source texts show (the other tests of
// these dialogs run so).
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QTabWidget>

#include <memory>
#include <set>
#include <string>

#include "interaction/tools/HevKrUiDlgFactory.h"
#include "qtui/dialogs/CmdDlgEdgeFillet.h"
#include "qtui/dialogs/CmdDlgFilletCurve.h"
#include "qtui/dialogs/ZorUiDialog.h"
#include "qtui/dialogs/tests/commands/QtGermanCatalogueSupport.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

class FilletDialogsGermanTest : public ::testing::TestWithParam<const char*> {
protected:
    QtGermanCatalogue::GermanHost m_host;
};

TEST_P(FilletDialogsGermanTest, EveryTextOfTheDialogIsTranslatedAndShown)
{
    const std::string dialog = GetParam();
    ASSERT_TRUE(m_host.RecordCatalogue());
    // Built on no group: every name is missing (and reported to nobody),
    // every text is still asked for.
    const HevKrUiDlgDescription description;
    std::unique_ptr<ZorUiQt::UiDialog> qt;
    if (dialog == "CmdDlgEdgeFillet")
        qt = std::make_unique<CmdDlgEdgeFillet>(&description, nullptr, nullptr);
    else
        qt = std::make_unique<CmdDlgFilletCurve>(&description, nullptr, nullptr);
    const std::set<std::string> asked = m_host.recorder->AskedIn(dialog);
    EXPECT_GE(asked.size(), 8u) << "the dialog asks for its texts in its own context";
    for (const std::string& source : asked)
        EXPECT_FALSE(m_host.catalogue.translate(dialog.c_str(), source.c_str()).isEmpty())
            << dialog << ": \"" << source << "\" has no German text";
    // A caption of each, and the combo items.
    if (dialog == "CmdDlgEdgeFillet") {
        EXPECT_EQ(qt->findChild<QTabWidget*>("tabWidget")->tabText(2), QString::fromUtf8("Erweitert"));
        EXPECT_EQ(qt->findChild<QGroupBox*>("groupBoxTolerances")->title(), QString::fromUtf8("Toleranzen"));
        EXPECT_EQ(qt->findChild<ZorUiQt::ZorComboBoxInt*>("comboBoxRipCollMode")->itemText(0),
                  QString::fromUtf8("Beide G0"));
    } else {
        EXPECT_EQ(qt->findChild<QWidget*>("toolButtonTrim1")->toolTip(), QString::fromUtf8("Kurve 1 trimmen"));
    }
}

INSTANTIATE_TEST_SUITE_P(EdgeFilletAndFilletCurve, FilletDialogsGermanTest,
                         ::testing::Values("CmdDlgEdgeFillet", "CmdDlgFilletCurve"));

}  // namespace
