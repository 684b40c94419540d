/*
 * Builds the display options panel, a two-column form of check buttons and combo boxes, and ties
 * each control to a value in the view controller's parameter list. The two setupUi functions
 * create and name the widgets, and the retranslateUi functions set their texts. The panel's
 * constructor runs the main form first, then obtains the symmetry form from its popup button, and
 * only then looks up the controller's values by name and binds them. Without a parameter list it
 * stops after the layout. Bindings go through helpers that take the raw value pointer, the panel
 * and the control, so the panel keeps no display state of its own.
 */
#include "qtui/app/OrvaneDisplayOptions.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpacerItem>

#include "interaction/commands/HevKrViewController.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorChooserWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

namespace {

// Looks the text up in the installed catalogues at the moment of the call, under the context
// "OrvaneDisplayOptions"; with no entry there the source text comes back. The symmetry form has
// its own context and does not go through here.
QString DisplayText(const char* text) { return QCoreApplication::translate("OrvaneDisplayOptions", text); }

// The flag changes only the size policy: an indented button may grow in width but keeps its
// height. The visible indent comes from the grid column the caller chooses, so a button such as
// checkButtonCurvatures sits in the indented column while keeping its default policy.
ZorUiQt::ZorCheckButton* MakeCheckButton(QWidget* form, const char* name, bool indented) {
    auto* button = new ZorUiQt::ZorCheckButton(form);
    button->setObjectName(QString::fromLatin1(name));
    if (indented) {
        button->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    }
    return button;
}

// A standard Qt check box instead of the kit's button. The type matters later: the panel's
// constructor picks the binding helper by casting each button, and a box made here takes the plain
// path.
QCheckBox* MakePlainCheckBox(QWidget* form, const char* name) {
    auto* box = new QCheckBox(form);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

}  // namespace

namespace Ui {

// Lays the controls out top to bottom in a grid of two columns. General switches and section heads
// start in column 0 and span both columns; the options belonging to a section sit in column 1
// alone. Row numbers are explicit and have gaps, for example 2 to 4, so a new row can use a free
// number without moving the others.
void OrvaneDisplayOptions::setupUi(QWidget* form) {
    if (form->objectName().isEmpty()) {
        form->setObjectName(QStringLiteral("OrvaneDisplayOptions"));
    }
    form->resize(156, 688);
    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    checkButtonGrid = MakeCheckButton(form, "checkButtonGrid", false);
    gridLayout->addWidget(checkButtonGrid, 0, 0, 1, 2);
    checkButtonNavigator = MakeCheckButton(form, "checkButtonNavigator", false);
    gridLayout->addWidget(checkButtonNavigator, 1, 0, 1, 2);
    checkButtonLight = MakeCheckButton(form, "checkButtonLight", false);
    gridLayout->addWidget(checkButtonLight, 2, 0, 1, 2);

    // The nested row is created without a parent and adopted by the grid in addLayout. Its widgets
    // are children of the form, not of the layout, which only positions them.
    horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    checkButtonSymmetry = MakeCheckButton(form, "checkButtonSymmetry", false);
    horizontalLayout_3->addWidget(checkButtonSymmetry);
    popupButtonSymmetryOptions = new ZorUiQt::ZorPopupButton(form);
    popupButtonSymmetryOptions->setObjectName(QStringLiteral("popupButtonSymmetryOptions"));
    horizontalLayout_3->addWidget(popupButtonSymmetryOptions);
    gridLayout->addLayout(horizontalLayout_3, 4, 0, 1, 2);

    checkButtonColors = MakeCheckButton(form, "checkButtonColors", false);
    gridLayout->addWidget(checkButtonColors, 5, 0, 1, 2);
    checkButtonMaterials = MakePlainCheckBox(form, "checkButtonMaterials");
    gridLayout->addWidget(checkButtonMaterials, 6, 0, 1, 2);
    checkButtonFeatures = MakeCheckButton(form, "checkButtonFeatures", false);
    gridLayout->addWidget(checkButtonFeatures, 7, 0, 1, 2);
    checkButtonHidden = MakeCheckButton(form, "checkButtonHidden", false);
    gridLayout->addWidget(checkButtonHidden, 8, 0, 1, 2);

    // The line separates the general switches above from the sections per object kind below.
    line = new QFrame(form);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    gridLayout->addWidget(line, 10, 0, 1, 2);

    checkButtonSurfaces = MakeCheckButton(form, "checkButtonSurfaces", false);
    gridLayout->addWidget(checkButtonSurfaces, 11, 0, 1, 2);
    // This one fixed spacer, 15 pixels wide, gives column 0 its width, since every other item
    // starting in that column spans both. It therefore indents the column 1 options of all
    // sections, not just the row it stands in.
    gridLayout->addItem(new QSpacerItem(15, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 13, 0, 1, 1);
    checkButtonSurfacesEdges = MakeCheckButton(form, "checkButtonSurfacesEdges", true);
    gridLayout->addWidget(checkButtonSurfacesEdges, 13, 1, 1, 1);
    checkButtonSurfacesIsolines = MakeCheckButton(form, "checkButtonSurfacesIsolines", true);
    gridLayout->addWidget(checkButtonSurfacesIsolines, 15, 1, 1, 1);
    checkButtonSurfacesCVs = MakeCheckButton(form, "checkButtonSurfacesCVs", true);
    gridLayout->addWidget(checkButtonSurfacesCVs, 16, 1, 1, 1);
    checkButtonSurfacesFaceCVs = MakeCheckButton(form, "checkButtonSurfacesFaceCVs", true);
    gridLayout->addWidget(checkButtonSurfacesFaceCVs, 17, 1, 1, 1);

    checkButtonCurves = MakeCheckButton(form, "checkButtonCurves", false);
    gridLayout->addWidget(checkButtonCurves, 18, 0, 1, 2);
    checkButtonCurveEnds = MakeCheckButton(form, "checkButtonCurveEnds", true);
    gridLayout->addWidget(checkButtonCurveEnds, 20, 1, 1, 1);
    checkButtonCurvesCVs = MakeCheckButton(form, "checkButtonCurvesCVs", true);
    gridLayout->addWidget(checkButtonCurvesCVs, 21, 1, 1, 1);

    checkButtonMeshes = MakeCheckButton(form, "checkButtonMeshes", false);
    gridLayout->addWidget(checkButtonMeshes, 22, 0, 1, 2);
    checkButtonMeshVertices = MakePlainCheckBox(form, "checkButtonMeshVertices");
    gridLayout->addWidget(checkButtonMeshVertices, 23, 1, 1, 1);
    checkButtonMeshesEdges = MakeCheckButton(form, "checkButtonMeshesEdges", true);
    gridLayout->addWidget(checkButtonMeshesEdges, 24, 1, 1, 1);
    checkButtonMeshesShading = MakeCheckButton(form, "checkButtonMeshesShading", true);
    gridLayout->addWidget(checkButtonMeshesShading, 26, 1, 1, 1);

    checkButtonFeedback = MakeCheckButton(form, "checkButtonFeedback", false);
    gridLayout->addWidget(checkButtonFeedback, 27, 0, 1, 2);
    checkButtonSelectedCVs = MakeCheckButton(form, "checkButtonSelectedCVs", true);
    gridLayout->addWidget(checkButtonSelectedCVs, 29, 1, 1, 1);

    // The switch and the combo box choosing its type share one cell of the indented column, so
    // both move together if the row number changes.
    horizontalLayout_5 = new QHBoxLayout();
    horizontalLayout_5->setObjectName(QStringLiteral("horizontalLayout_5"));
    checkButtonShowUV = MakeCheckButton(form, "checkButtonShowUV", true);
    horizontalLayout_5->addWidget(checkButtonShowUV);
    comboBoxUVTypes = new ZorUiQt::ZorComboBoxInt(form);
    comboBoxUVTypes->setObjectName(QStringLiteral("comboBoxUVTypes"));
    horizontalLayout_5->addWidget(comboBoxUVTypes);
    gridLayout->addLayout(horizontalLayout_5, 30, 1, 1, 1);

    checkButtonShowSpans = MakeCheckButton(form, "checkButtonShowSpans", true);
    gridLayout->addWidget(checkButtonShowSpans, 31, 1, 1, 1);
    checkButtonCurvatures = MakeCheckButton(form, "checkButtonCurvatures", false);
    gridLayout->addWidget(checkButtonCurvatures, 32, 1, 1, 1);

    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    checkButtonConnectChecker = MakeCheckButton(form, "checkButtonConnectChecker", false);
    horizontalLayout_2->addWidget(checkButtonConnectChecker);
    comboBoxConnectChecker = new ZorUiQt::ZorComboBoxInt(form);
    comboBoxConnectChecker->setObjectName(QStringLiteral("comboBoxConnectChecker"));
    horizontalLayout_2->addWidget(comboBoxConnectChecker);
    gridLayout->addLayout(horizontalLayout_2, 33, 1, 1, 1);

    checkButtonReferences = MakeCheckButton(form, "checkButtonReferences", false);
    gridLayout->addWidget(checkButtonReferences, 36, 1, 1, 1);
    checkButtonGhosted = MakeCheckButton(form, "checkButtonGhosted", true);
    gridLayout->addWidget(checkButtonGhosted, 37, 1, 1, 1);
    // The last row takes up spare height. Without it a panel taller than its contents would spread
    // the extra space between the rows above.
    gridLayout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 38, 1, 1, 1);

    // Must follow the creation of the last button, because it dereferences every button pointer of
    // the form.
    retranslateUi(form);
    // Qt finds slots named on_objectName_signalName by the names of the child objects, so this
    // comes after all of them have been named.
    QMetaObject::connectSlotsByName(form);
}

// Can be called again to refresh the captions after a language change, as it creates nothing. The
// entries of the combo boxes are not covered: the panel's constructor adds those.
void OrvaneDisplayOptions::retranslateUi(QWidget* form) {
    form->setWindowTitle(DisplayText("Form"));
    // QAbstractButton is the common base of the kit's buttons, the plain check boxes and the popup
    // button, so one loop can serve them all. Captions may repeat: "CVs" stands under surfaces,
    // curves and the active section, and only the pointer tells them apart.
    const std::pair<QAbstractButton*, const char*> texts[] = {
        {checkButtonGrid, "Grid"},
        {checkButtonNavigator, "Navigator"},
        {checkButtonLight, "Light"},
        {checkButtonSymmetry, "Symmetry"},
        {popupButtonSymmetryOptions, "O"},
        {checkButtonColors, "Colors"},
        {checkButtonMaterials, "Materials"},
        {checkButtonFeatures, "Features"},
        {checkButtonHidden, "Hidden"},
        {checkButtonSurfaces, "Surfaces"},
        {checkButtonSurfacesEdges, "Edges"},
        {checkButtonSurfacesIsolines, "Isolines"},
        {checkButtonSurfacesCVs, "CVs"},
        {checkButtonSurfacesFaceCVs, "Face CVs"},
        {checkButtonCurves, "Curves"},
        {checkButtonCurveEnds, "Ends"},
        {checkButtonCurvesCVs, "CVs"},
        {checkButtonMeshes, "Meshes"},
        {checkButtonMeshVertices, "Vertices"},
        {checkButtonMeshesEdges, "Edges"},
        {checkButtonMeshesShading, "Shading"},
        {checkButtonFeedback, "Active"},
        {checkButtonSelectedCVs, "CVs"},
        {checkButtonShowUV, "U/V"},
        {checkButtonShowSpans, "Spans"},
        {checkButtonCurvatures, "Curvatures"},
        {checkButtonConnectChecker, "CC"},
        {checkButtonReferences, "References"},
        {checkButtonGhosted, "Ghosted"},
    };
    for (const auto& [button, text] : texts) {
        button->setText(DisplayText(text));
    }
}

// Fills the small form shown by the symmetry popup button: the plane chooser across the full
// width, and the "Both" button below it in the label column. The combo box is left empty here; the
// panel's constructor adds its entries and binds both controls.
void OrvaneSymmetryOptions::setupUi(QWidget* form) {
    if (form->objectName().isEmpty()) {
        form->setObjectName(QStringLiteral("OrvaneSymmetryOptions"));
    }
    form->resize(110, 78);
    formLayout = new QFormLayout(form);
    formLayout->setObjectName(QStringLiteral("formLayout"));
    planeComboBox = new ZorUiQt::ZorComboBoxInt(form);
    planeComboBox->setObjectName(QStringLiteral("planeComboBox"));
    formLayout->setWidget(1, QFormLayout::SpanningRole, planeComboBox);
    checkButtonBoth = new ZorUiQt::ZorCheckButton(form);
    checkButtonBoth->setObjectName(QStringLiteral("checkButtonBoth"));
    formLayout->setWidget(2, QFormLayout::LabelRole, checkButtonBoth);
    retranslateUi(form);
    QMetaObject::connectSlotsByName(form);
}

// Only the title and the button have texts to translate; the plane letters are fixed strings added
// by the panel's constructor.
void OrvaneSymmetryOptions::retranslateUi(QWidget* form) {
    form->setWindowTitle(QCoreApplication::translate("OrvaneSymmetryOptions", "Form"));
    checkButtonBoth->setText(QCoreApplication::translate("OrvaneSymmetryOptions", "Both"));
}

}  // namespace Ui

namespace {

// Serves the integer values as well as the on/off switches, for example "UVTypes" and
// "SymmetryPlaneType". The name is the controller's key, not the caption on the button.
HevKrParUIValue* DisplaySwitch(HevKrParList& list, const char16_t* name) {
    // The list holds its values for the life of the controller, so the raw
    // pointer outlives the reference this lookup hands back.
    return list.GetUIValue(HevKrWString(name)).Get();
}

// The "Both" button stands for an integer (bit 0) rather than a boolean.
void BindCheckButtonValue(HevKrParUIValue* parameter, QWidget* panel, ZorUiQt::ZorCheckButton* button) {
    // The proxy stands between parameter and button and carries changes both ways. Both classes'
    // setValue and valueChanged meet in an int signature; qOverload selects it on the proxy, whose
    // functions are overloaded, so the value is not forced through a boolean.
    auto* proxy = new ParUiValueQtProxy(parameter, panel);
    QObject::connect(button, &ZorUiQt::ZorCheckButton::valueChanged, proxy,
                     qOverload<int>(&ParUiValueQtProxy::setValue));
    QObject::connect(proxy, qOverload<int>(&ParUiValueQtProxy::valueChanged), button,
                     &ZorUiQt::ZorCheckButton::setValue);
    proxy->connectWidgetState(button);
    proxy->setupParameterHelp(button);
    // Comes last, when the connections exist, so that a value the proxy emits during this first
    // update reaches the button.
    proxy->updateWidget();
}

}  // namespace

// The Ui class of the same name is a plain holder of widget pointers; this class is the widget
// they are placed in. setupUi has to run first, since everything after it uses those pointers.
OrvaneDisplayOptions::OrvaneDisplayOptions(QWidget* parent) : QWidget(parent), m_ui(new Ui::OrvaneDisplayOptions) {
    m_ui->setupUi(this);
    // The returned form must already hold its widgets: its combo box and button are filled and
    // bound further down.
    m_symmetry = m_ui->popupButtonSymmetryOptions->setPopupElement<Ui::OrvaneSymmetryOptions>();

    // The local reference keeps the list alive while the constructor works on it. When it is null,
    // the combo boxes stay empty too, because their entries are added only after this test.
    HevKrRefPtr<HevKrParUI> group = HevKrViewController::GetInstance().GetParameterList();
    if (!group) {
        // A recording controller has no switches: the panel stays unbound.
        return;
    }
    HevKrParList& list = *group;
    const Ui::OrvaneDisplayOptions& ui = *m_ui;
    // Pairs the controller's key with the button that shows it. Keys, member names and captions
    // can differ: "Feedback" drives checkButtonFeedback, which reads "Active", and "LightTool"
    // drives the button reading "Light". The order here has no influence on the layout, which
    // setupUi has fixed.
    const std::pair<const char16_t*, QAbstractButton*> switches[] = {
        {u"Grid", ui.checkButtonGrid},
        {u"ViewNavigator", ui.checkButtonNavigator},
        {u"Symmetry", ui.checkButtonSymmetry},
        {u"Features", ui.checkButtonFeatures},
        {u"LightTool", ui.checkButtonLight},
        {u"Surfaces", ui.checkButtonSurfaces},
        {u"SurfacesEdges", ui.checkButtonSurfacesEdges},
        {u"SurfacesIsolines", ui.checkButtonSurfacesIsolines},
        {u"SurfacesCVs", ui.checkButtonSurfacesCVs},
        {u"SurfacesFaceCVs", ui.checkButtonSurfacesFaceCVs},
        {u"Curves", ui.checkButtonCurves},
        {u"CurvesCVs", ui.checkButtonCurvesCVs},
        {u"CurvesEnds", ui.checkButtonCurveEnds},
        {u"Meshes", ui.checkButtonMeshes},
        {u"MeshesEdges", ui.checkButtonMeshesEdges},
        {u"MeshesVertices", ui.checkButtonMeshVertices},
        {u"MeshesShading", ui.checkButtonMeshesShading},
        {u"Feedback", ui.checkButtonFeedback},
        {u"ShowReferences", ui.checkButtonReferences},
        {u"SelectedCVs", ui.checkButtonSelectedCVs},
        {u"ShowSpans", ui.checkButtonShowSpans},
        {u"IndividualColors", ui.checkButtonColors},
        {u"IndividualMaterials", ui.checkButtonMaterials},
        {u"Ghosted", ui.checkButtonGhosted},
        {u"ShowUV", ui.checkButtonShowUV},
        {u"Hidden", ui.checkButtonHidden},
        {u"Curvatures", ui.checkButtonCurvatures},
        {u"ConnectChecker", ui.checkButtonConnectChecker},
    };
    // The cast yields null for checkButtonMaterials and checkButtonMeshVertices, which therefore
    // go to bindPlainCheckBox; the other buttons in the table are the kit's own. Changing a
    // button's type in setupUi moves it to the other branch without an edit here.
    for (const auto& [name, button] : switches) {
        // A plain check box has no parameter help; the kit's buttons do.
        if (qobject_cast<ZorUiQt::ZorCheckButton*>(button) != nullptr) {
            ZorUiQt::bindCheckButton(DisplaySwitch(list, name), this, button);
        } else {
            ZorUiQt::bindPlainCheckBox(DisplaySwitch(list, name), this, button);
        }
    }

    // The first argument is the integer bound to the parameter, the second only its caption:
    // choosing "G2" stands for the value 2. The entries are added before the binding, so they
    // exist when it is set up. "ConnectChecker" itself is a separate switch, bound in the loop
    // above.
    ui.comboBoxConnectChecker->addValueItem(0, DisplayText("G0"));
    ui.comboBoxConnectChecker->addValueItem(1, DisplayText("G1"));
    ui.comboBoxConnectChecker->addValueItem(2, DisplayText("G2"));
    ui.comboBoxConnectChecker->addValueItem(3, DisplayText("G3"));
    ZorUiQt::bindComboBoxInt(DisplaySwitch(list, u"ConnectCheckerCont"), this, ui.comboBoxConnectChecker);

    ui.comboBoxUVTypes->addValueItem(0, DisplayText("N"));
    ui.comboBoxUVTypes->addValueItem(1, DisplayText("UV"));
    ui.comboBoxUVTypes->addValueItem(2, DisplayText("All"));
    ZorUiQt::bindComboBoxInt(DisplaySwitch(list, u"UVTypes"), this, ui.comboBoxUVTypes);

    // The mirror planes are numbered from 1, as the controller stores them.
    m_symmetry->planeComboBox->addValueItem(1, QStringLiteral("X"));
    m_symmetry->planeComboBox->addValueItem(2, QStringLiteral("Y"));
    m_symmetry->planeComboBox->addValueItem(3, QStringLiteral("Z"));
    // Uses the local integer binding, not the helper from the loop, because this value is stored
    // as a number.
    BindCheckButtonValue(DisplaySwitch(list, u"SymmetryMode"), this, m_symmetry->checkButtonBoth);
    ZorUiQt::bindComboBoxInt(DisplaySwitch(list, u"SymmetryPlaneType"), this, m_symmetry->planeComboBox);
}

// Frees only the holder of pointers. The widgets are Qt children of the panel and are destroyed
// afterwards by the base class destructor.
OrvaneDisplayOptions::~OrvaneDisplayOptions() { delete m_ui; }
