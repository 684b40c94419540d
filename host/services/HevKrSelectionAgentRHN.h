// The host side of interactive selection. Every command controller's agent
// gets a thin front (HevKrSelectionAgentImplRHN) that keeps the input it
// started; all fronts hand the work to one process-wide worker
// (HevKrRhSelectionAgentImpl), which runs one selection at a time in the
// host getters, turns every pick into an item of the input, draws the
// feedback and picks under the cursor by letter keys.
//
// The getters wait in the host's modal loop, so starts, ends and keys arrive
// re-entrantly while a run waits. The worker's selecting and ending flags and
// its run depths keep these calls consistent: an end cancels the innermost
// waiting getter (the host's "!" script) and drops the input, the run that
// waited then only cleans up, and no selection starts again before the next
// idle call has let the cancelled getter unwind.
#pragma once

#include <functional>
#include <memory>

#include "host/services/HevKrPickRequest.h"
#include "interaction/commands/HevKrSelectionAgent.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "platform/host/base/opennurbs_color.h"
#include "platform/host/base/opennurbs_line.h"

class CRhinoGet;
class CRhinoObject;
class CRhinoObjRef;
class HevKrDisplayRHN;
class HevKrRhinoGetObject;
class HevKrRhinoGetPoint;

class HevKrRhSelectionAgentImpl {
public:
    // Seconds on a monotonic clock; the key-pick debounce reads it.
    using Clock = std::function<double()>;

    // The one worker, made on first use.
    static HevKrRhSelectionAgentImpl& Instance();
    // The worker when it was made already, else null.
    static HevKrRhSelectionAgentImpl* Existing();
    virtual ~HevKrRhSelectionAgentImpl();
    HevKrRhSelectionAgentImpl(const HevKrRhSelectionAgentImpl&) = delete;
    HevKrRhSelectionAgentImpl& operator=(const HevKrRhSelectionAgentImpl&) = delete;

    // Starts the selection of the input (a selection input; anything else
    // starts nothing). False without an input, while ending, and when the
    // call had to end a running selection first; a repeated request for the
    // input being selected answers true and changes nothing unless forced.
    // Returns when the run has ended.
    bool StartSelection(const HevKrRefPtr<HevKrFeatureInput>& input, bool force);
    // Ends the running selection: cancels the waiting getter, drops the
    // input, and refuses every start until the next idle call. False when
    // no run is in progress.
    bool EndSelection();
    // A run that lets keys reach the selection waits in a getter.
    bool IsSelecting() const;
    // A key press (Windows virtual-key code) while a run waits: letters pick
    // under the cursor, Enter may finish. True when the key picked.
    bool OnKey(int key);
    // Sets the pick request's kind for a letter the input allows.
    bool SetPickKindForKey(int key);

    void RunObjectSelection(int minimum, int maximum, bool unique, int mode);
    void RunPointSelection(int minimum, int maximum, bool unique, int mode);
    void RunRectangleSelection();
    bool SetupGetObject(HevKrRhinoGetObject& getter, int mode, bool disablePreselect, bool unique);
    // The object a Shift-click on one whole object stands for: the picked
    // one unless a feature made it (see the source).
    const CRhinoObject* ResolveFeatureInput(const CRhinoObject* picked, const ON_3dPoint& selectionPoint);

    // Adds an object or component item unless the input (or, with unique, a
    // linked input) holds it already, or it is a refused working object. The
    // host's reference of a getter pick gives the item the surface or curve
    // parameters of the pick when it reports them.
    void AddObject(const CRhinoObject* object, const ON_COMPONENT_INDEX& component, bool hasPoint,
                   const ON_3dPoint& point, bool unique, const CRhinoObjRef* reference = nullptr);
    // Adds a point-only item with the Ctrl and Shift states; with
    // requirePlane only for a plane index of 0 or more.
    void AddPoint(const ON_3dPoint& point, bool requirePlane, int planeIndex);
    void ClearFeedback();

    // Written by the front before every start.
    void SetRefuseWorkingObjects(bool refuse) { m_refuseWorking = refuse; }
    bool GetRefuseWorkingObjects() const { return m_refuseWorking; }

    // ---- state, for the fronts and for tests
    bool IsRunning() const { return m_selecting; }
    bool IsEnding() const { return m_ending; }
    bool IsKeyPickDone() const { return m_keyPickDone; }
    bool IsRestartPending() const { return m_restartPending; }
    int GetObjectRunDepth() const { return m_objectRunDepth; }
    int GetPointRunDepth() const { return m_pointRunDepth; }
    HevKrParUISelInfo* GetInput() const { return m_input.Get(); }
    HevKrDisplayRHN* GetFeedback() const { return m_feedback.get(); }
    HevKrPickRequest& GetPickRequest() { return *m_pickRequest; }
    HevKrRhinoGetPoint* GetPointGetter() const { return m_pointGetter.get(); }
    const ON_Color& GetFeedbackColor() const { return m_feedbackColor; }
    // The clock of the key-pick debounce (an empty one restores the
    // steady clock).
    static void SetClock(Clock clock);
    // Whether a key pick started the debounce and when.
    bool HasKeyTimer() const { return m_hasKeyTimer; }

private:
    HevKrRhSelectionAgentImpl();

    // The colour of the input's highlights and markers.
    ON_Color InputColor() const;
    void BuildPrompt(CRhinoGet& getter, int limit);
    void AddPointItem(const ON_3dPoint& point, int planeIndex);
    void DrawPointMarker(const ON_3dPoint& point, const ON_Color& color);
    void RestartOrFinish();
    void ShowPlanesForInput(std::vector<bool>& saved);
    double Now() const;

    bool m_selecting = false;
    bool m_ending = false;
    bool m_keyPickDone = false;
    HevKrRefPtr<HevKrParUISelInfo> m_input;
    int m_objectRunDepth = 0;
    int m_pointRunDepth = 0;
    // The rectangle getter waits (keys do not pick then).
    int m_rectangleRunDepth = 0;
    bool m_restartPending = false;
    std::unique_ptr<HevKrDisplayRHN> m_feedback;
    std::unique_ptr<ON_Polyline> m_pointList;
    std::unique_ptr<HevKrRhinoGetPoint> m_pointGetter;
    std::unique_ptr<HevKrPickRequest> m_pickRequest;
    bool m_refuseWorking = false;
    int m_planeIndex = -1;
    bool m_planeShownByRun = false;
    bool m_hasKeyTimer = false;
    double m_keyTimerStart = 0.0;
    ON_Color m_feedbackColor{255, 255, 0};
};

// The front of one agent: the input it started, the flag the controller
// writes before each start, and the keyboard subscription that hands keys
// to the worker.
class HevKrSelectionAgentImplRHN : public HevKrSelectionAgentImpl {
    HEVKR_DECLARE_CLASS(HevKrSelectionAgentImplRHN, HevKrSelectionAgentImpl)

    HevKrSelectionAgentImplRHN();
    ~HevKrSelectionAgentImplRHN() override;

    bool StartSelection(const HevKrRefPtr<HevKrFeatureInput>& input, bool offerUsed,
                        HevKrSelectionAgent* agent) override;
    bool EndSelection(bool finish) override;

    // The keyboard subscription: plain key events go to the worker's OnKey;
    // a key it took is marked handled. A key another subscriber took is
    // left alone.
    void OnKeyboardEvent(HevKrEvent& event, HevKrEventSender& sender, int code);

    HevKrFeatureInput* GetCurrentInput() const { return m_input.Get(); }

private:
    HevKrRhSelectionAgentImpl* m_worker;
};

// The worker's IsSelecting: the message pre-translation asks it so that keys
// reach the selection before the shortcuts.
bool HevKrIsSelecting();

// Every agent made from now on gets the host front (an empty maker is
// installed by HevKrRemoveSelectionAgent).
void HevKrInstallSelectionAgent();
void HevKrRemoveSelectionAgent();
