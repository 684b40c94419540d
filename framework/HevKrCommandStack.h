// Process-wide record of commands started inside other commands: one entry
// per started command with its start mode, the command object, the dialog
// input it serves and the counters and flags the command framework reads when
// a command is activated and ended.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrString.h"

class HevKrStackableCommandInfo : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrStackableCommandInfo, HevKrBaseUnknown)

    HevKrStackableCommandInfo(const HevKrString& name, int mode, bool own);
    // Empty name, mode 0, not own.
    HevKrStackableCommandInfo();
    ~HevKrStackableCommandInfo() override = default;

    // The fields are read and written directly by the stack.
    HevKrString name;
    int mode;
    HevKrWString selection;     // the dialog input the nested command fills
    int id;                     // the command's internal id, -1 until recorded
    int undoCounter;            // undo steps of the commands nested above
    bool own;
    bool nested;                // a command was started on top of this one in mode 2
    bool fromFeature;           // started without a name
    bool cancelled;
    bool passResult;            // hand the nested result to this command's input
    int kind;                   // start kind recorded by the dialog model
    HevKrRefPtr<HevKrBaseUnknown> command;
};

class HevKrCommandStack : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrCommandStack, HevKrEventSubscriber)

    // Start modes.
    enum {
        StartNew = 0,        // empty the stack, the new command is the only entry
        StartPush = 1,       // push an entry
        StartNested = 2,     // nested start from a dialog (limited depth)
        StartModeThree = 3,  // change the top entry's mode, no new entry
        StartModeFour = 4,
        StartForResult = 5   // push an entry whose result goes back to the dialog
    };

    HevKrCommandStack();
    ~HevKrCommandStack() override;

    // The process-wide stack, created on first use.
    static HevKrCommandStack* Instance();

    void StartCommand(const HevKrString& name, int mode, bool own);
    void EndCommand(bool force, bool countUndo);
    // The next EndCommand empties the whole stack.
    void RequestClear();

    int GetTopMode() const;
    int GetTopKind() const;
    int GetTopUndoCounter() const;
    bool IsTopOwn() const;
    bool IsTopFromFeature() const;
    // True for an empty stack.
    bool IsTopCancelled() const;
    // Kind 0 or 3; false for an empty stack.
    bool IsTopKindPlain() const;
    // The top entry's nested flag, cleared when asked.
    bool TakeTopNested(bool clear);
    bool HasNestedCommand() const;
    bool IsStarting() const;

    // Offsets: 0 the top entry, -1 the entry below, ...
    HevKrWString GetSelection(int offset) const;
    // True when the offset is out of range.
    bool GetPassResult(int offset) const;
    HevKrRefPtr<HevKrBaseUnknown> GetCommand(int offset) const;
    HevKrString GetTopName() const;
    HevKrString GetBottomName() const;

    void SetTopCancelled(bool cancelled);
    void SetTopOwn(bool own);
    void SetTopPassResult(bool passResult);
    void SetTopKind(int kind);
    void SetTopId(int id);
    void SetTopCommand(const HevKrRefPtr<HevKrBaseUnknown>& command);
    void SetSelection(const HevKrWString& selection);

    // Index of the innermost live entry; -1 for an empty stack.
    int GetTop() const { return m_top; }
    // Every slot, also the stale ones above the top.
    const std::vector<HevKrRefPtr<HevKrStackableCommandInfo>>& GetEntries() const { return m_entries; }

    int GetRequestedMode() const { return m_requestedMode; }
    void SetRequestedMode(int mode) { m_requestedMode = mode; }
    int GetPendingKind() const { return m_pendingKind; }
    void SetPendingKind(int kind) { m_pendingKind = kind; }
    int GetTraceLevel() const { return m_traceLevel; }
    void SetTraceLevel(int level) { m_traceLevel = level; }
    int GetSavedUndoCounter() const { return m_savedUndoCounter; }
    bool GetStarting() const { return m_starting; }
    void SetStarting(bool starting) { m_starting = starting; }
    bool IsClearRequested() const { return m_clearAtEnd; }

private:
    HevKrStackableCommandInfo* Top() const;
    HevKrStackableCommandInfo* AtOffset(int offset) const;
    void PushEntry(const HevKrString& name, int mode, bool own);
    void Trace(int minimumLevel, const char* format, ...) const;

    std::vector<HevKrRefPtr<HevKrStackableCommandInfo>> m_entries;
    int m_top;
    int m_requestedMode;
    int m_pendingKind;
    int m_traceLevel;
    int m_savedUndoCounter;
    bool m_starting;
    bool m_clearAtEnd;
    bool m_preparingStart;   // read only: a second reason for IsStarting
    bool m_nestingBlocked;   // read only: makes HasNestedCommand false
};
