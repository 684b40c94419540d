// The two Qt dialog factories and the name registries behind them. The full
// factory serves the full mode; the reduced one looks in its own registry
// first and passes every other name on to a full factory it owns. Dialog
// classes register themselves by name when the library loads (each with a
// SimpleUiDlgCreator); a name is registered once, the first creator stays.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "interaction/tools/HevKrUiDlgFactory.h"

class QWidget;

namespace ZorUiQt {

class UiDialogBase;

class UiDialogCreator {
public:
    // The registry deletes creators through this interface.
    virtual ~UiDialogCreator() = default;
    // The new dialog, or null.
    virtual UiDialogBase* create(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                             QWidget* parent) = 0;
};

template <class Dialog>
class SimpleUiDlgCreator : public UiDialogCreator {
public:
    UiDialogBase* create(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                     QWidget* parent) override
    {
        return new Dialog(description, presenter, parent);
    }
};

// Registered name -> creator, ordered byte-wise.
using UiDialogRegistry = std::map<std::string, std::unique_ptr<UiDialogCreator>>;

}  // namespace ZorUiQt

class UiDlgFactoryQt : public HevKrUiDlgFactory {
public:
    HevKrUiDlgHandle CreateDialog(const std::string& name, const HevKrUiDlgDescription* description,
                                  HevKrParUI* group, HevKrUiDlgPresenterInterface* presenter) override;

    // Takes the creator; false (deleting it) when the name is taken.
    static bool RegisterDialog(const std::string& name, ZorUiQt::UiDialogCreator* creator);
    // The process-wide full registry, created on first use.
    static ZorUiQt::UiDialogRegistry& Registry();
};

class UiDlgFactoryLiteQt : public HevKrUiDlgFactory {
public:
    UiDlgFactoryLiteQt();
    ~UiDlgFactoryLiteQt() override;

    HevKrUiDlgHandle CreateDialog(const std::string& name, const HevKrUiDlgDescription* description,
                                  HevKrParUI* group, HevKrUiDlgPresenterInterface* presenter) override;

    // As the full factory's, for the reduced registry, after writing the
    // debug line "Register Dialog:" with the name.
    static bool RegisterDialog(const std::string& name, ZorUiQt::UiDialogCreator* creator);
    static ZorUiQt::UiDialogRegistry& Registry();

private:
    UiDlgFactoryQt* m_full;
};
