/*
 * Turns context-menu entry names and their int values into event objects and publishes them on the
 * frame it is given. Two name tables fix the delivery order, and two single-entry functions choose
 * the event by comparing names. The batch functions join the two: a walk over the table picks out
 * the changed entries and hands each to the single-entry function, summing the counts. A new entry
 * therefore has to be added in both places to be reachable from a batch. The change report and the
 * choice of symmetry plane stand apart from this path.
 */
#include "interaction/cptools/HevKrMeshToolEvents.h"

#include <algorithm>

#include "interaction/tools/HevKrUIBase.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"

namespace {

std::vector<HevKrString> MeshEventEntryNames(std::initializer_list<const char*> names) {
    std::vector<HevKrString> out;
    for (const char* n : names) {
        out.emplace_back(n);
    }
    return out;
}

// Takes the event as an rvalue so that callers can build it inside the call; the temporary lives
// until Publish has returned. The answer is a fixed 1, whether or not a listener handled the
// event, so that callers can add up what they published.
int PublishMeshEvent(HevKrEventSubscriber& frame, HevKrEvent&& event) {
    frame.Publish(event, 0);
    return 1;
}

// The outer loop runs over the table and the inner one over the changes, so the table alone
// decides the order: given Force2D then Invert, the mesh table delivers Invert first. A name
// missing from the table is dropped without a call. One listed twice is published twice, in the
// order given.
template <class Publish>
int PublishInFrameOrder(const std::vector<HevKrString>& order, const std::vector<std::pair<HevKrString, int>>& changed,
                        Publish publish) {
    int count = 0;
    for (const HevKrString& entry : order) {
        for (const auto& change : changed) {
            if (change.first == entry) {
                // Adds the callback's own count rather than 1, since a single entry may publish
                // two events.
                count += publish(change.first, change.second);
            }
        }
    }
    return count;
}

}  // namespace

const std::vector<HevKrString>& HevKrMeshContextEntries() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. Force2D stands last: when a batch holds both a plane adjustment and Force2D
    // with 0, the release of the plane comes after the adjustment.
    static const std::vector<HevKrString> entries = MeshEventEntryNames(
        {"PlaneAdjustOneRow", "PlaneAdjustAllRows", "PlaneAdjustAllInner", "PlaneAdjustSelected", "MarkerSymbol",
         "MatchRow", "MatchRowTan", "MatchBoth", "MatchBothTan", "Harmonize", "Invert", "Overcrown", "InsertRow",
         "RemoveRow", "InsertKnot", "AdjustView", "AlignCompass", "AlignCompassToRow", "AlignCompassToPlane",
         "AlignCompassToPoints", "SaveSymmetryPlane", "Force2D"});
    return entries;
}

const std::vector<HevKrString>& HevKrPolyContextEntries() {
    static const std::vector<HevKrString> entries =
        MeshEventEntryNames({"PlaneAdjustAll", "PlaneAdjustAllInner", "PlaneAdjustSelected", "PolyForce2D",
                             "MarkerSymbol", "MatchPt", "MatchPtTan", "MatchPtBoth", "MatchPtTanBoth", "Harmonize",
                             "HarmonizeAngles", "MonotoneCurvature", "Invert", "InsertPoint", "RemovePoint",
                             "InsertKnot", "AlignCompass", "AlignCompassToRow", "AlignCompassToPlane",
                             "SaveSymmetryPlane"});
    return entries;
}

// Names must match exactly. Apart from MarkerSymbol and Force2D, entries act as plain commands:
// their value is ignored, and even 0 publishes the event.
int HevKrPublishMeshContextEntry(HevKrEventSubscriber& frame, const HevKrString& entry, int value, bool force2D) {
    // The position in this array is the mode sent with the event, PlaneAdjustAllInner giving 2, so
    // reordering the names changes what listeners receive.
    const char* adjust[] = {"PlaneAdjustOneRow", "PlaneAdjustAllRows", "PlaneAdjustAllInner", "PlaneAdjustSelected"};
    for (int mode = 0; mode < 4; ++mode) {
        if (entry == adjust[mode]) {
            // The net is fixed on its plane before it is adjusted, unless
            // the frame keeps it there already.
            int count = 0;
            if (!force2D) {
                count += PublishMeshEvent(frame, HevKrMeshPlaneFixEvent(true));
            }
            // Answers 2 when the plane fix went out first, otherwise 1.
            return count + PublishMeshEvent(frame, HevKrMeshPlaneAdjustEvent(mode));
        }
    }
    if (entry == "MarkerSymbol") {
        return PublishMeshEvent(frame, HevKrMarkerSymbolEvent(value));
    }
    struct Match {
        const char* name;
        int withTangent;
        bool both;
    };
    for (const Match& m : {Match{"MatchRow", 0, false}, Match{"MatchRowTan", 1, false}, Match{"MatchBoth", 0, true},
                           Match{"MatchBothTan", 1, true}}) {
        if (entry == m.name) {
            return PublishMeshEvent(frame, HevKrMeshMatchEvent(true, m.withTangent, m.both));
        }
    }
    if (entry == "Harmonize") return PublishMeshEvent(frame, HevKrMeshHarmonizeEvent());
    if (entry == "Invert") return PublishMeshEvent(frame, HevKrMeshInvertEvent());
    if (entry == "Overcrown") return PublishMeshEvent(frame, HevKrMeshOvercrownEvent());
    if (entry == "InsertRow") return PublishMeshEvent(frame, HevKrMeshInsertRowEvent());
    if (entry == "RemoveRow") return PublishMeshEvent(frame, HevKrMeshRemoveRowEvent());
    if (entry == "InsertKnot") return PublishMeshEvent(frame, HevKrMeshInsertKnotEvent());
    if (entry == "AdjustView") return PublishMeshEvent(frame, HevKrMeshAdjustViewEvent());
    struct Align {
        const char* name;
        bool toRow, toPlane, toPoints;
    };
    // Aligning to the plane sets the row flag as well, while aligning to points sets neither of
    // the other two.
    for (const Align& a : {Align{"AlignCompass", false, false, false}, Align{"AlignCompassToRow", true, false, false},
                           Align{"AlignCompassToPlane", true, true, false},
                           Align{"AlignCompassToPoints", false, false, true}}) {
        if (entry == a.name) {
            return PublishMeshEvent(frame, HevKrMeshAlignCompassEvent(a.toRow, a.toPlane, a.toPoints));
        }
    }
    if (entry == "SaveSymmetryPlane") return PublishMeshEvent(frame, HevKrMeshSaveSymmetryPlaneEvent());
    // The same event class that precedes a plane adjustment, here able to carry false as well.
    if (entry == "Force2D") return PublishMeshEvent(frame, HevKrMeshPlaneFixEvent(value != 0));
    return 0;
}

int HevKrPublishPolyContextEntry(HevKrEventSubscriber& frame, const HevKrString& entry, int value) {
    // Modes start at 1 here, so the names shared with the mesh frame keep the same numbers:
    // PlaneAdjustAllInner is 2 and PlaneAdjustSelected 3. No plane fix is published beforehand.
    const char* adjust[] = {"PlaneAdjustAll", "PlaneAdjustAllInner", "PlaneAdjustSelected"};
    for (int k = 0; k < 3; ++k) {
        if (entry == adjust[k]) {
            return PublishMeshEvent(frame, HevKrMeshPlaneAdjustEvent(k + 1));
        }
    }
    // The polygon is kept 3D while its "2D" entry is off.
    if (entry == "PolyForce2D") return PublishMeshEvent(frame, HevKrPolyForce3DEvent(value == 0));
    if (entry == "MarkerSymbol") return PublishMeshEvent(frame, HevKrMarkerSymbolEvent(value));
    struct Match {
        const char* name;
        int withTangent;
        bool bothEnds;
    };
    for (const Match& m : {Match{"MatchPt", 0, false}, Match{"MatchPtTan", 1, false}, Match{"MatchPtBoth", 0, true},
                           Match{"MatchPtTanBoth", 1, true}}) {
        if (entry == m.name) {
            return PublishMeshEvent(frame, HevKrPolyMatchEvent(m.withTangent, m.bothEnds));
        }
    }
    if (entry == "Harmonize") return PublishMeshEvent(frame, HevKrPolyHarmonizeEvent());
    // This entry and MonotoneCurvature share one event class and differ only in which of the two
    // flags is set.
    if (entry == "HarmonizeAngles") return PublishMeshEvent(frame, HevKrPolyHarmonizeAnglesEvent(true, false));
    if (entry == "MonotoneCurvature") return PublishMeshEvent(frame, HevKrPolyHarmonizeAnglesEvent(false, true));
    if (entry == "Invert") return PublishMeshEvent(frame, HevKrPolyInvertEvent());
    if (entry == "InsertPoint") return PublishMeshEvent(frame, HevKrPolyInsertPointEvent());
    if (entry == "RemovePoint") return PublishMeshEvent(frame, HevKrPolyRemovePointEvent());
    if (entry == "InsertKnot") return PublishMeshEvent(frame, HevKrPolyInsertKnotEvent());
    if (entry == "AlignCompass") return PublishMeshEvent(frame, HevKrPolyAlignCompassEvent(false, false));
    if (entry == "AlignCompassToRow") return PublishMeshEvent(frame, HevKrPolyAlignCompassEvent(true, false));
    if (entry == "AlignCompassToPlane") return PublishMeshEvent(frame, HevKrPolyAlignCompassEvent(true, true));
    if (entry == "SaveSymmetryPlane") return PublishMeshEvent(frame, HevKrPolySaveSymmetryPlaneEvent());
    return 0;
}

int HevKrPublishMeshContextChanges(HevKrEventSubscriber& frame, const std::vector<std::pair<HevKrString, int>>& changed,
                                   bool force2D) {
    // The one force2D value serves the whole batch and is not updated by a Force2D change within
    // it. With false, two plane adjustments each bring their own fix, four events in all.
    return PublishInFrameOrder(HevKrMeshContextEntries(), changed, [&](const HevKrString& entry, int value) {
        return HevKrPublishMeshContextEntry(frame, entry, value, force2D);
    });
}

int HevKrPublishPolyContextChanges(HevKrEventSubscriber& frame,
                                   const std::vector<std::pair<HevKrString, int>>& changed) {
    return PublishInFrameOrder(HevKrPolyContextEntries(), changed, [&](const HevKrString& entry, int value) {
        return HevKrPublishPolyContextEntry(frame, entry, value);
    });
}

void HevKrPublishMeshChange(HevKrEventSubscriber& tool, const HevKrUIEditState& edit, bool endPointSelected) {
    HevKrMeshChangeEvent event(edit.state, static_cast<std::uint32_t>(edit.modifiers), endPointSelected);
    tool.Publish(event, 0);
}

bool HevKrSymmetryPlaneOfChoice(int choice, KrxMatPlane& plane) {
    const Krx3DPoint origin(0.0, 0.0, 0.0);
    switch (choice) {
    case 4: {
        HevKrCurrentCompass current;
        current.GetPlane(plane);
        return true;
    }
    case 0:
        // In the three fixed planes the axes follow cyclic order, so first cross second gives the
        // positive axis left over: Y and Z give +X here, Z and X give +Y, X and Y give +Z.
        // Swapping a pair would turn that direction round.
        plane = KrxMatPlane(origin, Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
        return false;
    case 1:
        plane = KrxMatPlane(origin, Krx3DVector(0, 0, 1), Krx3DVector(1, 0, 0));
        return false;
    // Also takes 2, 3 and negative values, so the plane is assigned for every choice other than
    // the compass's.
    default:
        plane = KrxMatPlane(origin, Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
        return false;
    }
}
