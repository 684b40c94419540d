#include "qtui/dialogs/CmdDlgTopology.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorFormBindings.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgTopology", CmdDlgTopology);

using namespace ZorUiQt;

// The form, laid out once; the widgets belong to their Qt parents.
namespace {

// A count as the dialog shows it: "NN", the count of a check that is off,
// as a dash.
QString ShownCount(const QString& value)
{
    return value == QLatin1String("NN") ? QString::fromUtf8("\xE2\x80\x93") : value;
}

}  // namespace

class CmdDlgTopologyForm {
public:
    QGridLayout* gridLayout;
    QGroupBox* groupBox;
    QVBoxLayout* verticalLayout_2;
    ZorSelectionBox* selectionBoxInput;
    QGridLayout* gridLayout_2;
    QCheckBox* checkButtonInputAll;
    ZorCheckButton* checkButtonHidden;
    QGroupBox* groupBoxInput1;
    QGridLayout* gridLayout_4;
    ZorCheckButton* checkButtonOrder;
    ZorSpinBox* spinBoxMaxOrder;
    ZorLabel* labelInvalidOrder;
    ZorCheckButton* checkButtonSegments;
    ZorSpinBox* spinBoxMaxSegments;
    ZorLabel* labelInvalidSegments;
    ZorCheckButton* checkButtonEdges;
    ZorDoubleSpinBox* spinBoxMinEdges;
    ZorLabel* labelInvalidEdges;
    ZorCheckButton* checkButtonArea;
    ZorDoubleSpinBox* spinBoxMinArea;
    ZorLabel* labelInvalidArea;
    ZorCheckButton* checkButtonDoubles;
    ZorComboBoxInt* comboBoxTypeDoubles;
    ZorLabel* labelInvalidDoubles;
    QGroupBox* groupBoxInput2;
    QGridLayout* gridLayout_5;
    ZorCheckButton* checkButtonSurfaces;
    ZorCheckButton* checkButtonCurves;

    // One limit row: the switch, its limit and the result count.
    template <class Limit>
    void limitRow(int row, ZorCheckButton*& check, const char* checkName, Limit*& limit, const char* limitName,
                  ZorLabel*& result, const char* resultName)
    {
        check = cmdDlgNamed(new ZorCheckButton(groupBoxInput1), checkName);
        cmdDlgPolicy(check, QSizePolicy::Minimum, QSizePolicy::Expanding);
        gridLayout_4->addWidget(check, row, 0, 1, 1);
        limit = cmdDlgNamed(new Limit(groupBoxInput1), limitName);
        gridLayout_4->addWidget(limit, row, 1, 1, 1);
        result = cmdDlgNamed(new ZorLabel(groupBoxInput1), resultName);
        gridLayout_4->addWidget(result, row, 2, 1, 1);
    }

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgTopology"));
        form->resize(242, 401);
        gridLayout = cmdDlgNamed(new QGridLayout(form), "gridLayout");

        // "Input"
        groupBox = cmdDlgNamed(new QGroupBox(form), "groupBox");
        verticalLayout_2 = cmdDlgNamed(new QVBoxLayout(groupBox), "verticalLayout_2");
        selectionBoxInput = cmdDlgNamed(new ZorSelectionBox(groupBox), "selectionBoxInput");
        cmdDlgPolicy(selectionBoxInput, QSizePolicy::Preferred, QSizePolicy::Expanding);
        selectionBoxInput->setMinVisibleItems(3);
        verticalLayout_2->addWidget(selectionBoxInput);
        gridLayout_2 = cmdDlgNamed(new QGridLayout(), "gridLayout_2");
        checkButtonInputAll = cmdDlgNamed(new QCheckBox(groupBox), "checkButtonInputAll");
        cmdDlgPolicy(checkButtonInputAll, QSizePolicy::Minimum, QSizePolicy::Fixed);
        gridLayout_2->addWidget(checkButtonInputAll, 1, 0, 1, 1);
        gridLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Preferred, QSizePolicy::Minimum), 1, 1, 1, 1);
        checkButtonHidden = cmdDlgNamed(new ZorCheckButton(groupBox), "checkButtonHidden");
        cmdDlgPolicy(checkButtonHidden, QSizePolicy::Fixed, QSizePolicy::Fixed);
        checkButtonHidden->setLayoutDirection(Qt::LeftToRight);
        gridLayout_2->addWidget(checkButtonHidden, 1, 2, 1, 1);
        verticalLayout_2->addLayout(gridLayout_2);
        gridLayout->addWidget(groupBox, 0, 0, 1, 1);

        // "Limits": row 0 stays empty.
        groupBoxInput1 = cmdDlgNamed(new QGroupBox(form), "groupBoxInput1");
        gridLayout_4 = cmdDlgNamed(new QGridLayout(groupBoxInput1), "gridLayout_4");
        limitRow(1, checkButtonOrder, "checkButtonOrder", spinBoxMaxOrder, "spinBoxMaxOrder", labelInvalidOrder,
                 "labelInvalidOrder");
        limitRow(2, checkButtonSegments, "checkButtonSegments", spinBoxMaxSegments, "spinBoxMaxSegments",
                 labelInvalidSegments, "labelInvalidSegments");
        limitRow(3, checkButtonEdges, "checkButtonEdges", spinBoxMinEdges, "spinBoxMinEdges", labelInvalidEdges,
                 "labelInvalidEdges");
        limitRow(4, checkButtonArea, "checkButtonArea", spinBoxMinArea, "spinBoxMinArea", labelInvalidArea,
                 "labelInvalidArea");
        limitRow(5, checkButtonDoubles, "checkButtonDoubles", comboBoxTypeDoubles, "comboBoxTypeDoubles",
                 labelInvalidDoubles, "labelInvalidDoubles");
        gridLayout->addWidget(groupBoxInput1, 1, 0, 1, 1);

        // "Objects"
        groupBoxInput2 = cmdDlgNamed(new QGroupBox(form), "groupBoxInput2");
        gridLayout_5 = cmdDlgNamed(new QGridLayout(groupBoxInput2), "gridLayout_5");
        checkButtonSurfaces = cmdDlgNamed(new ZorCheckButton(groupBoxInput2), "checkButtonSurfaces");
        gridLayout_5->addWidget(checkButtonSurfaces, 0, 0, 1, 1);
        checkButtonCurves = cmdDlgNamed(new ZorCheckButton(groupBoxInput2), "checkButtonCurves");
        gridLayout_5->addWidget(checkButtonCurves, 1, 0, 1, 1);
        gridLayout->addWidget(groupBoxInput2, 2, 0, 1, 1);

        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgTopology", text); };
        form->setWindowTitle(tr("Form"));
        groupBox->setTitle(tr("Input"));
        checkButtonInputAll->setText(tr("All"));
        checkButtonHidden->setText(tr("Hidden"));
        groupBoxInput1->setTitle(tr("Limits"));
        checkButtonOrder->setText(tr("Max Order"));
        checkButtonSegments->setText(tr("Max Segments"));
        checkButtonEdges->setText(tr("Min Edges"));
        checkButtonArea->setText(tr("Min Area"));
        checkButtonDoubles->setText(tr("Doubles"));
        // The result parameters' default "NN" (no count), until they
        // publish one.
        for (ZorLabel* result :
             {labelInvalidOrder, labelInvalidSegments, labelInvalidEdges, labelInvalidArea, labelInvalidDoubles})
            result->setText(ShownCount(QStringLiteral("NN")));
        groupBoxInput2->setTitle(tr("Objects"));
        checkButtonSurfaces->setText(tr("Surfaces"));
        checkButtonCurves->setText(tr("Curves"));
    }
};

CmdDlgTopology::CmdDlgTopology(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                               QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgTopologyForm)
{
    setUpContent(*m_form);

    CmdDlgTopologyForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;
    const auto count = [&bind](const char16_t* name, ZorSpinBox* box) {
        bindSpinBox(bind.proxy(name, K::Int, {box}), box);
    };
    // The count as the controller writes it; a switched-off check holds
    // "NN", which shows as a dash (the value stays as it is).
    const auto result = [&bind](const char16_t* name, ZorLabel* label) {
        ParUiValueQtProxy* proxy = bind.proxy(name, K::Text, {label});
        bindTextLabel(proxy, label);
        if (!proxy) return;
        QObject::connect(proxy, qOverload<QString>(&ParUiValueQtProxy::valueChanged), label,
                         [label](const QString& v) { label->setText(ShownCount(v)); });
        proxy->updateWidget();
    };

    find.selection(u"Input", f.selectionBoxInput, this);
    bindPlainCheckBox(find.value(u"InputAll", K::Bool, {f.checkButtonInputAll}), this, f.checkButtonInputAll);
    bind.check(u"Hidden", f.checkButtonHidden);
    bind.check(u"Order", f.checkButtonOrder);
    count(u"MaxOrder", f.spinBoxMaxOrder);
    result(u"InvalidOrder", f.labelInvalidOrder);
    bind.check(u"Segments", f.checkButtonSegments);
    count(u"MaxSegments", f.spinBoxMaxSegments);
    result(u"InvalidSegments", f.labelInvalidSegments);
    bind.check(u"Edges", f.checkButtonEdges);
    bind.spin(u"MinEdges", f.spinBoxMinEdges);
    result(u"InvalidEdges", f.labelInvalidEdges);
    bind.check(u"Area", f.checkButtonArea);
    bind.spin(u"MinArea", f.spinBoxMinArea);
    result(u"InvalidArea", f.labelInvalidArea);
    bind.check(u"Doubles", f.checkButtonDoubles);
    bind.combo(u"TypeDoubles", f.comboBoxTypeDoubles, {{0, "Identical"}, {1, "All"}});
    result(u"InvalidDoubles", f.labelInvalidDoubles);
    bind.check(u"Curves", f.checkButtonCurves);
    bind.check(u"Surfaces", f.checkButtonSurfaces);
    adjustSize();
}

CmdDlgTopology::~CmdDlgTopology() { delete m_form; }
