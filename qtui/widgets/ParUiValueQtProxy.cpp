/*
 * Moves values between one parameter and one Qt object in both directions. Parameter events land
 * in the on...Changed handlers, which call the matching push function, and that emits a signal;
 * the setValue slots and toggleValue go the other way through write. The two paths share
 * m_acceptEdits, which blocks write during value, range and step pushes, and m_displayFactor,
 * which pushMagnitude sets and the double conversions use. Construction emits nothing, so callers
 * make their connections first and then call updateWidget.
 */
#include "qtui/widgets/ParUiValueQtProxy.h"

#include <QAction>
#include <QByteArray>
#include <QWidget>

#include "framework/HevKrParBase.h"
#include "qtui/widgets/ZorWidgetMixins.h"

namespace {

HevKrWString ToWString(const QString& text)
{
    // The size counts UTF-16 units, not characters, so a character outside the basic plane counts
    // as two and is passed on whole.
    return HevKrWString(reinterpret_cast<const char16_t*>(text.utf16()), text.size());
}

QString FromWString(const HevKrWString& text)
{
    return QString::fromUtf16(text.GetData(), text.GetLength());
}

}  // namespace

ParUiValueQtProxy::ParUiValueQtProxy(HevKrParUIValue* parameter, QObject* parent) : QObject(parent)
{
    if (parameter) {
        namespace E = HevKrEventParUIValue;
        // The handlers are given as base class members and reach the overrides below by virtual
        // dispatch. An event that arrives before m_parameter is set further down does nothing,
        // since the push functions test it.
        parameter->AddListener(this, E::ValueChanged(), &ParUiValueQtProxyBase::onValueChanged, 0);
        parameter->AddListener(this, E::MagnitudeChanged(), &ParUiValueQtProxyBase::onMagnitudeChanged, 0);
        parameter->AddListener(this, E::MinMaxChanged(), &ParUiValueQtProxyBase::onMinMaxChanged, 0);
        parameter->AddListener(this, E::StepSizeChanged(), &ParUiValueQtProxyBase::onStepSizeChanged, 0);
        parameter->AddListener(this, E::VisibleChanged(), &ParUiValueQtProxyBase::onVisibleChanged, 0);
        parameter->AddListener(this, E::EnabledChanged(), &ParUiValueQtProxyBase::onEnabledChanged, 0);
    }
    m_acceptEdits = true;
    m_displayFactor = 1.0;
    m_parameter = parameter;
    if (parameter) parameter->SetStatus(2);
}

ParUiValueQtProxy::~ParUiValueQtProxy()
{
    // The weak reference goes first; the subscriber part then unlinks the
    // proxy from a parameter still alive.
    m_parameter = nullptr;
}

template <class F>
void ParUiValueQtProxy::pushing(F&& push)
{
    // The old state is saved rather than assumed true because pushes can nest: a push started
    // inside another one must leave edits refused when it ends, and only the outermost one opens
    // them again.
    const bool previous = m_acceptEdits;
    m_acceptEdits = false;
    try {
        push();
    } catch (...) {
        m_acceptEdits = previous;
        throw;
    }
    m_acceptEdits = previous;
}

template <class F>
void ParUiValueQtProxy::write(F&& store)
{
    if (!m_parameter || !m_acceptEdits) return;
    // The write publishes into subscribers that may drop the parameter's
    // last other reference: hold it for the whole call.
    HevKrRefPtr<HevKrParUIValue> held(m_parameter.Get());
    // The store comes first so that the dependency update already works with the new value.
    store(*held);
    held->UpdateDependencies(held->GetFirstId(), true);
}

void ParUiValueQtProxy::setValue(double v)
{
    // Converts the shown number back to the stored one: with the angle factor, 90 in the widget is
    // stored as 90 / 57.29578 = 1.5708. The integer and list overloads store their numbers
    // unscaled.
    const double stored = v / m_displayFactor;
    write([stored](HevKrParUIValue& p) { p.SetDouble(stored, 0, false); });
}

void ParUiValueQtProxy::setValue(int v)
{
    write([v](HevKrParUIValue& p) { p.SetInt(v, 0, false); });
}

void ParUiValueQtProxy::setValue(bool v)
{
    write([v](HevKrParUIValue& p) { p.SetBool(v, 0, false); });
}

void ParUiValueQtProxy::setValue(QString v)
{
    if (!m_parameter) return;
    // The parameter's category decides the encoding: UTF-16 for a wide string, UTF-8 for a plain
    // one. For any other category the text is dropped and no dependency update runs.
    const int category = m_parameter->GetCategory();
    if (category == HevKrParKindWString) {
        const HevKrWString text = ToWString(v);
        write([&text](HevKrParUIValue& p) { p.SetWString(text, 0, false); });
    } else if (category == HevKrParKindString) {
        const QByteArray utf8 = v.toUtf8();
        const HevKrString text(utf8.constData(), utf8.size());
        write([&text](HevKrParUIValue& p) { p.SetString(text, 0, false); });
    }
}

void ParUiValueQtProxy::setValue(std::vector<int> v)
{
    write([&v](HevKrParUIValue& p) { p.SetInts(std::vector<std::int32_t>(v.begin(), v.end()), 0, false); });
}

void ParUiValueQtProxy::setValue(std::vector<double> v)
{
    write([&v](HevKrParUIValue& p) { p.SetDoubles(v, 0, false); });
}

void ParUiValueQtProxy::setValue(std::vector<std::string> v)
{
    write([&v](HevKrParUIValue& p) { p.SetStdStrings(v, 0, false); });
}

void ParUiValueQtProxy::toggleValue()
{
    // The current value is read inside write, after the checks, so a refused toggle touches
    // nothing.
    write([](HevKrParUIValue& p) { p.SetBool(!p.GetBool(), 0, false); });
}

// ---- parameter towards widget ----

void ParUiValueQtProxy::pushValue()
{
    if (!m_parameter) return;
    HevKrParUIValue& p = *m_parameter;
    pushing([&] {
        // The static type of each emitted expression picks the valueChanged overload, so a widget
        // hears only the signal of the type it was connected to. A category not listed here emits
        // nothing.
        switch (p.GetCategory()) {
        case HevKrParKindBool:
            emit valueChanged(p.GetBool());
            break;
        case HevKrParKindInt:
            emit valueChanged(p.GetInt());
            break;
        case HevKrParKindDouble:
            // Inverse of the division in setValue(double): a stored 1.5708 is shown as 90 when the
            // angle factor is set.
            emit valueChanged(p.GetDouble() * m_displayFactor);
            break;
        case HevKrParKindWString:
            emit valueChanged(FromWString(p.GetWString()));
            break;
        case HevKrParKindInts: {
            const std::vector<std::int32_t>& ints = p.GetInts();
            emit valueChanged(std::vector<int>(ints.begin(), ints.end()));
            break;
        }
        case HevKrParKindDoubles:
            emit valueChanged(std::vector<double>(p.GetDoubles()));
            break;
        case HevKrParKindStdStrings:
            emit valueChanged(std::vector<std::string>(p.GetStdStrings()));
            break;
        case HevKrParKindString: {
            const HevKrString& text = p.GetString();
            emit valueChanged(QString::fromUtf8(text.GetData(), text.GetLength()));
            break;
        }
        default:
            break;
        }
    });
}

void ParUiValueQtProxy::pushMagnitude()
{
    if (!m_parameter) return;
    const int magnitude = m_parameter->GetMagnitude();
    // Magnitude 5 is an angle, stored in radians and shown in degrees. The factor is set before
    // the signal goes out, so a slot that reads displayFactor() already gets the new one.
    if (magnitude == 5) m_displayFactor = kDegreesPerRadian;
    emit magnitudeChanged(magnitude);
}

void ParUiValueQtProxy::pushMinMax()
{
    if (!m_parameter) return;
    pushing([this] {
        // Both limits are scaled like the value, so an angle range of 0 to 3.14159 reaches the
        // widget as 0 to 180. A spin box that clamps to it and reports back is refused by write.
        emit minMaxChanged(m_displayFactor * m_parameter->GetMinimum(), m_displayFactor * m_parameter->GetMaximum());
    });
}

void ParUiValueQtProxy::pushStepSize()
{
    if (!m_parameter) return;
    pushing([this] { emit stepSizeChanged(m_displayFactor * m_parameter->GetStepSize()); });
}

void ParUiValueQtProxy::pushVisible()
{
    if (m_parameter) emit setWidgetVisible(m_parameter->IsVisible());
}

void ParUiValueQtProxy::pushEnabled()
{
    if (m_parameter) emit setWidgetEnabled(m_parameter->IsEnabled());
}

void ParUiValueQtProxy::onValueChanged(HevKrEvent&, HevKrEventSender&, int) { pushValue(); }
void ParUiValueQtProxy::onMagnitudeChanged(HevKrEvent&, HevKrEventSender&, int) { pushMagnitude(); }
void ParUiValueQtProxy::onMinMaxChanged(HevKrEvent&, HevKrEventSender&, int) { pushMinMax(); }
void ParUiValueQtProxy::onStepSizeChanged(HevKrEvent&, HevKrEventSender&, int) { pushStepSize(); }
void ParUiValueQtProxy::onVisibleChanged(HevKrEvent&, HevKrEventSender&, int) { pushVisible(); }
void ParUiValueQtProxy::onEnabledChanged(HevKrEvent&, HevKrEventSender&, int) { pushEnabled(); }

// ---- bindings ----

void ParUiValueQtProxy::connectWidgetState(QWidget* widget)
{
    if (!widget) return;
    m_bound = widget;
    connect(this, &ParUiValueQtProxy::setWidgetEnabled, widget, &QWidget::setEnabled);
    connect(this, &ParUiValueQtProxy::setWidgetVisible, widget, &QWidget::setVisible);
    // isVisible() is false as long as the widget's window has not been shown, so for a dialog
    // still being built this push is skipped. The visible state then arrives with a later event or
    // with updateWidget, which pushes it without this test.
    if (widget->isVisible()) pushVisible();
    pushEnabled();
}

void ParUiValueQtProxy::setupParameterHelp(ZorUiQt::HandleParameterHelp* help)
{
    if (!help || !parent() || !m_parameter) return;
    // The help is filed under the object name of the proxy's parent, not of the bound widget, so
    // that name has to be set before this call.
    help->setHelp(parent()->objectName(), FromWString(m_parameter->GetName()));
}

void ParUiValueQtProxy::updateWidget()
{
    pushMagnitude();
    pushMinMax();
    pushValue();
    pushStepSize();
    pushEnabled();
    pushVisible();
}

QAction* ParUiValueQtProxy::bindToggleAction(QAction* action)
{
    if (!action) return action;
    // triggered is wired to toggleValue and not to setValue(bool), so the parameter's own value
    // decides the result, not the action's checked flag. Nothing here connects valueChanged to the
    // action.
    connect(action, &QAction::triggered, this, &ParUiValueQtProxy::toggleValue);
    connectActionState(action);
    updateWidget();
    return action;
}

void ParUiValueQtProxy::connectActionState(QAction* action)
{
    if (!action) return;
    // Only the last bound object is remembered, but connections made for earlier ones stay, so
    // those keep following the parameter too.
    m_bound = action;
    connect(this, &ParUiValueQtProxy::setWidgetEnabled, action, &QAction::setEnabled);
    connect(this, &ParUiValueQtProxy::setWidgetVisible, action, &QAction::setVisible);
    if (action->isVisible()) pushVisible();
    pushEnabled();
}
