/*
 * Turns parameter names into Qt bindings for one dialog. value() hands back a raw parameter once
 * its kind fits, while selection() and direction() build proxies and attach them to widgets. All
 * three search the group taken from the description's dialog model and send failures to missing(),
 * which works with one reporter shared by all lookups. The lookup owns neither the group nor the
 * widgets, so its results are good only while those live.
 */
#include "qtui/dialogs/CmdDlgParameterLookup.h"

#include <QAbstractItemView>
#include <QWidget>
#include <QtGlobal>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialog.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "interaction/tools/HevKrUiDlgFactory.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorItemWidgets.h"

namespace ZorUiQt {

namespace {

// The function-local static is built on first use, so a reporter can be installed during static
// initialisation whatever the order of the translation units.
CmdDlgMissingParameterReporter& installedReporter()
{
    static CmdDlgMissingParameterReporter reporter;
    return reporter;
}

QString nameText(const char16_t* name) { return QString::fromUtf16(name); }

// Scalar kinds must match exactly, so an Int parameter asked for as Double is refused, not
// converted. Text and IntVector compare the category instead, which lets in each kind filed under
// it.
bool kindFits(int kind, CmdDlgKind wanted)
{
    switch (wanted) {
        case CmdDlgKind::Bool: return kind == HevKrParKindBool;
        case CmdDlgKind::Int: return kind == HevKrParKindInt;
        case CmdDlgKind::Double: return kind == HevKrParKindDouble;
        case CmdDlgKind::Text: return HevKrParCategoryOfKind(kind) == HevKrParKindWString
                                      || HevKrParCategoryOfKind(kind) == HevKrParKindString;
        case CmdDlgKind::IntVector: return HevKrParCategoryOfKind(kind) == HevKrParKindInts;
        // The range test needs the kinds from point to frame to stay contiguous; another kind
        // inserted between them would pass as geometric.
        case CmdDlgKind::Geometric: return kind >= HevKrParKindPoint && kind <= HevKrParKindFrame;
        case CmdDlgKind::Any: return true;
        case CmdDlgKind::TextList: return kind == HevKrParKindWStrings;
        case CmdDlgKind::BoolVector: return kind == HevKrParKindBools;
    }
    // Each case returns, so this is reached only by a value without a case. Such a CmdDlgKind fits
    // no parameter, and its widgets end up disabled.
    return false;
}

}  // namespace

CmdDlgMissingParameterReporter setCmdDlgMissingParameterReporter(CmdDlgMissingParameterReporter reporter)
{
    // The old reporter is moved out before the slot is overwritten, so a caller can pass the
    // result back later to restore it.
    CmdDlgMissingParameterReporter before = std::move(installedReporter());
    installedReporter() = std::move(reporter);
    return before;
}

CmdDlgParameterLookup::CmdDlgParameterLookup(const QString& dialogClass, const HevKrUiDlgDescription* description)
    : m_dialogClass(dialogClass)
{
    // Without a description or a dialog model m_group stays null, and each later lookup takes its
    // missing-name path.
    if (description && description->dialog) m_group = description->dialog->GetParameterList();
}

HevKrParUIValue* CmdDlgParameterLookup::value(const char16_t* name, CmdDlgKind kind,
                                              std::initializer_list<QWidget*> widgets)
{
    HevKrRefPtr<HevKrParUIValue> found;
    if (m_group) m_group->FindUIValue(HevKrWString(name), found);
    // An absent group and an unknown name both leave found null, so one branch serves both.
    if (!found) {
        missing(name, QStringLiteral("no value of this name"), widgets);
        return nullptr;
    }
    if (!kindFits(found->GetKind(), kind)) {
        missing(name, QStringLiteral("a value of kind %1, which its widget cannot show").arg(found->GetKind()),
                widgets);
        return nullptr;
    }
    // The group keeps the parameter alive as long as the dialog exists.
    return found.Get();
}

SelInfoQtProxy* CmdDlgParameterLookup::selection(const char16_t* name, ZorSelectionBox* box, QWidget* owner)
{
    HevKrParUISelInfo* input = nullptr;
    if (m_group) {
        HevKrRefPtr<HevKrParBase> found = m_group->FindParameter(HevKrWString(name));
        // The type test must precede the static_cast. A parameter of another class leaves input
        // null and counts as absent.
        if (found && found->IsA(HevKrParUISelInfo::StaticTypeDescriptor()))
            input = static_cast<HevKrParUISelInfo*>(found.Get());
    }
    if (!input) missing(name, QStringLiteral("no selection input of this name"), {box});
    // The proxy is made even when input is null, so callers get an object in either case and need
    // no check.
    auto* proxy = new SelInfoQtProxy(input, owner);
    proxy->attachToBox(box);
    return proxy;
}

// For the name "Direction" this needs "Direction", "DirectionGeoCtl" and "Direction_Sel".
// Whichever part fails, the report goes out under the plain name "Direction".
GeoSelQtProxy* CmdDlgParameterLookup::direction(const char16_t* name, QAbstractItemView* view, QWidget* owner,
                                                bool withSurfaceNormal)
{
    const HevKrWString valueName(name);
    HevKrRefPtr<HevKrParUIValue> value;
    HevKrParUI* choices = nullptr;
    HevKrParUISelInfo* input = nullptr;
    QString problem;
    if (m_group) {
        m_group->FindUIValue(valueName, value);
        HevKrRefPtr<HevKrParBase> found = m_group->FindParameter(valueName + u"GeoCtl");
        // choices and input are only tested for null below; the proxy gets the group and the name
        // instead, so reusing found for the next search does no harm to them.
        choices = dynamic_cast<HevKrParUI*>(found.Get());
        found = m_group->FindParameter(valueName + u"_Sel");
        if (found && found->IsA(HevKrParUISelInfo::StaticTypeDescriptor()))
            input = static_cast<HevKrParUISelInfo*>(found.Get());
    }
    // Only the first failing test sets the text, and an empty text afterwards means that all parts
    // were found.
    if (!value)
        problem = QStringLiteral("no value of this name");
    else if (!kindFits(value->GetKind(), CmdDlgKind::Geometric))
        problem = QStringLiteral("a value of kind %1, which its widget cannot show").arg(value->GetKind());
    else if (!choices)
        problem = QStringLiteral("no group \"%1GeoCtl\" of the ways to give it").arg(nameText(name));
    else if (!input)
        problem = QStringLiteral("no selection input \"%1_Sel\"").arg(nameText(name));
    // A direction missing any of its three parts is bound to nothing at
    // all: the proxy is made over no parameters.
    if (!problem.isEmpty()) missing(name, problem, {view});
    auto* proxy = new GeoSelQtProxy(problem.isEmpty() ? m_group : nullptr, valueName, withSurfaceNormal, owner);
    proxy->attachView(view);
    return proxy;
}

void CmdDlgParameterLookup::missing(const char16_t* name, const QString& problem,
                                    std::initializer_list<QWidget*> widgets)
{
    // Disabling comes before the duplicate test, so a second widget bound to an already reported
    // name is still disabled.
    for (QWidget* widget : widgets)
        if (widget) widget->setEnabled(false);
    // insert() yields false in second for a name already in the set, which ends the call without
    // another report.
    if (!m_reported.insert(nameText(name)).second) return;
    // An empty std::function converts to false, which selects the Qt warning.
    if (const CmdDlgMissingParameterReporter& reporter = installedReporter())
        reporter(m_dialogClass, nameText(name), problem);
    else
        qWarning("%s: parameter \"%s\": %s; its widget stays disabled", qPrintable(m_dialogClass),
                 qPrintable(nameText(name)), qPrintable(problem));
}

}  // namespace ZorUiQt
