// The surface-shading analysis operator: its parameter record drives the
// seven shading analyses at once (highlight lines, split lines, flat spots,
// curvature, rendering, depth and radius colouring; "ShadingType" selects
// the one shown). The analyses read the record and draw; the operator's own
// computation is the interruptible flat-spot search.
#pragma once

#include "model/features/HevKrBuildOperator.h"

#include <vector>

class HevKrParList;
class HevKrTopFlatSpotOperator;
class HevKrTopTessellateBody;

class RynHighlightsOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(RynHighlightsOperator, HevKrBuildOperator)

    RynHighlightsOperator();
    ~RynHighlightsOperator() override;

    // A fresh copy of the "HevKrXHighlights" template (built and registered
    // on first use), with "FullTreeUpdate" false.
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // One request of the interruptible flat-spot task, by "TaskState" (0 or 1
    // start, 2 step, 3 last step, 5 cancel; 4 and 6 are written and run as a
    // step when sent back). The task runs only for "ShadingType" 2 with
    // "InterruptableTask" on and the operator attached to a command; outside
    // a command the flat-spot store is refilled from "FlatResultInts" and
    // "FlatResultDoubles" instead. The answer is always 0.
    int Execute(int mode) override;
    bool HasRequiredInputs() override;
    bool CanExecute() override;
    // Tells the shading display of the operator's feature to go: publishes
    // the feature's delete event through the feature dispatcher.
    void ReleaseFeatureDisplay();
    // The build operator's name of it, called when the feature goes.
    void OnDelete() override;

    // The host display's largest texture edge; -1 when the display cannot
    // tell.
    static int QueryMaxTextureSize();

    // Whether a task is planned (started and neither cancelled nor failed).
    bool HasRunningTask() const { return static_cast<bool>(m_flatSpot); }
    int GetSurfaceCount() const { return static_cast<int>(m_surfaces.size()); }

protected:
    // The search a start plans with; a test replaces it to watch the steps.
    virtual HevKrRefPtr<HevKrTopFlatSpotOperator> CreateFlatSpotOperator();

private:
    void RunTaskState(HevKrParList& list, int state);
    void StartTask(HevKrParList& list, int state);
    void CancelTask(HevKrParList& list);
    void StepTask(HevKrParList& list, int state);
    // Ends the task after a failure of the search.
    void FailTask(HevKrParList& list);
    // Gives the search surface `index` with its tessellation and the settings.
    void PrepareSurface(const HevKrParList& list, std::size_t index);
    // The surface holding face `faceNumber` (faces numbered across the
    // surfaces in order) and the face's position in it; false past the last.
    bool LocateFace(const HevKrParList& list, int faceNumber, std::size_t& surface, int& position);

    std::vector<HevKrRefPtr<HevKrTopObject>> m_surfaces;
    std::vector<HevKrRefPtr<HevKrTopTessellateBody>> m_tessellations;
    HevKrRefPtr<HevKrTopFlatSpotOperator> m_flatSpot;
};
