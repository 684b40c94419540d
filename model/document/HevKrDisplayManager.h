// The analysis display manager: the platform-free handle through which an
// analysis operator puts its results on screen, replaces them when the
// analysis is recomputed and takes them away again. Each operator owns one.
//
// Behind the handle stands the host-side implementation, which owns one
// display-object conduit and turns each displayable (HevKrDisplayable.h)
// into a display primitive with an integer display id; the manager keeps no
// list of its own. The implementation lives in the analysis display, which
// the model never links: it is made by the maker registered with
// SetImplMaker (the analysis display registers it when installed, tests
// register it). Without a registered maker the manager has no
// implementation: nothing is displayed and every id is -1.
//
// User-interface thread only.
#pragma once

#include <memory>

#include "framework/HevKrBaseUnknown.h"
#include "model/document/HevKrDisplayable.h"

class HevKrAnalysisResult;

// What the manager asks of its implementation.
class HevKrDisplayManagerBackend {
public:
    virtual ~HevKrDisplayManagerBackend() = default;
    // The id of the new primitive; -1 when nothing was added.
    virtual int AddDisplayable(const HevKrDisplayableBaseObject* displayable) = 0;
    // Replaces the analysis graph shown under the id by one built from the
    // displayable; nothing unless the id is shown and it is a graph.
    virtual void UpdateDisplayable(int id, const HevKrDisplayableBaseObject* displayable) = 0;
    virtual bool HasDisplayObject(int id) const = 0;
    virtual void RemoveDisplayObject(int id) = 0;
    // Every primitive goes, the box empties, the conduit is disabled.
    virtual void RemoveAllDisplayObjects() = 0;
    virtual void Redraw() = 0;
};

class HevKrDisplayManager : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrDisplayManager, HevKrBaseUnknown)

    using ImplMaker = std::unique_ptr<HevKrDisplayManagerBackend> (*)();
    // The maker of every later manager's implementation; null removes it.
    static void SetImplMaker(ImplMaker maker);

    // Makes the implementation (none without a registered maker).
    HevKrDisplayManager();
    ~HevKrDisplayManager() override;
    HevKrDisplayManager(const HevKrDisplayManager&) = delete;
    HevKrDisplayManager& operator=(const HevKrDisplayManager&) = delete;

    // Shows the displayable (which stays the caller's); its id, -1 when
    // nothing was shown.
    int AddDisplayable(const HevKrDisplayableBaseObject* displayable);
    // Shows a curve result: its id, also stored as the result's display id;
    // -1 (the result untouched) for a result of another type, one without
    // curve bodies, or when nothing could be shown.
    int AddAnalysisCurve(HevKrAnalysisResult* result);
    // When the id is shown: puts the result's new graph in its place.
    // Nothing for an id not shown or a result AddAnalysisCurve refuses.
    void UpdateAnalysisCurve(int id, HevKrAnalysisResult* result);
    bool ContainsDisplayable(int id) const;
    // Replaces the graph with the id by the displayable when the id is shown
    // and the displayable is an analysis graph.
    void ReplaceDisplayable(int id, const HevKrDisplayableBaseObject* displayable);
    // Deletes the primitive with the id; the others keep their order.
    void RemoveDisplayable(int id);
    // Deletes every primitive, empties the conduit's box, disables it.
    void ClearDisplay();
    // A deferred redraw of the active document (nothing without one).
    void RedrawDisplay();

    // The displayable of a curve result: its bodies as curves; an explicit
    // colour as RGB, else its colour index; its line width, first display
    // flag and display style (0, 1 or 2; else the default); a graph whose
    // two lists have the same non-zero length becomes a comb with the graph
    // scale, inverted by the graph setting, its base drawn by the first
    // display flag and its tips by the second: lists of curves pair curve
    // by curve (a comb each), lists of points give one comb through the
    // points. Null when the result is refused.
    static std::unique_ptr<HevKrDisplayableAnalysisGraph> MakeCurveDrawable(const HevKrAnalysisResult* result);

    // Null without a registered maker.
    HevKrDisplayManagerBackend* GetImpl() const { return m_impl.get(); }

private:
    std::unique_ptr<HevKrDisplayManagerBackend> m_impl;
};
