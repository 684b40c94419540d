// The command starter: the process-wide switchboard through which every
// interactive command is started and by which every running command is known
// by name.
//
// Start(creator) ends the commands that must give way (every running
// command that is not an analysis command, unless the new one keeps the
// others), has the creator make the command, pairs it with a new controller,
// registers it under the creator's name, announces CommandStarted and
// activates it. A second start of a running name only shows and raises the
// running one. When a command ends it calls CommandEnded: the starter
// announces CommandStoped and forgets it. The starter also turns edit
// requests of the feature and analysis managers into the start of the
// matching UI command ("ZorFillet" runs "Fillet" below "zorCmd"), remembers
// the last start for "Repeat", and checks objects changed by undo or redo
// on the next idle call.
//
// An edited definition is stored by an edit request for the one start it
// leads to; it is dropped at the end of every start and also when the edit
// request finds no UI command to run, so a later start never picks up a
// stale definition.
//
// User-interface thread only.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/HevKrEvent.h"
#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrString.h"

class HevKrAnalysisDefinition;
class HevKrAnalysisEditEvent;
class HevKrCommand;
class HevKrFeatureDefinition;
class HevKrFeatureEditEvent;
class HevKrFeatureInfo;
class HevKrObjectsCheckEvent;

// Makes one kind of command; owned by whoever starts it.
class HevKrCommandCreator {
public:
    HevKrCommandCreator(const HevKrWString& name, const HevKrWString& label) : m_name(name), m_label(label) {}
    virtual ~HevKrCommandCreator() = default;
    HevKrCommandCreator(const HevKrCommandCreator&) = delete;
    HevKrCommandCreator& operator=(const HevKrCommandCreator&) = delete;

    const HevKrWString& GetName() const { return m_name; }
    const HevKrWString& GetLabel() const { return m_label; }
    // A new command, or none.
    virtual HevKrRefPtr<HevKrCommand> Create() = 0;

private:
    HevKrWString m_name;
    HevKrWString m_label;
};

class HevKrCommandStarter : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrCommandStarter, HevKrEventSubscriber)

    // Carries the command's name.
    class CommandEvent : public HevKrEvent {
        HEVKR_DECLARE_CLASS_NAMED(CommandEvent, HevKrEvent, "HevKrCommandStarter::CommandEvent")
        CommandEvent() = default;
        explicit CommandEvent(const HevKrString& commandName) : name(commandName) {}
        HevKrString name;
    };
    class CommandStarted : public CommandEvent {
        HEVKR_DECLARE_CLASS_NAMED(CommandStarted, CommandEvent, "HevKrCommandStarter::CommandStarted")
        CommandStarted() = default;
        explicit CommandStarted(const HevKrString& commandName) : CommandEvent(commandName) {}
    };
    class CommandStoped : public CommandEvent {
        HEVKR_DECLARE_CLASS_NAMED(CommandStoped, CommandEvent, "HevKrCommandStarter::CommandStoped")
        CommandStoped() = default;
        explicit CommandStoped(const HevKrString& commandName) : CommandEvent(commandName) {}
    };

    static HevKrCommandStarter& Instance();

    // Starts the creator's command; on success the creator becomes the last
    // creator, otherwise it is deleted. False for an empty creator.
    bool Start(std::unique_ptr<HevKrCommandCreator> creator);
    // Starts the last creator again (as a repeat); false without one.
    bool RestartLast();
    HevKrWString GetLastCommandLabel() const;
    HevKrWString GetLastCommandName() const;

    HevKrRefPtr<HevKrCommand> FindCommand(const HevKrWString& name) const;
    bool IsNotRunning(const HevKrWString& name) const { return !FindCommand(name); }
    // End (flag) on the running command of that name; false when none runs.
    bool EndCommand(const HevKrWString& name, bool flag);
    // Shows (analysis commands) and raises the running command's dialog.
    void BringToFront(const HevKrWString& name);
    // Called by HevKrCommand::End.
    void CommandEnded(HevKrCommand* command);
    // The running commands' names, in start order.
    std::vector<HevKrWString> GetRunningNames() const;

    // The definition (or analysis) whose edit command is being started.
    const HevKrRefPtr<HevKrFeatureDefinition>& GetEditedDefinition() const { return m_editedDefinition; }
    void SetEditedDefinition(const HevKrRefPtr<HevKrFeatureDefinition>& definition) {
        m_editedDefinition = definition;
    }
    // The undo mark of the edit being started, when the edit made a step of
    // its own before its command (its hidden result shown).
    bool GetEditUndoMark(unsigned int& mark) const {
        mark = m_editUndoMark;
        return m_editMadeUndoStep;
    }
    bool HasEditedAnalysis() const;
    const HevKrRefPtr<HevKrAnalysisDefinition>& GetEditedAnalysis() const { return m_editedAnalysis; }
    HevKrWString GetEditedAnalysisName() const;

    // The edit requests and the objects check (subscribed to the managers
    // on first use).
    void OnFeatureEdit(HevKrFeatureEditEvent& event, HevKrEventSender& sender, int code);
    void OnAnalysisEdit(HevKrAnalysisEditEvent& event, HevKrEventSender& sender, int code);
    void OnObjectsCheck(HevKrObjectsCheckEvent& event, HevKrEventSender& sender, int code);
    void OnIdle(HevKrEvent& event, HevKrEventSender& sender, int code);
    bool IsObjectsCheckPending() const { return m_checkPending; }

    // Forgets the running commands, the last creator and the edit state
    // (tests; plug-in unload).
    void Reset();

    ~HevKrCommandStarter() override;

private:
    HevKrCommandStarter();
    bool StartCreator(HevKrCommandCreator& creator, bool repeat);
    bool Launch(const HevKrRefPtr<HevKrCommand>& command, const HevKrWString& name);
    bool RegisterAndActivate(const HevKrRefPtr<HevKrCommand>& command, const HevKrWString& name);
    void EndOtherCommands();

    struct Running {
        HevKrWString name;
        HevKrRefPtr<HevKrCommand> command;
    };
    std::unique_ptr<HevKrCommandCreator> m_lastCreator;
    // Insertion order: the answer of the objects check does not depend on
    // hashing.
    std::vector<Running> m_running;
    HevKrRefPtr<HevKrFeatureDefinition> m_editedDefinition;
    bool m_editMadeUndoStep = false;
    unsigned int m_editUndoMark = 0;
    HevKrRefPtr<HevKrAnalysisDefinition> m_editedAnalysis;
    bool m_checkPending = false;
    bool m_idleSubscribed = false;
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> m_objectsToCheck;
};

// Runs the UI command named by the name without its three-character prefix,
// found anywhere below "zorCmd" ("ZorFillet" runs "Fillet"); names of three
// characters or fewer do nothing. Answers whether a command was run.
bool StartUiCommandByName(const HevKrWString& name);
