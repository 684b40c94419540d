// The point, intersection-point, plane and boundary dialogs under the
// German catalogue the build compiles: captions, combo items and the
// propagation switch's actions come out German, each in its dialog's own
// context. The translator is removed again, so the other tests keep the
// English source texts (which is also what a missing catalogue shows).
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QTranslator>

#include "interaction/tools/HevKrUiDlgFactory.h"
#include "qtui/dialogs/CmdDlgBoundary.h"
#include "qtui/dialogs/CmdDlgIntersectionPoint.h"
#include "qtui/dialogs/CmdDlgPlaneCreation.h"
#include "qtui/dialogs/CmdDlgPointCreation.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

class PointPlaneGermanTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QtDialogCommandTest::QtApp();
        // Made without a group, every name is missing: not what this test
        // looks at.
        m_previous = ZorUiQt::setCmdDlgMissingParameterReporter([](const QString&, const QString&, const QString&) {});
    }
    void TearDown() override
    {
        QCoreApplication::removeTranslator(&m_german);
        ZorUiQt::setCmdDlgMissingParameterReporter(m_previous);
    }
    bool InstallGerman()
    {
        return m_german.load(QStringLiteral(QTUI_DIALOGS_PLUGIN_FOLDER "/translations/orvane_de.qm")) &&
               QCoreApplication::installTranslator(&m_german);
    }
    template <class W>
    static W* Child(const QWidget& qt, const char* name)
    {
        return qt.findChild<W*>(QString::fromLatin1(name));
    }

    QTranslator m_german;
    ZorUiQt::CmdDlgMissingParameterReporter m_previous;
};

TEST_F(PointPlaneGermanTextsTest, TheDialogsShowTheirGermanTexts)
{
    ASSERT_TRUE(InstallGerman());
    HevKrUiDlgDescription description;
    {
        CmdDlgPointCreation qt(&description, nullptr, nullptr);
        EXPECT_EQ(Child<ZorUiQt::ZorLabel>(qt, "label")->text(), "Eingabe");
        EXPECT_EQ(Child<ZorUiQt::ZorCheckButton>(qt, "checkButtonDistance")->text(), "Abstand");
        auto* type = Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxType");
        ASSERT_NE(type, nullptr);
        ASSERT_EQ(type->count(), 5);
        EXPECT_EQ(type->itemText(3), "Mittelpunkt");
    }
    {
        CmdDlgIntersectionPoint qt(&description, nullptr, nullptr);
        EXPECT_EQ(Child<ZorUiQt::ZorCheckButton>(qt, "checkButtonMinDistance")->text(), "Min. Abstand");
        auto* kind = Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxMinDistance");
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->itemText(0), "Kurve");
        EXPECT_EQ(kind->itemText(1), "Referenz");
    }
    {
        CmdDlgPlaneCreation qt(&description, nullptr, nullptr);
        EXPECT_EQ(Child<ZorUiQt::ZorCheckButton>(qt, "checkButtonViewNormal")->text(), "Ansichtsnormale");
    }
    {
        CmdDlgBoundary qt(&description, nullptr, nullptr);
        EXPECT_EQ(Child<QGroupBox>(qt, "groupBox")->title(), "Toleranzen");
        EXPECT_EQ(Child<ZorUiQt::ZorLabel>(qt, "label_2")->text(), "Spalt");
        auto* propagation = Child<ZorUiQt::ZorSwitchButton>(qt, "switchButtonPropagation");
        ASSERT_NE(propagation, nullptr);
        ASSERT_EQ(propagation->switchActions().size(), 3u);
        EXPECT_EQ(propagation->switchActions()[0]->text(), "Fortsetzung aus");
        EXPECT_EQ(propagation->switchActions()[2]->text(), "Fortsetzung G1");
    }
}

}  // namespace
