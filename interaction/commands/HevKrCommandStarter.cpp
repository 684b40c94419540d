/*
 * Starts modeling commands, keeps the list of running ones by name, and turns edit requests for
 * features and analyses into starts. A start goes from StartCreator through Launch, which ends
 * other commands and sets the controller, to RegisterAndActivate; CommandEnded takes the entry out
 * again. An edit request first stores the edited definition in a member, then executes a UI
 * command by name, and the definition is cleared once that start is over. Object checks are only
 * noted when they arrive and are worked off at the next idle event.
 */
#include "interaction/commands/HevKrCommandStarter.h"

#include "framework/HevKrEventsModel.h"
#include "interaction/commands/HevKrCmdCtrlBase.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrOnIdle.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrAnalysisDefinition.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrPartDocument.h"

// The extra reference is never released, so the temporary references taken in StartCreator and
// OnIdle can drop without deleting the instance.
HevKrCommandStarter& HevKrCommandStarter::Instance() {
    static HevKrCommandStarter* instance = [] {
        auto* made = new HevKrCommandStarter();
        made->AddRef();
        return made;
    }();
    return *instance;
}

HevKrCommandStarter::HevKrCommandStarter() {
    Subscribe(&HevKrFeatureManager::Instance(), HevKrFeatureEditEvent(), &HevKrCommandStarter::OnFeatureEdit, 0);
    Subscribe(&HevKrFeatureManager::Instance(), HevKrObjectsCheckEvent(), &HevKrCommandStarter::OnObjectsCheck, 0);
    Subscribe(&HevKrAnalysisManager::Instance(), HevKrAnalysisEditEvent(), &HevKrCommandStarter::OnAnalysisEdit, 0);
}

HevKrCommandStarter::~HevKrCommandStarter() = default;

// Drops the entries without calling End on their commands. The idle subscription flag stays set
// because the subscription itself remains; clearing it would make OnObjectsCheck subscribe a
// second time.
void HevKrCommandStarter::Reset() {
    m_running.clear();
    m_lastCreator.reset();
    m_editedDefinition.Reset();
    m_editMadeUndoStep = false;
    m_editedAnalysis.Reset();
    m_checkPending = false;
    m_objectsToCheck.clear();
}

bool HevKrCommandStarter::Start(std::unique_ptr<HevKrCommandCreator> creator) {
    if (!creator) {
        return false;
    }
    const bool started = StartCreator(*creator, false);
    // Only a successful start replaces the remembered creator. Raising a command that already runs
    // gives false, so RestartLast keeps repeating the earlier one.
    if (started) {
        m_lastCreator = std::move(creator);
    }
    return started;
}

bool HevKrCommandStarter::RestartLast() {
    if (!m_lastCreator) {
        return false;
    }
    return StartCreator(*m_lastCreator, true);
}

HevKrWString HevKrCommandStarter::GetLastCommandLabel() const {
    return m_lastCreator ? m_lastCreator->GetLabel() : HevKrWString();
}

HevKrWString HevKrCommandStarter::GetLastCommandName() const {
    return m_lastCreator ? m_lastCreator->GetName() : HevKrWString();
}

bool HevKrCommandStarter::StartCreator(HevKrCommandCreator& creator, bool repeat) {
    HevKrRefPtr<HevKrCommandStarter> held(this);
    const HevKrWString name = creator.GetName();
    bool result = false;
    // A repeat skips the lookup and makes a new command even when one of that name runs; Launch
    // then normally ends the old one first.
    HevKrRefPtr<HevKrCommand> running = repeat ? HevKrRefPtr<HevKrCommand>() : FindCommand(name);
    if (running) {
        if (running->GetKeepsOtherCommands() == 1 && running->IsAnalysisCommand()) {
            running->ShowDialog();
        }
        running->RaiseDialog();
    } else if (HevKrRefPtr<HevKrCommand> command = creator.Create()) {
        result = Launch(command, name);
        // Launch fails only when the name is still listed, for example because the old command put
        // off its end. The name and controller are already set, so the idle call repeats just the
        // registration; the captured references keep starter and command alive until then. The
        // caller still gets false.
        if (!result && repeat) {
            HevKrOnIdle::Instance().Post([held, command, name] { held->RegisterAndActivate(command, name); });
        }
    }
    // Cleared after every attempt, so edit data serves one start only; it is readable while the
    // command is created and activated.
    m_editedDefinition.Reset();
    m_editMadeUndoStep = false;
    m_editedAnalysis.Reset();
    return result;
}

void HevKrCommandStarter::EndOtherCommands() {
    // Collected first, because CommandEnded erases from m_running and would invalidate a loop over
    // it. The copies also keep each command alive during its End.
    std::vector<HevKrRefPtr<HevKrCommand>> ending;
    for (const Running& entry : m_running) {
        if (entry.command && !entry.command->IsAnalysisCommand()) {
            ending.push_back(entry.command);
        }
    }
    for (const HevKrRefPtr<HevKrCommand>& command : ending) {
        command->End(false);
    }
}

bool HevKrCommandStarter::Launch(const HevKrRefPtr<HevKrCommand>& command, const HevKrWString& name) {
    if (command->GetKeepsOtherCommands() != 1) {
        EndOtherCommands();
    }
    HevKrRefPtr<HevKrCmdCtrlBaseImpl> impl = HevKrMakeRef<HevKrCmdCtrlBaseImpl>();
    HevKrRefPtr<HevKrCmdCtrlBase> controller = HevKrMakeRef<HevKrCmdCtrlBase>(impl);
    // The name must be set before registration, since both the start and the stop publication read
    // it from the command.
    command->SetName(HevKrString(name));
    command->SetController(controller);
    controller->SetCommand(command.Get());
    return RegisterAndActivate(command, name);
}

bool HevKrCommandStarter::RegisterAndActivate(const HevKrRefPtr<HevKrCommand>& command, const HevKrWString& name) {
    // Names are unique in the list: FindCommand returns the first match, so a second entry of the
    // same name could not be reached.
    if (FindCommand(name)) {
        return false;
    }
    // Listed before the publication and Activate, so that subscribers find the command and one
    // that ends while activating can be removed.
    m_running.push_back({name, command});
    Publish(CommandStarted(command->GetName()), 0);
    command->Activate();
    return true;
}

HevKrRefPtr<HevKrCommand> HevKrCommandStarter::FindCommand(const HevKrWString& name) const {
    for (const Running& entry : m_running) {
        if (entry.name == name) {
            return entry.command;
        }
    }
    return HevKrRefPtr<HevKrCommand>();
}

std::vector<HevKrWString> HevKrCommandStarter::GetRunningNames() const {
    std::vector<HevKrWString> names;
    for (const Running& entry : m_running) {
        names.push_back(entry.name);
    }
    return names;
}

bool HevKrCommandStarter::EndCommand(const HevKrWString& name, bool flag) {
    HevKrRefPtr<HevKrCommand> command = FindCommand(name);
    if (!command) {
        return false;
    }
    // The result true means that End was called, not that the entry is gone: a command may defer
    // its end.
    command->End(flag);
    return true;
}

void HevKrCommandStarter::BringToFront(const HevKrWString& name) {
    HevKrRefPtr<HevKrCommand> command = FindCommand(name);
    if (!command) {
        return;
    }
    if (command->IsAnalysisCommand()) {
        command->ShowDialog();
    }
    command->RaiseDialog();
}

void HevKrCommandStarter::CommandEnded(HevKrCommand* command) {
    if (command == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < m_running.size(); ++i) {
        // Compared by id, which is never reused. The entry stays listed during the publication,
        // and the erase may release the last reference, so the command is not touched after it.
        if (m_running[i].command && m_running[i].command->GetId() == command->GetId()) {
            Publish(CommandStoped(command->GetName()), 0);
            // The publication may have changed the list: find the entry again.
            for (std::size_t k = 0; k < m_running.size(); ++k) {
                if (m_running[k].command && m_running[k].command->GetId() == command->GetId()) {
                    m_running.erase(m_running.begin() + static_cast<std::ptrdiff_t>(k));
                    break;
                }
            }
            return;
        }
    }
}

bool HevKrCommandStarter::HasEditedAnalysis() const { return static_cast<bool>(m_editedAnalysis); }

HevKrWString HevKrCommandStarter::GetEditedAnalysisName() const {
    return m_editedAnalysis ? m_editedAnalysis->GetName() : HevKrWString();
}

// Without a definition the modeling command is started from the selection; with one, only status 4
// is accepted. An empty name leaves the running commands and the event as they were.
void HevKrCommandStarter::OnFeatureEdit(HevKrFeatureEditEvent& event, HevKrEventSender&, int) {
    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    HevKrWString name;
    if (!event.definition) {
        if (manager.CanStartFromSelection()) {
            name = manager.GetModelingCommandName();
        }
    } else if (event.definition->GetStatus() == 4) {
        name = manager.GetCommandName(event.definition.Get());
    }
    if (name.GetLength() == 0) {
        return;
    }
    EndOtherCommands();
    // Set only after the other commands have ended, so that the definition is in place just for
    // the start that follows.
    m_editedDefinition = event.definition;
    m_editMadeUndoStep = event.madeUndoStep;
    m_editUndoMark = event.undoMark;
    const bool ran = StartUiCommandByName(name);
    // A start consumes the definition; when no UI command ran, nothing did,
    // and the next start must not take it up.
    m_editedDefinition.Reset();
    m_editMadeUndoStep = false;
    if (ran) {
        event.result = 1;
    }
}

void HevKrCommandStarter::OnAnalysisEdit(HevKrAnalysisEditEvent& event, HevKrEventSender&, int) {
    if (!event.definition || event.definition->GetStatus() != 2) {
        return;
    }
    const HevKrWString name = HevKrAnalysisManager::Instance().GetCommandName(event.definition.Get());
    if (name.GetLength() == 0) {
        return;
    }
    // Other commands are not ended here; Launch decides that from the new command's own setting.
    m_editedAnalysis = event.definition;
    const bool ran = StartUiCommandByName(name);
    m_editedAnalysis.Reset();
    if (ran) {
        event.result = 1;
    }
}

void HevKrCommandStarter::OnObjectsCheck(HevKrObjectsCheckEvent& event, HevKrEventSender&, int) {
    if (event.objects.empty()) {
        return;
    }
    HevKrDocumentEventWatcher& watcher = HevKrDocumentEventWatcher::Instance();
    if (!m_idleSubscribed) {
        Subscribe(&watcher, HevKrIdleEvent(), &HevKrCommandStarter::OnIdle, 0);
        m_idleSubscribed = true;
    }
    m_checkPending = true;
    // A newer request replaces the list still waiting; the two are not merged.
    m_objectsToCheck = event.objects;
    watcher.EnableIdle();
}

void HevKrCommandStarter::OnIdle(HevKrEvent& event, HevKrEventSender&, int) {
    HevKrRefPtr<HevKrCommandStarter> held(this);
    bool any = false;
    if (m_checkPending && HevKrIsA<HevKrIdleEvent>(&event)) {
        // The loop runs over a copy, so a request arriving during it cannot invalidate the
        // iteration.
        const std::vector<HevKrRefPtr<HevKrFeatureInfo>> objects = m_objectsToCheck;
        for (const HevKrRefPtr<HevKrFeatureInfo>& object : objects) {
            // An object is a command's result when any running command says
            // so; a later command's "no" does not undo an earlier "yes".
            bool isResult = false;
            for (const Running& entry : m_running) {
                if (entry.command && entry.command->IsCommandResult(object)) {
                    isResult = true;
                }
            }
            if (object && HevKrFeatureManager::Instance().ClearObjectMarks(object.Get(), isResult)) {
                any = true;
            }
        }
    }
    HevKrDocumentEventWatcher::Instance().DisableIdle();
    m_checkPending = false;
    m_objectsToCheck.clear();
    // One redraw serves all objects, and none happens when no marks were cleared.
    if (any) {
        HevKrPartDocument::RedrawCurrent();
    }
}

bool StartUiCommandByName(const HevKrWString& name) {
    const HevKrString narrow(name);
    if (narrow.GetLength() <= 3) {
        return false;
    }
    HevKrUiCommandList* list = HevKrUiCommandList::GetInstance().FindChildList("zorCmd");
    if (list == nullptr) {
        return false;
    }
    // The first three characters are dropped whatever they are: "abcHole" looks up "Hole", while
    // "abc" has nothing left and was refused above. True means that the UI command was found and
    // executed, not that a command is now running.
    const std::string full(narrow.GetData(), static_cast<std::size_t>(narrow.GetLength()));
    HevKrRefPtr<HevKrUiCommand> command = list->FindByName(full.substr(3));
    if (!command) {
        return false;
    }
    command->Execute();
    return true;
}
