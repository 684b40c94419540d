#include "qtui/dialogs/CmdDlgStripesGroups.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

using namespace ZorUiQt;

QHBoxLayout* CmdDlgStripesGroups::spinAndSlider(QWidget* parent, const char* layoutName, ZorSpinBox*& spin,
                                                const char* spinName, ZorSlider*& slider, const char* sliderName)
{
    auto* row = cmdDlgNamed(new QHBoxLayout(), layoutName);
    spin = cmdDlgNamed(new ZorSpinBox(parent), spinName);
    row->addWidget(spin);
    slider = cmdDlgNamed(new ZorSlider(parent), sliderName);
    slider->setOrientation(Qt::Horizontal);
    row->addWidget(slider);
    return row;
}

void CmdDlgStripesGroups::setup(QWidget* page, bool full)
{
    const int first = full ? 1 : 0;
    groupBox = cmdDlgNamed(new QGroupBox(page), "groupBox");
    formLayout = cmdDlgNamed(new QFormLayout(groupBox), "formLayout");
    label = cmdDlgNamed(new ZorLabel(groupBox), "label");
    formLayout->setWidget(first, QFormLayout::LabelRole, label);
    formLayout->setLayout(first, QFormLayout::FieldRole,
                          spinAndSlider(groupBox, "horizontalLayout", spinBoxDesity, "spinBoxDesity", sliderDesity,
                                        "sliderDesity"));
    label_2 = cmdDlgNamed(new ZorLabel(groupBox), "label_2");
    formLayout->setWidget(first + 1, QFormLayout::LabelRole, label_2);
    formLayout->setLayout(first + 1, QFormLayout::FieldRole,
                          spinAndSlider(groupBox, "horizontalLayout_2", spinBoxWidth, "spinBoxWidth", sliderWidth,
                                        "sliderWidth"));
    label_3 = cmdDlgNamed(new ZorLabel(groupBox), "label_3");
    formLayout->setWidget(first + 2, QFormLayout::LabelRole, label_3);
    formLayout->setLayout(first + 2, QFormLayout::FieldRole,
                          spinAndSlider(groupBox, "horizontalLayout_3", spinBoxSharpness, "spinBoxSharpness",
                                        sliderSharpness, "sliderSharpness"));
    label_4 = cmdDlgNamed(new ZorLabel(groupBox), "label_4");
    formLayout->setWidget(first + 3, QFormLayout::LabelRole, label_4);
    formLayout->setLayout(first + 3, QFormLayout::FieldRole,
                          spinAndSlider(groupBox, "horizontalLayout_4", spinBoxMaterialMix, "spinBoxMaterialMix",
                                        sliderMaterialMix, "sliderMaterialMix"));
    // The switch stands where the rainbow density's caption would be.
    checkButtonSubdivide = cmdDlgNamed(new ZorCheckButton(groupBox), "checkButtonSubdivide");
    if (full) cmdDlgPolicy(checkButtonSubdivide, QSizePolicy::Minimum, QSizePolicy::Expanding);
    formLayout->setWidget(first + 4, QFormLayout::LabelRole, checkButtonSubdivide);
    formLayout->setLayout(first + 4, QFormLayout::FieldRole,
                          spinAndSlider(groupBox, "horizontalLayout_5", spinBoxRainbowDensity, "spinBoxRainbowDensity",
                                        sliderRainbowDensity, "sliderRainbowDensity"));

    groupBox_2 = cmdDlgNamed(new QGroupBox(page), "groupBox_2");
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
    if (full) cmdDlgPolicy(checkButtonTunnelMode, QSizePolicy::Minimum, QSizePolicy::Expanding);
    formLayout_2->setWidget(4, QFormLayout::LabelRole, checkButtonTunnelMode);
    doubleSpinBoxTunnelRadius = cmdDlgNamed(new ZorDoubleSpinBox(groupBox_2), "doubleSpinBoxTunnelRadius");
    formLayout_2->setWidget(4, QFormLayout::FieldRole, doubleSpinBoxTunnelRadius);
    label_5 = cmdDlgNamed(new ZorLabel(groupBox_2), "label_5");
    formLayout_2->setWidget(5, QFormLayout::LabelRole, label_5);
    doubleSpinBoxTessellateSAG = cmdDlgNamed(new ZorDoubleSpinBox(groupBox_2), "doubleSpinBoxTessellateSAG");
    if (full) doubleSpinBoxTessellateSAG->setDecimals(4);
    formLayout_2->setWidget(5, QFormLayout::FieldRole, doubleSpinBoxTessellateSAG);
    checkButtonViewDependent = cmdDlgNamed(new ZorCheckButton(groupBox_2), "checkButtonViewDependent");
    formLayout_2->setWidget(6, QFormLayout::SpanningRole, checkButtonViewDependent);
}

void CmdDlgStripesGroups::retranslate(const char* context)
{
    const auto tr = [context](const char* text) { return QCoreApplication::translate(context, text); };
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

void CmdDlgStripesGroups::bind(const CmdDlgBinder& bind) const
{
    const auto pair = [&bind](const char16_t* name, ZorSpinBox* box, ZorSlider* slider) {
        ParUiValueQtProxy* proxy = bind.proxy(name, CmdDlgKind::Int, {box, slider});
        bindSpinBox(proxy, box);
        bindSlider(proxy, slider);
    };
    pair(u"IntDensity", spinBoxDesity, sliderDesity);
    pair(u"IntWidth", spinBoxWidth, sliderWidth);
    pair(u"IntSharpness", spinBoxSharpness, sliderSharpness);
    pair(u"IntMaterialMix", spinBoxMaterialMix, sliderMaterialMix);
    pair(u"IntRainbowDensity", spinBoxRainbowDensity, sliderRainbowDensity);
    bind.check(u"Subdivide", checkButtonSubdivide);
    bind.check(u"Grid", checkButtonGrid);
    bind.check(u"AngleDistribution", checkButtonAngleDistribution);
    bind.check(u"NewTexture", checkButtonNewTexture);
    bind.check(u"RainbowColors", checkButtonRainbowColors);
    bind.check(u"TunnelMode", checkButtonTunnelMode);
    bind.check(u"Dir1ViewDependent", checkButtonViewDependent);
    bind.spin(u"TunnelRadius", doubleSpinBoxTunnelRadius);
    bind.spin(u"TessellateSAG", doubleSpinBoxTessellateSAG);
}
