// The quick-analysis control: the one process-wide object that keeps which
// objects the light surface checks run on (marks on the objects, rebuilt into
// an active list and a neighbour list), follows the "Quick..." global options
// while connected, shows its results through a preview display of its own
// group and refreshes them on viewer updates (every second update is the
// redraw the refresh itself caused, and is skipped).
//
// The analyses themselves, the highlight-line shading and the global option
// controller's share come with their own subsystems: they reach the control
// through the hooks below, which answer nothing until installed.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsModel.h"
#include "framework/HevKrEventsPar.h"

class HevKrFeatureInfo;
class HevKrFeatureInput;
class HevKrParList;
class HevKrPartDocument;
class HevKrTmpDataContainer;
class HevKrTmpDisplay;
class HevKrViewManip;

// Quick-analysis marks of an object with the owner of mark 2. Kept here,
// keyed by the host object's id, until the object references carry them.
class HevKrQuickMarks {
public:
    // Marks and owner (0 and -1 for an object without marks or host object).
    static int Get(const HevKrFeatureInfo& info, int* owner = nullptr);
    static void Set(const HevKrFeatureInfo& info, int owner, int marks);
    static void ClearAll();
};

// The highlight-line shading that the quick highlights drive. The shading
// analyses sit below the commands and are installed by the program that links
// both; without an installed service the highlights switch is only a flag.
class HevKrQuickHighlightsService {
public:
    virtual ~HevKrQuickHighlightsService() = default;
    // A new highlight analysis on the list; null when none can be made.
    virtual HevKrRefPtr<HevKrBaseUnknown> Create(const HevKrRefPtr<HevKrParList>& parameters) = 0;
    virtual void SetDisplayFlag(HevKrBaseUnknown& analysis, bool on) = 0;
    // Activates the analysis with a new highlight mapping on the document,
    // its objects given by the input.
    virtual void Activate(HevKrBaseUnknown& analysis, const HevKrRefPtr<HevKrPartDocument>& document,
                          const HevKrRefPtr<HevKrFeatureInput>& input, bool firstActivation, bool keepInput,
                          bool fullUpdate, bool dynamicUpdate) = 0;
    virtual void UpdateMapping(HevKrBaseUnknown& analysis, int code) = 0;
    virtual void Deactivate(HevKrBaseUnknown& analysis, bool keepOutputListeners) = 0;
    // Makes the first shading operation with its display flag set the
    // current one and redraws.
    virtual void UpdateCurrentOperation() = 0;
};

class HevKrTopCell;

class HevKrQuickAnalysisControl : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrQuickAnalysisControl, HevKrEventSubscriber)

    enum : int {
        kMarkSelected = 1,
        kMarkCommand = 2,
        kMarkNeighbour = 4,
        kControlPoints = 0x10,
        kConnect = 0x20,
        kGeoInfo = 0x100,
        kGlobal = 0x400,
        kAllVisible = 0x800,
        kRemoved = 0x10000,
        kCurvature = 0x20000,
        kHighlights = 0x40000
    };

    // Made on first use with its group id taken from the command serial.
    static HevKrRefPtr<HevKrQuickAnalysisControl> GetInstance();
    static HevKrRefPtr<HevKrQuickAnalysisControl> FindInstance();
    // Drops the process-wide instance (disconnected first); tests and unload.
    static void DestroyInstance();

    bool HasClassFlag() const override { return true; }
    ~HevKrQuickAnalysisControl() override;

    void Connect();
    void Disconnect(bool force);
    void Collect(bool refreshNeighbours, bool global);
    void Refresh(bool force);
    void RefreshNow();
    void ClearCommandMarks(int ownerId);
    void UnmarkAll();
    void SelectAllVisible();
    int CountSelected() const;
    void SetAnalysisFlag(bool on, int flag);
    void SetConnectAnalysis(bool on) { SetAnalysisFlag(on, kConnect); }
    void SetControlPointAnalysis(bool on) { SetAnalysisFlag(on, kControlPoints); }
    void SetGeoInfoAnalysis(bool on) { SetAnalysisFlag(on, kGeoInfo); }
    void SetHighlightsAnalysis(bool on);
    // Holds the highlight parameter list (nothing when it is the one held).
    void SetHighlightParameters(const HevKrRefPtr<HevKrParList>& parameters);
    static bool IsAnalysable(const HevKrFeatureInfo& info);
    // Steps of the highlights: a new analysis on the active list; the
    // "QuickHighlights..." options into the highlight list; the analysis
    // following the active list and the direction's point at its centre.
    void CreateHighlights();
    void CopyHighlightOptions();
    void UpdateHighlights();

    void OnOptionsModified(HevKrParModifyEvent& event, HevKrEventSender& sender, int code);
    void OnViewerUpdate(HevKrEvent& event, HevKrEventSender& sender, int code);
    void OnInvalidate(HevKrInvalidateEvent& event, HevKrEventSender& sender, int code);
    void OnViewerDestroyed(HevKrEvent& event, HevKrEventSender& sender, int code);
    void OnPartClose(HevKrPartClose& event, HevKrEventSender& sender, int code);
    void OnWorkbenchInit(HevKrParUIInitWB& event, HevKrEventSender& sender, int code);

    int GetGroupId() const { return m_groupId; }
    int GetAnalysisFlags() const { return m_flags; }
    bool IsConnected() const { return m_connected; }
    bool IsDisplayInvalid() const { return m_displayInvalid; }
    bool IsApplyInProgress() const { return m_applyInProgress; }
    void SetApplyInProgress(bool on) { m_applyInProgress = on; }
    bool IsOnlyOnActiveCommand() const { return m_onlyActive; }
    bool IsGlobalBySelection() const { return m_globalBySelection; }
    const std::vector<HevKrRefPtr<HevKrFeatureInfo>>& GetActiveList() const { return m_active; }
    const std::vector<HevKrRefPtr<HevKrFeatureInfo>>& GetReferenceList() const { return m_references; }
    HevKrTmpDisplay* GetDisplay() const { return m_display.Get(); }
    HevKrViewManip* GetViewManip() const { return m_viewManip.Get(); }
    HevKrParList* GetHighlightParameters() const { return m_highlightParameters.Get(); }
    HevKrBaseUnknown* GetHighlights() const { return m_highlights.Get(); }
    // How many refreshes ran the analyses (for the callers that watch them).
    int GetRunCount() const { return m_runs; }
    // Whether the last refresh analysed whole bodies, or only the faces of
    // its face list (trimmed references, objects with input objects).
    bool UsesWholeBodies() const { return m_wholeBodies; }
    // The faces the last refresh gathered for the analyses (empty while whole
    // bodies are used).
    const std::vector<HevKrRefPtr<HevKrTopCell>>& GetFaceList() const { return m_faces; }
    // The faces of a feature result that its input objects do not have: a
    // result whose faces all carry element names loses those named like a
    // face of one of its surface inputs; the rest are appended when at least
    // one, and not all, are left.
    static void GetNewFaces(const HevKrFeatureInfo& object, std::vector<HevKrRefPtr<HevKrTopCell>>& faces);

    // ---- hooks of the subsystems this control works with
    // Whether a command is running; without a query set, whether the
    // command base has an active command.
    static void SetActiveCommandQuery(std::function<bool()> query);
    // The number the instance takes as its group; without a source set, the
    // next number of the command counter.
    static void SetSerialSource(std::function<int()> source);
    // The quick analyses of the analysed and neighbour references, drawing
    // into the container's current group.
    using AnalysisRunner = std::function<void(const std::vector<HevKrRefPtr<HevKrFeatureInfo>>& analysed,
                                              const std::vector<HevKrRefPtr<HevKrFeatureInfo>>& neighbours)>;
    static void SetAnalysisRunner(AnalysisRunner runner);
    // The temporary data container the control draws into (the process-wide
    // one when none is set).
    static void SetContainer(HevKrTmpDataContainer* container);
    // The highlight-line shading (none by default).
    static void SetHighlightsService(std::shared_ptr<HevKrQuickHighlightsService> service);

private:
    HevKrQuickAnalysisControl();

    // Brings the flags, connections and lists in step with the options.
    void FollowOptions();
    // The body of a refresh (the flag guard set around it by the caller).
    void RefreshLists(bool force);
    void HideAndDropDisplay();
    void MakeDisplay();
    void ReplaceDisplay();
    void DropIfIdle(bool force);
    void SwitchFlag(bool on, int flag);
    void MakeViewManip();
    void DropViewManip();
    HevKrTmpDataContainer* Container() const;
    static bool CommandActive();
    template <class Visit>
    static void ForEachPartObject(bool visibleOnly, Visit visit);

    bool m_inUpdate = false;
    // Set while a refresh runs: the lists it collects again start no
    // refresh of their own.
    bool m_inRefresh = false;
    bool m_skipNextUpdate = false;
    bool m_displayInvalid = false;
    bool m_connected = false;
    bool m_onlyActive = true;
    bool m_globalBySelection = false;
    bool m_commandSeen = true;
    bool m_hasCommandMarked = false;
    bool m_marksNotYetCleared = true;
    bool m_applyInProgress = false;
    bool m_useNeighbours = false;
    bool m_wholeBodies = true;
    std::vector<HevKrRefPtr<HevKrTopCell>> m_faces;
    int m_flags = 0;
    int m_groupId = -1;
    int m_runs = 0;
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> m_active;
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> m_references;
    HevKrRefPtr<HevKrTmpDisplay> m_display;
    HevKrRefPtr<HevKrViewManip> m_viewManip;
    HevKrRefPtr<HevKrParList> m_highlightParameters;
    HevKrRefPtr<HevKrBaseUnknown> m_highlights;
};
