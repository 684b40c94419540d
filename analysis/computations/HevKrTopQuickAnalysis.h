// The quick analyses: light checks that run on the objects of the active
// command at every viewer update and draw what they find into the
// process-wide temporary display container. HevKrTopQuickAnalysis is their
// common base; RunQuickAnalyses reads the user's "Quick..." switches and
// creates, runs and drops the analyses that are switched on.
#pragma once

#include <functional>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopObject.h"

class HevKrTopBody;

using HevKrQuickObjects = std::vector<HevKrRefPtr<HevKrTopObject>>;
using HevKrQuickCells = std::vector<HevKrRefPtr<HevKrTopCell>>;

class HevKrTopQuickAnalysis : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopQuickAnalysis, HevKrBaseUnknown)

    // Copies the list and keeps the topology factory bound to its first
    // non-null object (none when every entry is null).
    explicit HevKrTopQuickAnalysis(const HevKrQuickObjects& inputs);
    ~HevKrTopQuickAnalysis() override;

    // Evaluates the inputs once, adds display elements to the container;
    // 1 when something was evaluated, else 0.
    virtual int Run() = 0;

    void SetMode(unsigned char mode) { m_mode = mode; }
    unsigned char GetMode() const { return m_mode; }
    const HevKrQuickObjects& GetInputs() const { return m_inputs; }
    HevKrTopFactory* GetFactory() const { return m_factory.Get(); }

protected:
    HevKrQuickObjects m_inputs;
    HevKrRefPtr<HevKrTopFactory> m_factory;
    unsigned char m_mode = 0;
};

// ---- reading "Quick..." settings: a key that is missing, or whose value is
// not of the expected kind, reads as missing (false answer, value untouched).
bool ReadQuickBool(const HevKrParList* list, const char16_t* key, bool& value);
bool ReadQuickInt(const HevKrParList* list, const char16_t* key, int& value);
bool ReadQuickDouble(const HevKrParList* list, const char16_t* key, double& value);
// A colour option: exactly three integers, packed with MakeTmpDataColor;
// anything else leaves `packed` as it was. `lighten` is added to each
// component before packing (the packing clamps at 255).
bool ReadQuickColor(const HevKrParList* list, const char16_t* key, int& packed, int lighten = 0);

// For every non-null object appends the number of each of its cells of the
// dimension (2 faces, 1 edges) to `identifiers`.
void CollectCellIdentifiers(const HevKrQuickObjects& objects, std::vector<int>& identifiers, int dimension);

// The cells a quick analysis shows of a body: its faces, or its edges when
// it has no face (a wire body). `cells` is emptied first.
void CollectFacesOrEdges(const HevKrTopBody& body, HevKrQuickCells& cells);

// Makers of the analyses the dispatcher runs; every analysis has a default
// maker. An empty maker, or a maker answering null, runs nothing.
struct HevKrQuickAnalysisMakers {
    using CellsMaker = std::function<HevKrRefPtr<HevKrTopQuickAnalysis>(
        const HevKrQuickObjects& objects, const HevKrQuickCells& cells, const HevKrParList* options,
        bool givenCellsPresent)>;
    using ConnectMaker = std::function<HevKrRefPtr<HevKrTopQuickAnalysis>(
        const HevKrQuickObjects& objects, const HevKrQuickObjects& references, const HevKrQuickCells& cells,
        const HevKrParList* options, bool givenCellsPresent)>;
    using DistanceMaker = std::function<HevKrRefPtr<HevKrTopQuickAnalysis>(
        const HevKrQuickObjects& objects, const HevKrParList* options, const HevKrQuickCells& edges,
        const HevKrQuickCells& faces, std::vector<double>& distanceOutput, HevKrRefPtr<HevKrBaseUnknown>& holder)>;

    CellsMaker controlPoints;
    ConnectMaker connect;
    DistanceMaker distance;
    CellsMaker curvature;
    CellsMaker geoInfo;
};
// The makers in force: the defaults until something is installed.
HevKrQuickAnalysisMakers HevKrDefaultQuickAnalysisMakers();
// Installs the makers and returns those they replace.
HevKrQuickAnalysisMakers HevKrInstallQuickAnalysisMakers(HevKrQuickAnalysisMakers makers);

// The dispatcher; see the class comment. `switches` is the "QuickAnalysis"
// option group, `options` the root list handed to the analyses (either may
// be null: every switch then counts as off). Each analysis runs at most once.
void RunQuickAnalyses(const HevKrQuickObjects& objects, const HevKrQuickCells& cells,
                      const HevKrQuickObjects& references, const HevKrQuickObjects& objectsForDistance,
                      std::vector<double>& distanceOutput, const HevKrParList* switches,
                      const HevKrParList* options, unsigned char mode, bool commandContext, bool distanceOnly);

// The call the quick-analysis control makes at a viewer update: the objects
// and the neighbours, the global options' "QuickAnalysis" group and root
// list, mode 0, command context on, distance-only off.
void RunQuickAnalysesForViewer(const HevKrQuickObjects& objects, const HevKrQuickObjects& references);
