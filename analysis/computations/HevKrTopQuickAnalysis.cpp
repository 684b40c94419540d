/*
 * Reads typed settings out of option lists, gathers topology cells of bodies, and decides from a
 * set of switches which quick analyses to create and run. The dispatcher first refreshes the
 * identifier lists of the display container, then goes through the analyses in a fixed order,
 * building each through a replaceable maker and dropping it after its run. The makers sit in one
 * process-wide set, so installing others changes what later dispatches create. Most analyses can
 * be started by their own switches or, failing that, by a global one. The viewer entry point only
 * fetches the option lists and calls the dispatcher with fixed arguments.
 */
#include "analysis/computations/HevKrTopQuickAnalysis.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "analysis/computations/HevKrTopConnectChecker.h"
#include "analysis/computations/HevKrTopCtrlPtAnalysis.h"
#include "analysis/computations/HevKrTopCurvatureAnalysis.h"
#include "analysis/computations/HevKrTopDistanceAnalysis.h"
#include "analysis/computations/HevKrTopGeoInfoAnalysis.h"
#include "framework/HevKrGlobalOptions.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

HevKrTopQuickAnalysis::HevKrTopQuickAnalysis(const HevKrQuickObjects& inputs) : m_inputs(inputs) {
    for (const HevKrRefPtr<HevKrTopObject>& object : m_inputs) {
        if (object) {
            m_factory = GetTopFactoryFor(object.Get());
            break;
        }
    }
}

HevKrTopQuickAnalysis::~HevKrTopQuickAnalysis() = default;

namespace {

// The answer is a borrowed pointer into `holder`, so the caller must keep the holder alive while
// it uses the value. A null list answers null, which is how a missing option group makes every
// switch read as missing.
const HevKrParValue* FindOption(const HevKrParList* list, const char16_t* key, HevKrRefPtr<HevKrParValue>& holder) {
    if (list == nullptr || key == nullptr) {
        return nullptr;
    }
    list->FindValue(HevKrWString(key), holder);
    return holder.Get();
}

}  // namespace

bool ReadQuickBool(const HevKrParList* list, const char16_t* key, bool& value) {
    HevKrRefPtr<HevKrParValue> holder;
    const HevKrParValue* option = FindOption(list, key, holder);
    // The kind must match exactly: an integer 1 stored under the key is not taken as true, it
    // counts as missing.
    if (option == nullptr || option->GetKind() != HevKrParKindBool) {
        return false;
    }
    value = option->GetBool();
    return true;
}

bool ReadQuickInt(const HevKrParList* list, const char16_t* key, int& value) {
    HevKrRefPtr<HevKrParValue> holder;
    const HevKrParValue* option = FindOption(list, key, holder);
    if (option == nullptr || option->GetKind() != HevKrParKindInt) {
        return false;
    }
    value = option->GetInt();
    return true;
}

bool ReadQuickDouble(const HevKrParList* list, const char16_t* key, double& value) {
    HevKrRefPtr<HevKrParValue> holder;
    const HevKrParValue* option = FindOption(list, key, holder);
    // There is no conversion from integers: a tolerance stored as the integer 2 reads as missing
    // and the caller keeps its default.
    if (option == nullptr || option->GetKind() != HevKrParKindDouble) {
        return false;
    }
    const double read = option->GetDouble();
    // A tolerance or scale that is not a number would poison every
    // comparison made with it: such a value counts as not given.
    if (read != read) {
        return false;
    }
    value = read;
    return true;
}

bool ReadQuickColor(const HevKrParList* list, const char16_t* key, int& packed, int lighten) {
    HevKrRefPtr<HevKrParValue> holder;
    const HevKrParValue* option = FindOption(list, key, holder);
    if (option == nullptr || option->GetCategory() != HevKrParKindInts) {
        return false;
    }
    const std::vector<std::int32_t>& rgb = option->GetInts();
    if (rgb.size() != 3) {
        return false;
    }
    // Clamping to 255 - lighten before adding keeps the sum between lighten and 255. With lighten
    // 60, a component of 230 is cut to 195 and ends at 255, 100 becomes 160 and -5 becomes 60.
    // `lighten` has to lie in 0 to 255, because std::clamp needs a lower bound that is not above
    // the upper one.
    auto component = [lighten](std::int32_t c) { return std::clamp(static_cast<int>(c), 0, 255 - lighten) + lighten; };
    packed = MakeTmpDataColor(component(rgb[0]), component(rgb[1]), component(rgb[2]));
    return true;
}

void CollectFacesOrEdges(const HevKrTopBody& body, HevKrQuickCells& cells) {
    cells.clear();
    body.GetCellsOfDimension(2, cells);
    if (cells.empty()) {
        // Edges are asked for only when no face was found, so a body with both yields its faces
        // alone and the list never mixes the two dimensions.
        body.GetCellsOfDimension(1, cells);
    }
}

void CollectCellIdentifiers(const HevKrQuickObjects& objects, std::vector<int>& identifiers, int dimension) {
    for (const HevKrRefPtr<HevKrTopObject>& object : objects) {
        const HevKrTopBody* body = dynamic_cast<const HevKrTopBody*>(object.Get());
        // The cast gives null for a null entry as well as for an object that is not a body, so
        // this one test skips both.
        if (body == nullptr) {
            continue;
        }
        std::vector<HevKrRefPtr<HevKrTopCell>> cells;
        body->GetCellsOfDimension(dimension, cells);
        for (const HevKrRefPtr<HevKrTopCell>& cell : cells) {
            if (cell) {
                // Numbers are appended in the order met, without emptying the list first or
                // removing duplicates; an object listed twice contributes its numbers twice.
                identifiers.push_back(cell->GetNumber());
            }
        }
    }
}

namespace {

HevKrQuickAnalysisMakers& Makers() {
    // Built on the first call, so the set is ready whenever it is first needed, whatever the order
    // in which static objects are initialised.
    static HevKrQuickAnalysisMakers makers = HevKrDefaultQuickAnalysisMakers();
    return makers;
}

void RunOnce(const HevKrRefPtr<HevKrTopQuickAnalysis>& analysis, unsigned char mode) {
    if (analysis) {
        // The mode has to be set before Run, since the maker does not receive it. The answer of
        // Run is not used, so an analysis that evaluates nothing does not affect the ones after
        // it.
        analysis->SetMode(mode);
        analysis->Run();
    }
}

}  // namespace

HevKrQuickAnalysisMakers HevKrDefaultQuickAnalysisMakers() {
    HevKrQuickAnalysisMakers makers;
    makers.controlPoints = [](const HevKrQuickObjects& objects, const HevKrQuickCells& cells,
                              const HevKrParList* options, bool given) -> HevKrRefPtr<HevKrTopQuickAnalysis> {
        return HevKrMakeRef<HevKrTopCtrlPtAnalysis>(objects, cells, options, given);
    };
    makers.connect = [](const HevKrQuickObjects& objects, const HevKrQuickObjects& references,
                        const HevKrQuickCells& cells, const HevKrParList* options,
                        bool given) -> HevKrRefPtr<HevKrTopQuickAnalysis> {
        return HevKrMakeRef<HevKrTopConnectChecker>(objects, references, cells, options, given);
    };
    // The driver hands over the one-face (or one-edge) objects as the
    // references; no measure flags and no journal.
    makers.distance = [](const HevKrQuickObjects& objects, const HevKrParList* options, const HevKrQuickCells& edges,
                         const HevKrQuickCells& faces, std::vector<double>&,
                         HevKrRefPtr<HevKrBaseUnknown>&) -> HevKrRefPtr<HevKrTopQuickAnalysis> {
        // The maker receives cells while the analysis takes objects, so both lists are rebuilt as
        // object references, keeping their order.
        const HevKrQuickObjects referenceEdges(edges.begin(), edges.end());
        const HevKrQuickObjects referenceFaces(faces.begin(), faces.end());
        return HevKrMakeRef<HevKrTopDistanceAnalysis>(objects, options, referenceEdges, referenceFaces,
                                                      std::vector<std::uint8_t>{}, nullptr);
    };
    makers.curvature = [](const HevKrQuickObjects& objects, const HevKrQuickCells& cells, const HevKrParList* options,
                          bool given) -> HevKrRefPtr<HevKrTopQuickAnalysis> {
        return HevKrMakeRef<HevKrTopCurvatureAnalysis>(objects, cells, options, given);
    };
    makers.geoInfo = [](const HevKrQuickObjects& objects, const HevKrQuickCells& cells, const HevKrParList* options,
                        bool given) -> HevKrRefPtr<HevKrTopQuickAnalysis> {
        return HevKrMakeRef<HevKrTopGeoInfoAnalysis>(objects, cells, options, given);
    };
    return makers;
}

HevKrQuickAnalysisMakers HevKrInstallQuickAnalysisMakers(HevKrQuickAnalysisMakers makers) {
    // The old set is moved out before the new one takes its place. A caller that replaces the
    // makers for a while can pass the returned set back in to restore them.
    HevKrQuickAnalysisMakers previous = std::move(Makers());
    Makers() = std::move(makers);
    return previous;
}

void RunQuickAnalyses(const HevKrQuickObjects& objects, const HevKrQuickCells& cells,
                      const HevKrQuickObjects& references, const HevKrQuickObjects& objectsForDistance,
                      std::vector<double>& distanceOutput, const HevKrParList* switches,
                      const HevKrParList* options, unsigned char mode, bool commandContext, bool distanceOnly) {
    // Tells the makers whether the caller chose sub-objects; it follows from the list alone, so an
    // empty list always means none were given.
    const bool given = !cells.empty();
    // A reference to the set in force, not a copy: makers installed while an analysis runs would
    // already serve the steps that follow it.
    const HevKrQuickAnalysisMakers& makers = Makers();

    // 1. The identifier lists of the container.
    if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) {
        // This happens before any switch is read, so the lists are replaced even when no analysis
        // is on. Building them aside and moving them in drops the identifiers of the previous call
        // instead of adding to them.
        std::vector<int> faces;
        std::vector<int> edges;
        CollectCellIdentifiers(objects, faces, 2);
        CollectCellIdentifiers(objects, edges, 1);
        container->GetFirstIdList() = std::move(faces);
        container->GetSecondIdList() = std::move(edges);
    }

    // 2. The global flag.
    bool global = false;
    // The answer can be ignored because a missing switch leaves `global` false.
    ReadQuickBool(switches, u"QuickGlobalSwitch", global);
    // The global route needs four things besides the key being present: the key on, the general
    // switch on, a command context and no distance-only request. Any one missing closes it.
    auto globalSwitchOn = [&](const char16_t* key) {
        bool on = false;
        return ReadQuickBool(switches, key, on) && on && commandContext && global && !distanceOnly;
    };

    // 3. Control points.
    {
        static const char16_t* const keys[] = {u"QuickControlPointSwitch",         u"QuickControlPointLocalSwitch",
                                              u"QuickControlPointAngleSwitch",    u"QuickControlPointTwistSwitch",
                                              u"QuickControlPointDistanceSwitch", u"QuickControlPointCrossAngleSwitch"};
        bool allExist = true;
        bool anyOn = false;
        for (const char16_t* key : keys) {
            bool on = false;
            // All six switches must be present for the local route. With five of them on and the
            // sixth missing, allExist ends false and only the global switch can still start the
            // analysis.
            allExist = ReadQuickBool(switches, key, on) && allExist;
            anyOn = anyOn || on;
        }
        bool ran = false;
        if (allExist && !distanceOnly && anyOn) {
            if (makers.controlPoints) {
                RunOnce(makers.controlPoints(objects, cells, options, given), mode);
            }
            // Set even when the maker is empty: once the local switches have asked for the
            // analysis, the global switch must not ask again, which keeps it to one run at most.
            ran = true;
        }
        if (!ran && globalSwitchOn(u"QuickControlPointGlobalSwitch") && makers.controlPoints) {
            RunOnce(makers.controlPoints(objects, cells, options, given), mode);
        }
    }

    // 4. Connections.
    {
        bool on = false;
        bool local = false;
        // Both keys must be present, though only one has to be on: on = true with the local key
        // missing gives exist = false. The single & evaluates both reads, and each writes only its
        // own variable.
        const bool exist = ReadQuickBool(switches, u"QuickConnectSwitch", on) &
                           ReadQuickBool(switches, u"QuickConnectLocalSwitch", local);
        bool ran = false;
        if (exist && !distanceOnly && (on || local)) {
            if (makers.connect) {
                RunOnce(makers.connect(objects, references, cells, options, given), mode);
            }
            ran = true;
        }
        if (!ran && globalSwitchOn(u"QuickConnectGlobalSwitch") && makers.connect) {
            RunOnce(makers.connect(objects, references, cells, options, given), mode);
        }
    }

    // 5. Distances, outside the command context only; distanceOnly does not
    // stop them.
    if (!commandContext) {
        // The viewer entry point passes a command context, so this step is reached only by callers
        // that pass false for it.
        bool on = false;
        bool local = false;
        const bool exist = ReadQuickBool(switches, u"QuickDistanceSwitch", on) &
                           ReadQuickBool(switches, u"QuickDistanceLocalSwitch", local);
        if (exist && (on || local)) {
            HevKrQuickCells faceList;
            HevKrQuickCells edgeList;
            for (const HevKrRefPtr<HevKrTopObject>& object : objectsForDistance) {
                const HevKrTopBody* body = dynamic_cast<const HevKrTopBody*>(object.Get());
                if (body == nullptr) {
                    continue;
                }
                HevKrQuickCells faces;
                body->GetCellsOfDimension(2, faces);
                // Only a body with exactly one face supplies a reference face; one with several
                // faces adds none.
                if (faces.size() == 1) {
                    faceList.push_back(faces.front());
                }
                // The test looks at the faces gathered so far from all objects, not at this body
                // alone, so the order of the objects matters. For a one-edge wire, a one-face body
                // and a second one-edge wire, the result is one edge and one face: the last wire
                // comes after a face was found.
                if (faceList.empty()) {
                    HevKrQuickCells edges;
                    body->GetCellsOfDimension(1, edges);
                    if (edges.size() == 1) {
                        edgeList.push_back(edges.front());
                    }
                }
            }
            // Declared outside the call so that whatever a maker stores in it lives until the run
            // has finished.
            HevKrRefPtr<HevKrBaseUnknown> holder;
            if (makers.distance) {
                RunOnce(makers.distance(objects, options, edgeList, faceList, distanceOutput, holder), mode);
            }
        }
    }

    // 6. Curvature (no global switch).
    {
        bool on = false;
        bool local = false;
        int isolines = 0;
        int sections = 0;
        const bool exist = ReadQuickBool(switches, u"QuickCurvatureSwitch", on) &
                           ReadQuickBool(switches, u"QuickCurvatureLocalSwitch", local) &
                           ReadQuickInt(switches, u"QuickIsolinesLocalSwitch", isolines) &
                           ReadQuickInt(switches, u"QuickSectionsLocalSwitch", sections);
        // The last two switches are integers, and any non-zero value asks for a run: isolines = 3
        // with the other three off or zero is enough. All four must still be present with their
        // expected kinds.
        if (exist && !distanceOnly && (on || local || isolines != 0 || sections != 0) && makers.curvature) {
            RunOnce(makers.curvature(objects, cells, options, given), mode);
        }
    }

    // 7. Geometry information.
    {
        bool on = false;
        bool local = false;
        const bool exist = ReadQuickBool(switches, u"QuickGeoInfoSwitch", on) &
                           ReadQuickBool(switches, u"QuickGeoInfoLocalSwitch", local);
        // Same scheme as for the control points: a local request takes precedence and the global
        // switch is only the fallback.
        bool ran = false;
        if (exist && !distanceOnly && (on || local)) {
            if (makers.geoInfo) {
                RunOnce(makers.geoInfo(objects, cells, options, given), mode);
            }
            ran = true;
        }
        if (!ran && globalSwitchOn(u"QuickGeoInfoGlobalSwitch") && makers.geoInfo) {
            RunOnce(makers.geoInfo(objects, cells, options, given), mode);
        }
    }
}

void RunQuickAnalysesForViewer(const HevKrQuickObjects& objects, const HevKrQuickObjects& references) {
    // Without global options nothing runs at all, and the identifier lists of the container stay
    // as they were.
    const HevKrRefPtr<HevKrGlobalOptions>& globalOptions = HevKrGlobalOptions::Instance();
    if (!globalOptions) {
        return;
    }
    // The group and the root are held in local references because the dispatcher gets raw
    // pointers, which must stay valid during the whole call.
    const HevKrRefPtr<HevKrParList> group = globalOptions->GetOptionGroup(HevKrWString(u"QuickAnalysis"));
    const HevKrRefPtr<HevKrParList> root = globalOptions->GetRootList();
    std::vector<double> distanceOutput;
    RunQuickAnalyses(objects, {}, references, objects, distanceOutput, group.Get(), root.Get(), 0, true, false);
}
