/*
 * Maps dialog names to creators and builds dialogs from them for two factories. Registration and
 * creation share the helpers Register and Create, while each factory keeps a separate registry, so
 * one name may have a different creator in each. A dialog travels from its creator into a handle
 * whose deleter is ReleaseUiDlgInterface; an unknown name or a creator answering null ends in the
 * null handle.
 */
#include "qtui/app/ZorUiDlgFactoryQt.h"

#include <QtDebug>

#include "qtui/app/ZorUiDialogBase.h"
#include "qtui/app/ZorUiDlgParentWidget.h"

namespace {

bool Register(ZorUiQt::UiDialogRegistry& registry, const std::string& name, ZorUiQt::UiDialogCreator* creator)
{
    // Ownership is taken before the checks, so a refused creator is deleted on return.
    std::unique_ptr<ZorUiQt::UiDialogCreator> owned(creator);
    if (!owned || registry.count(name)) return false;
    registry.emplace(name, std::move(owned));
    return true;
}

HevKrUiDlgHandle Create(ZorUiQt::UiDialogCreator& creator, const HevKrUiDlgDescription* description,
                        HevKrUiDlgPresenterInterface* presenter)
{
    QWidget* parent = ZorUiQt::UiDlgParentWidget::dialogParent();
    ZorUiQt::UiDialogBase* dialog = creator.create(description, presenter, parent);
    if (!dialog) return NullUiDlgHandle();
    return HevKrUiDlgHandle(dialog, &ReleaseUiDlgInterface);
}

}  // namespace

ZorUiQt::UiDialogRegistry& UiDlgFactoryQt::Registry()
{
    // A local static exists by the time the first registration runs, whatever order static
    // initialisers take.
    static ZorUiQt::UiDialogRegistry registry;
    return registry;
}

bool UiDlgFactoryQt::RegisterDialog(const std::string& name, ZorUiQt::UiDialogCreator* creator)
{
    return Register(Registry(), name, creator);
}

HevKrUiDlgHandle UiDlgFactoryQt::CreateDialog(const std::string& name, const HevKrUiDlgDescription* description,
                                              HevKrParUI*, HevKrUiDlgPresenterInterface* presenter)
{
    const auto it = Registry().find(name);
    if (it == Registry().end()) return NullUiDlgHandle();
    return Create(*it->second, description, presenter);
}

UiDlgFactoryLiteQt::UiDlgFactoryLiteQt() : m_full(new UiDlgFactoryQt) {}

UiDlgFactoryLiteQt::~UiDlgFactoryLiteQt()
{
    delete m_full;
}

ZorUiQt::UiDialogRegistry& UiDlgFactoryLiteQt::Registry()
{
    static ZorUiQt::UiDialogRegistry registry;
    return registry;
}

bool UiDlgFactoryLiteQt::RegisterDialog(const std::string& name, ZorUiQt::UiDialogCreator* creator)
{
    qDebug() << "Register Dialog:" << name.c_str();
    return Register(Registry(), name, creator);
}

HevKrUiDlgHandle UiDlgFactoryLiteQt::CreateDialog(const std::string& name,
                                                  const HevKrUiDlgDescription* description, HevKrParUI* group,
                                                  HevKrUiDlgPresenterInterface* presenter)
{
    const auto it = Registry().find(name);
    // A name found here hides the same name in the full registry; the full factory does its own
    // lookup and answers the null handle if it fails too.
    if (it == Registry().end()) return m_full->CreateDialog(name, description, group, presenter);
    return Create(*it->second, description, presenter);
}
