// Stand-in internals shared by the document module's sources.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/host/document/rhinoSdkEventWatcher.h"

class CRhinoDoc;
class CRhinoEventWatcher;
class CRhinoIsIdle;
class CRhinoObject;

namespace zh {
struct UndoAction;
}

// The document's undo bookkeeping and the table moves shared by the plain
// changes and by undo and redo (rhinoSdkUndo.cpp).
struct DocUndo {
    // Puts the action into the innermost open record and clears the redo
    // stack; nothing when no record is open or an undo or redo runs.
    static void Record(CRhinoDoc& doc, zh::UndoAction action);
    // Takes a live object out of the table (marks it deleted); answers where
    // it stood.
    static size_t Remove(CRhinoDoc& doc, CRhinoObject* object);
    // Puts a deleted object back at that place (clamped to the table's end).
    static void PutBack(CRhinoDoc& doc, CRhinoObject* object, size_t position);
    // Whether the object is the live object of its id in the document.
    static bool IsLive(const CRhinoDoc& doc, const CRhinoObject* object);
    // Whether a deleted object can come back: its id names no live object.
    static bool CanComeBack(const CRhinoDoc& doc, const CRhinoObject* object);
    // Closes every open record, innermost first.
    static void CloseAll(CRhinoDoc& doc);
};

namespace zh {

// The next object runtime serial, consumed (process-wide counter from 1).
unsigned int TakeObjectSerial();

// Calls f for each registered, enabled watcher in registration order. A
// watcher unregistered (or destroyed) during the round is skipped; one that
// throws does not stop the others, nor the change that is being reported.
void NotifyWatchers(const std::function<void(CRhinoEventWatcher&)>& f);
// While one lives, NotifyWatchers tells nobody: a document read only to be
// checked is no document of the host's.
class HushedWatchers {
public:
    HushedWatchers();
    ~HushedWatchers();
    HushedWatchers(const HushedWatchers&) = delete;
    HushedWatchers& operator=(const HushedWatchers&) = delete;
};
// Likewise for the idle watchers.
void NotifyIdleWatchers(const std::function<void(CRhinoIsIdle&)>& f);
// Tells the registered, enabled display-mode watchers of a changed mode.
void NotifyDisplayModeWatchers(const CRhinoDisplayModeChanged::CParameters& params);

// Records a redraw request ("Redraw", "DeferredRedraw", "Regen").
void RecordRedraw(const char* what);

}  // namespace zh
