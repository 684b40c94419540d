// The Qt material editor dialog over its real command and controller on the
// stand-in document, made by the full Qt dialog factory: its form as listed
// here by hand (object names, classes, captions, order), every name it binds
// in the controller's group with the kind its binding needs and nothing
// reported, the table showing the document's materials with the current one
// selected, a row chosen in the view making its material current, a name
// edited in place put back by the controller, a double click changing
// nothing, the Replace button following its value although it has no help,
// an empty list showing the header only, a dialog without group disabling
// and reporting every name once, and its picture against the golden.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QFont>
#include <QHeaderView>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/dialogs/RynMaterialEditorCmd.h"
#include "model/document/HevKrMaterialManager.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/dialogs/CmdDlgMaterialEditor.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/widgets/ParUiTableModel.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "testing/OrvaneGoldenImage.h"
#include "qtui/dialogs/tests/commands/QtHelpCollectionCheck.h"

namespace {

using QtDialogCommandTest::MissingReports;

// The bindings of the dialog, written from its description: the name, the
// kind its binding needs and the widget it lands on.
struct MaterialBinding {
    const char16_t* name;
    int kind;
    const char* widget;
};
const MaterialBinding kMaterialBindings[] = {
    {u"MaterialNameList", HevKrParKindWStrings, "treeViewMaterials"},
    {u"MaterialTableModification", HevKrParKindBool, "treeViewMaterials"},
    {u"WorkingObject", HevKrParKindInt, "treeViewMaterials"},
    {u"ExplicitObject", HevKrParKindInt, "treeViewMaterials"},
    {u"AddExtMaterial", HevKrParKindBool, "pushButtonAddMaterial"},
    {u"AssignMaterial", HevKrParKindBool, "pushButtonAssignMaterial"},
    {u"ReplaceMaterial", HevKrParKindBool, "pushButtonReplaceMaterial"},
    {u"DeleteMaterial", HevKrParKindBool, "pushButtonDeleteMaterial"},
};

std::string Utf8(const char16_t* text) { return QString::fromUtf16(text).toStdString(); }

class QtMaterialEditorDialogTest : public QtDialogCommandTest::QtCommandDialogFixture<RynMaterialEditorCmd> {
protected:
    void SetUp() override
    {
        QtDialogFixture::SetUp();
        HevKrMaterialManager::Instance().Reload();
        m_command = StartWith<RynMaterialEditorCmd>(u"MaterialEditor", m_factory);
        ASSERT_TRUE(m_command);
        m_model = dynamic_cast<HevKrUIDialogModel*>(m_command->GetDialog());
        ASSERT_NE(m_model, nullptr);
        m_qt = QtDialogCommandTest::QtDialogOf<CmdDlgMaterialEditor>(m_command->GetDialog());
        ASSERT_NE(m_qt, nullptr) << "the full registry holds \"CmdDlgMaterialEditor\"";
    }
    void TearDown() override
    {
        if (m_command) m_command->End(true);
        QtDialogFixture::TearDown();
    }

    template <class W>
    W* Child(const char* name) const
    {
        return m_qt->findChild<W*>(QString::fromLatin1(name));
    }
    QTreeView* Tree() const { return Child<QTreeView>("treeViewMaterials"); }
    QStringList ShownNames() const
    {
        QStringList out;
        QAbstractItemModel* model = Tree()->model();
        for (int row = 0; row < model->rowCount(); ++row) out << model->index(row, 0).data().toString();
        return out;
    }
    QStringList DocumentNames() const
    {
        QStringList out;
        for (const HevKrWString& name : HevKrMaterialManager::Instance().GetMaterialNames())
            out << QString::fromStdU16String(name.ToStdWString());
        return out;
    }

    HevKrUIDialogModel* m_model = nullptr;
    CmdDlgMaterialEditor* m_qt = nullptr;
};

TEST_F(QtMaterialEditorDialogTest, TheFormHoldsTheListAndTheFourButtonsInOrder)
{
    EXPECT_EQ(m_qt->objectName(), "CmdDlgMaterialEditor");
    EXPECT_EQ(m_qt->settingsPrefix(), "dialogs/CmdDlgMaterialEditor/");
    auto* content = Child<QWidget>("CmdDlgMaterialEditor");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->windowTitle(), "Form");
    auto* layout = content->findChild<QVBoxLayout*>(QStringLiteral("verticalLayout"));
    ASSERT_NE(layout, nullptr);
    const struct {
        const char* name;
        const char* caption;
        bool kitButton;
    } rows[] = {{"treeViewMaterials", nullptr, false},
                {"pushButtonAssignMaterial", "Assign", true},
                {"pushButtonReplaceMaterial", "Replace", false},
                {"pushButtonAddMaterial", "Add Material", true},
                {"pushButtonDeleteMaterial", "Delete Material", true}};
    ASSERT_EQ(layout->count(), int(std::size(rows)));
    for (int i = 0; i < layout->count(); ++i) {
        SCOPED_TRACE(rows[i].name);
        QWidget* widget = layout->itemAt(i)->widget();
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->objectName(), rows[i].name);
        if (rows[i].caption == nullptr) {
            EXPECT_NE(qobject_cast<QTreeView*>(widget), nullptr);
            continue;
        }
        auto* button = qobject_cast<QPushButton*>(widget);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), rows[i].caption);
        EXPECT_EQ(dynamic_cast<ZorUiQt::ZorPushButton*>(button) != nullptr, rows[i].kitButton);
    }
    EXPECT_EQ(Tree()->model()->columnCount(), 1);
    EXPECT_EQ(Tree()->model()->headerData(0, Qt::Horizontal).toString(), "Material");
    EXPECT_EQ(dynamic_cast<ParUiTableModel*>(Tree()->model()), m_qt->tableModel());
}

TEST_F(QtMaterialEditorDialogTest, EveryBoundNameIsInTheControllersGroupWithItsKind)
{
    EXPECT_EQ(Group()->GetName(), HevKrWString(u"RynMaterialEditor"));
    for (const MaterialBinding& b : kMaterialBindings) {
        SCOPED_TRACE(Utf8(b.name));
        HevKrParUIValue* value = Value(b.name);
        ASSERT_NE(value, nullptr) << "the group has no such value";
        EXPECT_EQ(value->GetKind(), b.kind);
        QWidget* widget = Child<QWidget>(b.widget);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->isEnabled());
    }
    for (const auto& report : MissingReports())
        ADD_FAILURE() << report.dialog << " reports " << report.name << ": " << report.problem;
    const QStringList unbound = ZorUiQt::unboundBindings(m_qt);
    EXPECT_TRUE(unbound.isEmpty()) << unbound.join(", ").toStdString();
}

// The table shows the document's materials with the current one selected;
// choosing a row makes its material current, and the controller's choice
// selects its row.
TEST_F(QtMaterialEditorDialogTest, TheTableFollowsTheDocumentAndItsCurrentMaterial)
{
    m_qt->show();
    EXPECT_EQ(ShownNames(), DocumentNames());
    ASSERT_GE(ShownNames().size(), 4);
    const auto selected = [this] {
        const QModelIndexList rows = Tree()->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1;
    };
    EXPECT_EQ(selected(), 0);
    Tree()->selectionModel()->setCurrentIndex(Tree()->model()->index(3, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(Value(u"ExplicitObject")->GetInt(), 3);
    EXPECT_EQ(HevKrMaterialManager::Instance().GetCurrentIndex(), 3);
    Value(u"ExplicitObject")->SetInt(1);
    EXPECT_EQ(selected(), 1);
}

// A name committed in place reaches the list after the row, and the
// controller puts the document's name back: no row shows a name no material
// has. A double click changes nothing.
TEST_F(QtMaterialEditorDialogTest, ANameEditedInPlaceIsPutBackADoubleClickDoesNothing)
{
    m_qt->show();
    const QStringList before = ShownNames();
    QAbstractItemModel* model = Tree()->model();
    EXPECT_TRUE(model->flags(model->index(2, 0)) & Qt::ItemIsEditable);
    model->setData(model->index(2, 0), QStringLiteral("Renamed"), Qt::EditRole);
    EXPECT_EQ(Value(u"WorkingObject")->GetInt(), 2);
    EXPECT_EQ(ShownNames(), before);
    EXPECT_EQ(ShownNames(), DocumentNames());

    const int current = Value(u"ExplicitObject")->GetInt();
    const QRect cell = Tree()->visualRect(model->index(1, 0));
    QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    for (const char16_t* action : {u"AddExtMaterial", u"AssignMaterial", u"ReplaceMaterial", u"DeleteMaterial"})
        EXPECT_FALSE(Value(action)->GetBool()) << Utf8(action);
    EXPECT_EQ(ShownNames(), before);
    (void)current;
}

// Each button flips its command value once per click; hiding or disabling
// the replace value hides or disables its plain button.
TEST_F(QtMaterialEditorDialogTest, TheButtonsFlipTheirValuesAndReplaceFollowsItsState)
{
    m_qt->show();
    for (const auto& [name, widget] :
         {std::pair<const char16_t*, const char*>{u"AssignMaterial", "pushButtonAssignMaterial"},
          {u"ReplaceMaterial", "pushButtonReplaceMaterial"}}) {
        SCOPED_TRACE(widget);
        const bool before = Value(name)->GetBool();
        Child<QPushButton>(widget)->click();
        EXPECT_EQ(Value(name)->GetBool(), !before);
    }
    auto* replace = Child<QPushButton>("pushButtonReplaceMaterial");
    Value(u"ReplaceMaterial")->SetEnabled(false);
    EXPECT_FALSE(replace->isEnabled());
    Value(u"ReplaceMaterial")->SetEnabled(true);
    EXPECT_TRUE(replace->isEnabled());
    Value(u"ReplaceMaterial")->SetVisible(false);
    EXPECT_FALSE(replace->isVisible());
    Value(u"ReplaceMaterial")->SetVisible(true);
    EXPECT_TRUE(replace->isVisible());
}

TEST_F(QtMaterialEditorDialogTest, AnEmptyListShowsTheHeaderOnlyAndKeepsTheButtonsBound)
{
    m_qt->show();
    Value(u"MaterialNameList")->SetWStrings({});
    Value(u"MaterialTableModification")->SetBool(!Value(u"MaterialTableModification")->GetBool());
    EXPECT_EQ(Tree()->model()->rowCount(), 0);
    EXPECT_FALSE(Tree()->header()->isHidden());
    EXPECT_EQ(Tree()->model()->headerData(0, Qt::Horizontal).toString(), "Material");
    for (const char* button : {"pushButtonAssignMaterial", "pushButtonReplaceMaterial", "pushButtonAddMaterial",
                               "pushButtonDeleteMaterial"})
        EXPECT_TRUE(Child<QPushButton>(button)->isEnabled()) << button;
    EXPECT_TRUE(ZorUiQt::unboundBindings(m_qt).isEmpty());
}

// The list's header layout is kept with the dialog's settings.
TEST_F(QtMaterialEditorDialogTest, TheHeaderStateIsStoredUnderTheTreeViewsName)
{
    QSettings().remove(QStringLiteral("dialogs/CmdDlgMaterialEditor/treeViewMaterials_state"));
    m_qt->SetVisible(true);
    m_qt->SetVisible(false);
    EXPECT_TRUE(QSettings().contains(QStringLiteral("dialogs/CmdDlgMaterialEditor/treeViewMaterials_state")));
}

// Without a group every name is missing: each is reported once and its
// widgets are disabled.
TEST_F(QtMaterialEditorDialogTest, WithoutAGroupEveryNameIsReportedOnceAndDisabled)
{
    MissingReports().clear();
    HevKrUiDlgDescription noGroup;
    CmdDlgMaterialEditor none(&noGroup, nullptr, nullptr);
    std::multiset<std::string> reported;
    for (const auto& r : MissingReports()) {
        EXPECT_EQ(r.dialog, "CmdDlgMaterialEditor");
        reported.insert(r.name);
    }
    std::multiset<std::string> expected;
    for (const MaterialBinding& b : kMaterialBindings) expected.insert(Utf8(b.name));
    EXPECT_EQ(reported, expected);
    for (const MaterialBinding& b : kMaterialBindings)
        EXPECT_FALSE(none.findChild<QWidget*>(QString::fromLatin1(b.widget))->isEnabled()) << b.widget;
    MissingReports().clear();
}

// The dialog at a fixed size and font, against its golden picture (written
// only by hand with ORVANE_UPDATE_GOLDENS=1).
TEST_F(QtMaterialEditorDialogTest, ThePictureMatchesTheGolden)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(12);
    m_qt->setFont(font);
    m_qt->resize(200, 300);
    m_qt->show();
    QCoreApplication::processEvents();
    const QImage actual = m_qt->grab().toImage();
    const QString golden = QString::fromStdString(
        (std::filesystem::path(__FILE__).parent_path() / "golden" / "CmdDlgMaterialEditor.png").string());
    const std::string problem = QtDialogCommandTest::GoldenProblem(actual, golden, "CmdDlgMaterialEditor");
    EXPECT_TRUE(problem.empty()) << problem;
}

// The help page of the dialog holds a paragraph for every name it binds.
TEST(MaterialEditorDialogHelpCollection, EveryBoundNameHasItsParagraphInTheHelpCollection)
{
    QtDialogCommandTest::QtApp();
    QtHelpCollectionCheck::ExpectEveryNameHasItsAnchor(
        "CmdDlgMaterialEditor", std::vector<MaterialBinding>(std::begin(kMaterialBindings), std::end(kMaterialBindings)));
}

}  // namespace
