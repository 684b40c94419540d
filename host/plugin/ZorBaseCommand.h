// The base of every host command of the plug-in: it names the command
// towards the host through the installed command-name strategy, keeps every
// command in the plug-in's own ordered command list, answers the command's
// category, display name, icon and body, and builds the UI command path
// "zorCmd/<category word>/<English name>".
//
// Also the process-wide state all command classes share: the command list,
// the command-name strategy and the dialog factory handed to tool commands.
// Everything runs on the user-interface thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/base/opennurbs_uuid.h"
#include "platform/host/document/rhinoSdkCommand.h"

class HevKrUiDlgFactory;

// Gives a command its host name and its id.
class ZorCommandNameStrategy {
public:
    virtual ~ZorCommandNameStrategy() = default;
    virtual std::u16string CommandName(const std::u16string& name) = 0;
    virtual ON_UUID CommandUuid(const std::u16string& name) = 0;
};

class ZorBaseCommand : public CRhinoCommand {
public:
    // Both names are the unprefixed ones given by the command class. Needs
    // an installed strategy (the registration installs one first).
    ZorBaseCommand(std::u16string englishName, std::u16string translatedName);
    // Leaves the command list; a linked partner forgets this command.
    ~ZorBaseCommand() override;

    // The host's run virtual: the command body's result.
    result RunCommand(const CRhinoCommandContext& context) override;

    // 0 and 1 "other", 2 "tools", 3 "surfaces", 4 "curves", 5 "analyses".
    virtual int CommandCategory() const = 0;
    // The display name, translated.
    virtual std::u16string TranslatedName() const = 0;
    // The command's own icon; null for the default icon of its UI command.
    virtual const char* IconPath() const;
    virtual result ExecuteCommand(const CRhinoCommandContext& context) = 0;
    virtual void Toggle();
    virtual bool IsToggle() const;

    // The English name without the host prefix.
    const std::u16string& EnglishName() const { return m_englishName; }
    // The English name with each UTF-16 unit cut to its low byte.
    std::string PlainEnglishName() const;
    // "zorCmd/" + category word + "/" + PlainEnglishName().
    std::string CategoryPath() const;

    // Links this command and the partner both ways; the partner leaves the
    // command list (it stays registered with the host).
    void LinkCommand(ZorBaseCommand* partner);
    ZorBaseCommand* GetPartner() const { return m_partner; }

private:
    struct Names;
    ZorBaseCommand(std::u16string englishName, Names names);

    std::u16string m_englishName;
    ZorBaseCommand* m_partner = nullptr;
};

// The category word of a code and its length; null and 0 outside 0 to 5.
const char* CommandCategoryWord(int code, std::size_t* length = nullptr);

// The plug-in's own command list, in construction order.
const std::vector<ZorBaseCommand*>& ZorCommandList();

// Takes ownership of the strategy and installs it, deleting the previous one;
// installing the held strategy again changes nothing.
void SetCommandNameStrategy(ZorCommandNameStrategy* strategy);
ZorCommandNameStrategy* GetCommandNameStrategy();

// The dialog factory every tool command body hands on.
void SetCommandDialogFactory(std::shared_ptr<HevKrUiDlgFactory> factory);
std::shared_ptr<HevKrUiDlgFactory> GetCommandDialogFactory();
