#include "qtui/dialogs/CmdDlgHighlightsLite.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

// The reduced mode replaces the full highlights dialog under its name.
ZOR_REGISTER_UI_DIALOG_LITE("CmdDlgHighlights", CmdDlgHighlightsLite);

using namespace ZorUiQt;

// The form, laid out once; the widgets belong to their Qt parents.
class CmdDlgHighlightsLiteForm {
public:
    QGridLayout* gridLayout;
    QGroupBox* groupBox;
    QFormLayout* formLayout;
    ZorLabel* label;
    ZorSpinBox* spinBoxDesity;
    ZorSlider* sliderDesity;
    ZorLabel* label_2;
    ZorSpinBox* spinBoxWidth;
    ZorSlider* sliderWidth;
    ZorLabel* label_3;
    ZorSpinBox* spinBoxSharpness;
    ZorSlider* sliderSharpness;
    ZorLabel* label_4;
    ZorSpinBox* spinBoxMaterialMix;
    ZorSlider* sliderMaterialMix;
    ZorCheckButton* checkButtonSubdivide;
    ZorSpinBox* spinBoxRainbowDensity;
    ZorSlider* sliderRainbowDensity;
    QGroupBox* groupBox_2;
    QFormLayout* formLayout_2;
    ZorCheckButton* checkButtonGrid;
    ZorCheckButton* checkButtonAngleDistribution;
    ZorCheckButton* checkButtonNewTexture;
    ZorCheckButton* checkButtonRainbowColors;
    ZorCheckButton* checkButtonTunnelMode;
    ZorDoubleSpinBox* doubleSpinBoxTunnelRadius;
    ZorLabel* label_5;
    ZorDoubleSpinBox* doubleSpinBoxTessellateSAG;
    ZorCheckButton* checkButtonViewDependent;

    // One field of a spin box before its horizontal slider.
    static QHBoxLayout* spinAndSlider(QWidget* parent, const char* layoutName, ZorSpinBox*& spin, const char* spinName,
                                      ZorSlider*& slider, const char* sliderName)
    {
        auto* row = cmdDlgNamed(new QHBoxLayout(), layoutName);
        spin = cmdDlgNamed(new ZorSpinBox(parent), spinName);
        row->addWidget(spin);
        slider = cmdDlgNamed(new ZorSlider(parent), sliderName);
        slider->setOrientation(Qt::Horizontal);
        row->addWidget(slider);
        return row;
    }

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgHighlightsLite"));
        form->resize(288, 401);
        gridLayout = cmdDlgNamed(new QGridLayout(form), "gridLayout");

        groupBox = cmdDlgNamed(new QGroupBox(form), "groupBox");
        formLayout = cmdDlgNamed(new QFormLayout(groupBox), "formLayout");
        label = cmdDlgNamed(new ZorLabel(groupBox), "label");
        formLayout->setWidget(0, QFormLayout::LabelRole, label);
        formLayout->setLayout(0, QFormLayout::FieldRole,
                              spinAndSlider(groupBox, "horizontalLayout", spinBoxDesity, "spinBoxDesity", sliderDesity,
                                            "sliderDesity"));
        label_2 = cmdDlgNamed(new ZorLabel(groupBox), "label_2");
        formLayout->setWidget(1, QFormLayout::LabelRole, label_2);
        formLayout->setLayout(1, QFormLayout::FieldRole,
                              spinAndSlider(groupBox, "horizontalLayout_2", spinBoxWidth, "spinBoxWidth", sliderWidth,
                                            "sliderWidth"));
        label_3 = cmdDlgNamed(new ZorLabel(groupBox), "label_3");
        formLayout->setWidget(2, QFormLayout::LabelRole, label_3);
        formLayout->setLayout(2, QFormLayout::FieldRole,
                              spinAndSlider(groupBox, "horizontalLayout_3", spinBoxSharpness, "spinBoxSharpness",
                                            sliderSharpness, "sliderSharpness"));
        label_4 = cmdDlgNamed(new ZorLabel(groupBox), "label_4");
        formLayout->setWidget(3, QFormLayout::LabelRole, label_4);
        formLayout->setLayout(3, QFormLayout::FieldRole,
                              spinAndSlider(groupBox, "horizontalLayout_4", spinBoxMaterialMix, "spinBoxMaterialMix",
                                            sliderMaterialMix, "sliderMaterialMix"));
        // The switch stands where the rainbow density's caption would be.
        checkButtonSubdivide = cmdDlgNamed(new ZorCheckButton(groupBox), "checkButtonSubdivide");
        formLayout->setWidget(4, QFormLayout::LabelRole, checkButtonSubdivide);
        formLayout->setLayout(4, QFormLayout::FieldRole,
                              spinAndSlider(groupBox, "horizontalLayout_5", spinBoxRainbowDensity,
                                            "spinBoxRainbowDensity", sliderRainbowDensity, "sliderRainbowDensity"));
        gridLayout->addWidget(groupBox, 0, 0, 1, 1);

        groupBox_2 = cmdDlgNamed(new QGroupBox(form), "groupBox_2");
        formLayout_2 = cmdDlgNamed(new QFormLayout(groupBox_2), "formLayout_2");
        checkButtonGrid = cmdDlgNamed(new ZorCheckButton(groupBox_2), "checkButtonGrid");
        formLayout_2->setWidget(0, QFormLayout::LabelRole, checkButtonGrid);
        checkButtonAngleDistribution = cmdDlgNamed(new ZorCheckButton(groupBox_2), "checkButtonAngleDistribution");
        formLayout_2->setWidget(1, QFormLayout::LabelRole, checkButtonAngleDistribution);
        checkButtonNewTexture = cmdDlgNamed(new ZorCheckButton(groupBox_2), "checkButtonNewTexture");
        formLayout_2->setWidget(2, QFormLayout::LabelRole, checkButtonNewTexture);
        checkButtonRainbowColors = cmdDlgNamed(new ZorCheckButton(groupBox_2), "checkButtonRainbowColors");
        formLayout_2->setWidget(3, QFormLayout::LabelRole, checkButtonRainbowColors);
        checkButtonTunnelMode = cmdDlgNamed(new ZorCheckButton(groupBox_2), "checkButtonTunnelMode");
        formLayout_2->setWidget(4, QFormLayout::LabelRole, checkButtonTunnelMode);
        doubleSpinBoxTunnelRadius = cmdDlgNamed(new ZorDoubleSpinBox(groupBox_2), "doubleSpinBoxTunnelRadius");
        formLayout_2->setWidget(4, QFormLayout::FieldRole, doubleSpinBoxTunnelRadius);
        label_5 = cmdDlgNamed(new ZorLabel(groupBox_2), "label_5");
        formLayout_2->setWidget(5, QFormLayout::LabelRole, label_5);
        doubleSpinBoxTessellateSAG = cmdDlgNamed(new ZorDoubleSpinBox(groupBox_2), "doubleSpinBoxTessellateSAG");
        formLayout_2->setWidget(5, QFormLayout::FieldRole, doubleSpinBoxTessellateSAG);
        checkButtonViewDependent = cmdDlgNamed(new ZorCheckButton(groupBox_2), "checkButtonViewDependent");
        formLayout_2->setWidget(6, QFormLayout::SpanningRole, checkButtonViewDependent);
        gridLayout->addWidget(groupBox_2, 1, 0, 1, 1);

        gridLayout->addItem(new QSpacerItem(270, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0, 1, 1);
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgHighlightsLite", text); };
        form->setWindowTitle(tr("Form"));
        groupBox->setTitle(tr("Parameter"));
        label->setText(tr("Density"));
        label_2->setText(tr("Width"));
        label_3->setText(tr("Sharpness"));
        label_4->setText(tr("Transparency"));
        checkButtonSubdivide->setText(tr("Subdivide"));
        groupBox_2->setTitle(tr("Options"));
        checkButtonGrid->setText(tr("Grid"));
        checkButtonAngleDistribution->setText(tr("Angle"));
        checkButtonNewTexture->setText(tr("Edged"));
        checkButtonRainbowColors->setText(tr("Rainbow"));
        checkButtonTunnelMode->setText(tr("Tunnel"));
        label_5->setText(tr("Tolerance"));
        checkButtonViewDependent->setText(tr("View Dependent"));
    }
};

CmdDlgHighlightsLite::CmdDlgHighlightsLite(const HevKrUiDlgDescription* description,
                                           HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgHighlightsLiteForm)
{
    auto* content = new QWidget;
    content->setObjectName(QString::fromLatin1(metaObject()->className()));
    m_form->setupUi(content);
    setContentWidget(content);
    collectTreeViews(content);

    CmdDlgHighlightsLiteForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    // One proxy for both widgets: either edits the parameter and the other
    // follows at once.
    const auto pair = [&bind](const char16_t* name, ZorSpinBox* box, ZorSlider* slider) {
        ParUiValueQtProxy* proxy = bind.proxy(name, CmdDlgKind::Int, {box, slider});
        bindSpinBox(proxy, box);
        bindSlider(proxy, slider);
    };

    pair(u"IntDensity", f.spinBoxDesity, f.sliderDesity);
    pair(u"IntWidth", f.spinBoxWidth, f.sliderWidth);
    pair(u"IntSharpness", f.spinBoxSharpness, f.sliderSharpness);
    pair(u"IntMaterialMix", f.spinBoxMaterialMix, f.sliderMaterialMix);
    pair(u"IntRainbowDensity", f.spinBoxRainbowDensity, f.sliderRainbowDensity);
    bind.check(u"Subdivide", f.checkButtonSubdivide);
    bind.check(u"Grid", f.checkButtonGrid);
    bind.check(u"AngleDistribution", f.checkButtonAngleDistribution);
    bind.check(u"NewTexture", f.checkButtonNewTexture);
    bind.check(u"RainbowColors", f.checkButtonRainbowColors);
    bind.check(u"TunnelMode", f.checkButtonTunnelMode);
    bind.check(u"Dir1ViewDependent", f.checkButtonViewDependent);
    bind.spin(u"TunnelRadius", f.doubleSpinBoxTunnelRadius);
    bind.spin(u"TessellateSAG", f.doubleSpinBoxTessellateSAG);
    resize(sizeHint());
}

CmdDlgHighlightsLite::~CmdDlgHighlightsLite() { delete m_form; }
