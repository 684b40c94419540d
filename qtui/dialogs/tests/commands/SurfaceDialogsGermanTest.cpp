// The surface offset, extrapolation and conversion dialogs under a German
// host: every text they ask for in their own context has a German text in
// the catalogue the plug-in ships, and their captions and items show it.
// Without a catalogue the English source texts show (the form tests).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>

#include <functional>
#include <utility>
#include <vector>

#include "interaction/tools/HevKrUiDlgFactory.h"
#include "qtui/dialogs/CmdDlgConvert.h"
#include "qtui/dialogs/CmdDlgExtrapolation.h"
#include "qtui/dialogs/CmdDlgOffset.h"
#include "qtui/dialogs/tests/commands/QtGermanCatalogueSupport.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

class SurfaceDialogsGermanTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_host.RecordCatalogue()); }

    QtGermanCatalogue::GermanHost m_host;
    const HevKrUiDlgDescription m_description;
};

TEST_F(SurfaceDialogsGermanTest, EveryTextOfTheThreeDialogsIsTranslated)
{
    const std::vector<std::pair<const char*, std::function<void()>>> dialogs = {
        {"CmdDlgOffset", [&] { CmdDlgOffset qt(&m_description, nullptr, nullptr); }},
        {"CmdDlgExtrapolation", [&] { CmdDlgExtrapolation qt(&m_description, nullptr, nullptr); }},
        {"CmdDlgConvert", [&] { CmdDlgConvert qt(&m_description, nullptr, nullptr); }},
    };
    for (const auto& [name, make] : dialogs) {
        SCOPED_TRACE(name);
        m_host.recorder->asked.clear();
        make();
        QtGermanCatalogue::ExpectAskedTextsTranslated(m_host, name);
    }
}

TEST_F(SurfaceDialogsGermanTest, TheCaptionsAndItemsShowInGerman)
{
    CmdDlgOffset offset(&m_description, nullptr, nullptr);
    EXPECT_EQ(offset.findChild<QLabel*>("label")->text(), QString::fromUtf8("Fläche"));
    EXPECT_EQ(offset.findChild<ZorUiQt::ZorToleranceFrame*>("resultFrame")->boxTitle(),
              QString::fromUtf8("Min./Max. Abstand"));
    CmdDlgExtrapolation extrapolation(&m_description, nullptr, nullptr);
    auto* type = extrapolation.findChild<ZorUiQt::ZorComboBoxInt*>("comboBoxIntType");
    ASSERT_EQ(type->count(), 2);
    EXPECT_EQ(type->itemText(1), QString::fromUtf8("Exakt"));
    EXPECT_EQ(type->itemData(1).toInt(), 1);
    CmdDlgConvert convert(&m_description, nullptr, nullptr);
    EXPECT_EQ(convert.findChild<QAbstractButton*>("radioButtonOrder")->text(), QString::fromUtf8("Ordnung"));
    EXPECT_EQ(convert.findChild<QWidget*>("doubleSpinBoxTolerance")->toolTip(), QString::fromUtf8("Ende"));
}

}  // namespace
