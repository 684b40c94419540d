#include "qtui/dialogs/CmdDlgOptionsPages.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QSpacerItem>
#include <QString>
#include <QWidget>

#include <string>

#include "platform/columnresizer/columnresizer.h"
#include "qtui/app/ZorRadialMenuConfigurator.h"
#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgManagerTable.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/widgets/ParUiTableModel.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorCommandDropFrame.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorTableDelegates.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

namespace ZorUiQt {

namespace {

constexpr const char* kOptionsResetIcon = ":/icons/dialogs/buttons_reset.svg";

// The colour categories, in the order they are made and shown.
struct OptionsColourCategory {
    const char* title;
    const char16_t* names;
    const char16_t* values;
    const char16_t* resetList;
};

constexpr OptionsColourCategory kOptionsColourCategories[] = {
    {"User Interface", u"UIColorNames", u"UIColorValues", u"UIColorResetList"},
    {"Selection", u"SelectionColorNames", u"SelectionColorValues", u"SelectionColorResetList"},
    {"Display", u"DisplayColorNames", u"DisplayColorValues", u"DisplayColorResetList"},
    {"Features", u"FeatureColorNames", u"FeatureColorValues", u"FeatureColorResetList"},
    {"Update", u"UpdateColorNames", u"UpdateColorValues", u"UpdateColorResetList"},
    {"Analyses", u"AnalysesColorNames", u"AnalysesColorValues", u"AnalysesColorResetList"},
};

// The order in which the key frames are bound.
constexpr const char* kOptionsKeyBindingOrder[] = {
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",   //
    "Q", "W", "E", "R", "T", "Z", "U", "I", "O", "P", "UE",                      //
    "A", "S", "D", "F", "G", "H", "J", "K", "L", "OE", "AE",                     //
    "Y", "X", "C", "V", "B", "N", "M", "Comma", "Dot", "Minus",                  //
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "Plus", "Hashtag", "SmallerBigger"};

}  // namespace

const std::vector<CmdDlgOptionsKey>& cmdDlgOptionsKeys()
{
    static const std::vector<CmdDlgOptionsKey> keys = [] {
        struct Row {
            int row;
            std::vector<std::pair<const char*, const char*>> main;  // label, name (null: the label)
            std::vector<const char*> numbers;
        };
        const Row rows[] = {
            {0,
             {{"F1", nullptr}, {"F2", nullptr}, {"F3", nullptr}, {"F4", nullptr}, {"F5", nullptr}, {"F6", nullptr},
              {"F7", nullptr}, {"F8", nullptr}, {"F9", nullptr}, {"F10", nullptr}, {"F11", nullptr}, {"F12", nullptr}},
             {"7", "8", "9"}},
            {1,
             {{"Q", nullptr}, {"W", nullptr}, {"E", nullptr}, {"R", nullptr}, {"T", nullptr}, {"Z", nullptr},
              {"U", nullptr}, {"I", nullptr}, {"O", nullptr}, {"P", nullptr}, {"\xC3\x9C", "UE"}, {"+", "Plus"}},
             {"4", "5", "6"}},
            {2,
             {{"A", nullptr}, {"S", nullptr}, {"D", nullptr}, {"F", nullptr}, {"G", nullptr}, {"H", nullptr},
              {"J", nullptr}, {"K", nullptr}, {"L", nullptr}, {"\xC3\x96", "OE"}, {"\xC3\x84", "AE"},
              {"#", "Hashtag"}},
             {"1", "2", "3"}},
            {3,
             {{"<", "SmallerBigger"}, {"Y", nullptr}, {"X", nullptr}, {"C", nullptr}, {"V", nullptr},
              {"B", nullptr}, {"N", nullptr}, {"M", nullptr}, {",", "Comma"}, {".", "Dot"}, {"-", "Minus"}},
             {"0"}},
        };
        std::vector<CmdDlgOptionsKey> all;
        for (const Row& row : rows) {
            int column = 0;
            for (const auto& [label, name] : row.main) all.push_back({label, name ? name : label, row.row, column++});
            // The number block stands right of the spacer in column 12.
            column = 13;
            for (const char* label : row.numbers) all.push_back({label, label, row.row, column++});
        }
        return all;
    }();
    return keys;
}

void CmdDlgOptionsPages::addKeyFrames(const char* context)
{
    gridLayoutFunctionKeys = cmdDlgNamed(new QGridLayout(widget), "gridLayoutFunctionKeys");
    keyFrames.clear();
    for (const CmdDlgOptionsKey& key : cmdDlgOptionsKeys()) {
        auto* frame = new ZorCommandDropFrame(widget);
        frame->setObjectName(QStringLiteral("commandDropFrame") + QString::fromLatin1(key.name));
        frame->setToolTip(QCoreApplication::translate(context, key.label));
        gridLayoutFunctionKeys->addWidget(frame, key.row, key.column);
        keyFrames.push_back(frame);
    }
    // Keeps the number block apart from the main block.
    gridLayoutFunctionKeys->addItem(new QSpacerItem(10, 40, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 12);
}

void CmdDlgOptionsPages::bindPages(const CmdDlgBinder& bind, ZorTabWidget* tabs, QWidget* tabGeneral,
                                   QFormLayout* formLayoutTolerances, QFormLayout* formLayoutUpdate,
                                   QFormLayout* formLayoutUI)
{
    using K = CmdDlgKind;
    CmdDlgParameterLookup& find = bind.find();
    QWidget* dialog = bind.dialog();
    const QMetaObject& dialogClass = *dialog->metaObject();
    const auto tr = [&dialogClass](const char* text) { return dialogClass.tr(text, nullptr); };

    // 1. The colour tables in one tree. A missing table parameter is
    // reported and leaves its column or link off; the tree stays usable.
    auto* collection = new ZorModelTableCollections(dialog);
    HevKrParUIValue* listModification = find.value(u"ListModification", K::Bool, {});
    HevKrParUIValue* actionObject = find.value(u"ActionObject", K::Int, {});
    std::vector<ParUiTableModel*> tables;
    for (const OptionsColourCategory& category : kOptionsColourCategories) {
        auto* table = new ParUiTableModel(dialog);
        table->watchListModification(listModification);
        table->setWorkingRowParameter(actionObject);
        addCmdDlgListColumn(*table, find, category.names, K::Any, tr("Name"), nullptr);
        addCmdDlgListColumn(*table, find, category.values, K::IntVector, tr("Color"), nullptr);
        addCmdDlgListColumn(*table, find, category.resetList, K::BoolVector, tr("Reset"), nullptr);
        tables.push_back(table);
    }
    for (std::size_t i = 0; i < tables.size(); ++i) collection->addModel(tables[i], tr(kOptionsColourCategories[i].title));
    treeColors->setModel(collection);
    treeColors->setItemDelegateForColumn(1, new ColumnDelegateColor(dialog));
    // A reset cell shows the reset icon while its value is false.
    treeColors->setItemDelegateForColumn(2, new ColumnDelegateBoolIcon(QIcon(), cmdDlgFormIcon(kOptionsResetIcon), dialog));
    treeColors->expandAll();
    setCmdDlgManagerHeader(treeColors->header(), QHeaderView::Fixed, 50);

    // 2. The radial-menu options.
    bind.check(u"RadialMenuOnFly", checkButtonOnFly);
    bind.check(u"RadialMenuStartHidden", checkButtonRadialMenuHidden);
    bind.click(u"ResetRadialMenuItems", resetRadialMenuItemsButton);
    bind.spin(u"RadialMenuDrawDelay", spinBoxRadialMenuDrawDelay);

    // 3. The editor shows and writes the chosen menu's command list, and
    // shows its centre command (one way).
    auto* commands = bind.proxy(u"RadialMenuCommands", K::Any, {radialMenuWidget});
    QObject::connect(radialMenuWidget, &ZorRadialMenuConfigurator::valueChanged, commands,
                     qOverload<std::vector<std::string>>(&ParUiValueQtProxy::setValue));
    QObject::connect(commands, qOverload<std::vector<std::string>>(&ParUiValueQtProxy::valueChanged),
                     radialMenuWidget, &ZorRadialMenuConfigurator::setValue);
    commands->connectWidgetState(radialMenuWidget);
    commands->updateWidget();
    auto* centre = bind.proxy(u"RadialMenuCenterCommand", K::Text, {radialMenuWidget});
    QObject::connect(centre, qOverload<QString>(&ParUiValueQtProxy::valueChanged), radialMenuWidget,
                     &ZorRadialMenuConfigurator::setCenterElement);
    centre->updateWidget();

    // 4. The mouse button (no item for 0) and the number of segments.
    bind.combo(u"RadialMenuNumber", comboBoxRadialMenuChooser, {{1, "Left"}, {2, "Middle"}, {3, "Right"}});
    bindSpinBox(bind.proxy(u"RadialMenuNumberElements", K::Int, {spinBoxRadialMenuNumberElement}),
                spinBoxRadialMenuNumberElement);

    // 5. One command list in both trees; a drag carries the command's path.
    auto* commandList = new ParUiTableModel(dialog);
    addCmdDlgListColumn(*commandList, find, u"UiCommandNameList", K::Any, tr("Other Commands"), nullptr);
    commandList->setDragSource(new ParUiDragListItems(find.value(u"UiCommandIdList", K::Any, {})));
    commandList->attachToView(treeViewUiCommandsRadialMenu);
    commandList->attachToView(treeViewUiCommandsFunctionKeys);

    // 6. The page values ("Keyboard", the third tab, stands for 3) and the
    // page shown both ways. A missing "OptionsCategory" is reported but
    // leaves the pages usable.
    tabs->setPageValue(tabGeneral, 0);
    tabs->setPageValue(tabColors, 1);
    tabs->setPageValue(tabRadialCustomize, 2);
    tabs->setPageValue(tabFunctionKeys, 3);
    auto* page = new ParUiValueQtProxy(find.value(u"OptionsCategory", K::Int, {}), dialog);
    QObject::connect(tabs, &ZorTabWidget::valueChanged, page, qOverload<int>(&ParUiValueQtProxy::setValue));
    QObject::connect(page, qOverload<int>(&ParUiValueQtProxy::valueChanged), tabs, &ZorTabWidget::setValue);
    page->connectWidgetState(tabs);
    page->updateWidget();

    // 7. The label columns of the general groups keep one width, those of
    // the two marking-menu groups another ("Navigation" keeps its own).
    auto* generalColumns = new ColumnResizer(dialog);
    generalColumns->addWidgetsFromFormLayout(formLayoutTolerances, QFormLayout::LabelRole);
    generalColumns->addWidgetsFromFormLayout(formLayoutUpdate, QFormLayout::LabelRole);
    generalColumns->addWidgetsFromFormLayout(formLayoutUI, QFormLayout::LabelRole);
    auto* radialColumns = new ColumnResizer(dialog);
    radialColumns->addWidgetsFromFormLayout(formLayoutRMOptions, QFormLayout::LabelRole);
    radialColumns->addWidgetsFromFormLayout(formLayoutRMCustomizing, QFormLayout::LabelRole);

    // 8. "Ctrl" writes 2 and "Ctrl+Shift" 1, whatever their places.
    bind.combo(u"FunctionKeyModifier", comboBoxIntFunctionKeyModifier, {{0, "None"}, {2, "Ctrl"}, {1, "Ctrl+Shift"}});
    bind.click(u"ResetFunctionKeyItems", resetFunctionKeyItemsButton);

    // 9. The keys, each on "FunctionKeyCommand" + its name.
    const std::vector<CmdDlgOptionsKey>& keys = cmdDlgOptionsKeys();
    for (const char* name : kOptionsKeyBindingOrder) {
        for (std::size_t i = 0; i < keys.size() && i < keyFrames.size(); ++i) {
            if (std::string(keys[i].name) != name) continue;
            const std::u16string parameter = u"FunctionKeyCommand" + QString::fromLatin1(name).toStdU16String();
            bindCommandDropFrame(find.value(parameter.c_str(), K::Text, {keyFrames[i]}), dialog, keyFrames[i]);
            break;
        }
    }
}

}  // namespace ZorUiQt
