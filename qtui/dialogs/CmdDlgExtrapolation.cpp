#include "qtui/dialogs/CmdDlgExtrapolation.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgExtrapolation", CmdDlgExtrapolation);

using namespace ZorUiQt;

// The form, laid out once: pointers to every layout and widget in the order
// of their creation. The widgets belong to their Qt parents.
class CmdDlgExtrapolationForm {
public:
    QGridLayout* gridLayout;
    ZorLabel* label;
    ZorSelectionBox* selectionBoxSurface;
    ZorLabel* label_6;
    ZorComboBoxInt* comboBoxIntType;
    ZorLabel* label_2;
    ZorDoubleSpinBox* doubleSpinBoxMinU;
    ZorDoubleSpinBox* doubleSpinBoxMaxU;
    ZorLabel* label_4;
    ZorDoubleSpinBox* doubleSpinBoxMinV;
    ZorDoubleSpinBox* doubleSpinBoxMaxV;
    ZorCheckButton* checkButtonSymmetry;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgExtrapolation"));
        form->resize(252, 232);
        gridLayout = cmdDlgNamed(new QGridLayout(form), "gridLayout");
        label = cmdDlgNamed(new ZorLabel(form), "label");
        label->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
        gridLayout->addWidget(label, 0, 0, 1, 1);
        selectionBoxSurface = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxSurface");
        cmdDlgPolicy(selectionBoxSurface, QSizePolicy::Preferred, QSizePolicy::Preferred, 1, 1);
        selectionBoxSurface->setMinVisibleItems(4);
        gridLayout->addWidget(selectionBoxSurface, 0, 1, 1, 2);
        label_6 = cmdDlgNamed(new ZorLabel(form), "label_6");
        gridLayout->addWidget(label_6, 1, 0, 1, 1);
        comboBoxIntType = cmdDlgNamed(new ZorComboBoxInt(form), "comboBoxIntType");
        gridLayout->addWidget(comboBoxIntType, 1, 1, 1, 2);
        // The four factors share one policy: they split the row evenly.
        const auto factor = [form](const char* name) {
            auto* box = cmdDlgNamed(new ZorDoubleSpinBox(form), name);
            cmdDlgPolicy(box, QSizePolicy::Preferred, QSizePolicy::Fixed, 1, 0);
            return box;
        };
        label_2 = cmdDlgNamed(new ZorLabel(form), "label_2");
        gridLayout->addWidget(label_2, 2, 0, 1, 1);
        doubleSpinBoxMinU = factor("doubleSpinBoxMinU");
        gridLayout->addWidget(doubleSpinBoxMinU, 2, 1, 1, 1);
        doubleSpinBoxMaxU = factor("doubleSpinBoxMaxU");
        gridLayout->addWidget(doubleSpinBoxMaxU, 2, 2, 1, 1);
        label_4 = cmdDlgNamed(new ZorLabel(form), "label_4");
        gridLayout->addWidget(label_4, 3, 0, 1, 1);
        doubleSpinBoxMinV = factor("doubleSpinBoxMinV");
        gridLayout->addWidget(doubleSpinBoxMinV, 3, 1, 1, 1);
        doubleSpinBoxMaxV = factor("doubleSpinBoxMaxV");
        gridLayout->addWidget(doubleSpinBoxMaxV, 3, 2, 1, 1);
        checkButtonSymmetry = cmdDlgNamed(new ZorCheckButton(form), "checkButtonSymmetry");
        gridLayout->addWidget(checkButtonSymmetry, 4, 0, 1, 2);
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgExtrapolation", text); };
        form->setWindowTitle(tr("Form"));
        label->setText(tr("Surface"));
        label_6->setText(tr("Type"));
        label_2->setText(tr("U Min/Max"));
        label_4->setText(tr("V Min/Max"));
        // A factor scales the side's parameter range, not its length.
        const QString factor = tr("\u00D7 parameter range; 1 = no extension");
        for (QWidget* w : {static_cast<QWidget*>(label_2), static_cast<QWidget*>(label_4),
                           static_cast<QWidget*>(doubleSpinBoxMinU), static_cast<QWidget*>(doubleSpinBoxMaxU),
                           static_cast<QWidget*>(doubleSpinBoxMinV), static_cast<QWidget*>(doubleSpinBoxMaxV)})
            w->setToolTip(factor);
        checkButtonSymmetry->setText(tr("Symmetry"));
    }
};

CmdDlgExtrapolation::CmdDlgExtrapolation(const HevKrUiDlgDescription* description,
                                         HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgExtrapolationForm)
{
    setUpContent(*m_form);

    CmdDlgExtrapolationForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);

    find.selection(u"InputSurface", f.selectionBoxSurface, this);
    // The items exist before the type's value is shown.
    bind.combo(u"ExtrapolationType", f.comboBoxIntType, {{0, "Approx"}, {1, "Exact"}});
    bind.spin(u"FactorMinU", f.doubleSpinBoxMinU);
    bind.spin(u"FactorMaxU", f.doubleSpinBoxMaxU);
    bind.spin(u"FactorMinV", f.doubleSpinBoxMinV);
    bind.spin(u"FactorMaxV", f.doubleSpinBoxMaxV);

    // Nothing stands behind the symmetry button.
    f.checkButtonSymmetry->hide();
    adjustSize();
}

CmdDlgExtrapolation::~CmdDlgExtrapolation() { delete m_form; }
