// The analysis display manager: the platform-free handle through which an
// analysis operator puts its results on screen, replaces them when the
// analysis is recomputed and takes them away again. Each operator owns one.
//
// Behind the handle stands HevKrDisplayManagerImpl, which owns one display
// conduit (HevKrDisplayRHN) holding an ordered list of drawables, each with
// an integer display id; the manager keeps no list of its own. The conduit
// comes from the creator registered with HevKrDisplayRHN::SetCreator (the
// analysis display registers the system's conduit; tests register the host
// conduit of HevKrDisplayServices.h). Without a registered creator the
// manager has no conduit: nothing is displayed and every id is -1.
//
// HevKrDisplayableAnalysisGraph, the drawable of curve-like results, belongs
// to the analysis display; it is declared here on the caller's side and
// drawn simply (its topology objects as curves and points, the graph as
// lines from the curve points) until the analysis display draws it.
//
// User-interface thread only.
#pragma once

#include <memory>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "model/document/HevKrDisplayRHN.h"

class HevKrAnalysisResult;
class HevKrTopObject;

class HevKrDisplayableAnalysisGraph : public HevKrDisplayRHN_BaseObject {
public:
    using TopObjectList = std::vector<HevKrRefPtr<HevKrTopObject>>;

    // Over the topology objects (null elements are kept and skipped when
    // drawn). Black, width 1, style 0, both flags set, no graph.
    explicit HevKrDisplayableAnalysisGraph(const TopObjectList& objects);

    const TopObjectList& GetObjects() const { return m_objects; }

    // A palette colour: the drawing colour becomes the palette's colour of
    // the index (black outside the palette, HevKrColor::GetStandardColors).
    void SetColorIndex(int index);
    int GetColorIndex() const { return m_colorIndex; }
    void SetSecondColorIndex(int index) { m_secondColorIndex = index; }
    int GetSecondColorIndex() const { return m_secondColorIndex; }
    // Line thickness (values of 0 or less are ignored).
    void SetLineThickness(int thickness) { SetLineWidth(thickness); }
    // 0, 1 or 2; other values are ignored.
    void SetDisplayStyle(int style);
    int GetDisplayStyle() const { return m_displayStyle; }
    void SetDisplayFlags(bool first, bool second) {
        m_firstFlag = first;
        m_secondFlag = second;
    }
    bool GetFirstDisplayFlag() const { return m_firstFlag; }
    bool GetSecondDisplayFlag() const { return m_secondFlag; }

    // The graph: a graph point for each curve point. Lists of different
    // lengths are refused (false, nothing changes).
    bool SetGraphLists(const TopObjectList& curvePoints, const TopObjectList& graphPoints);
    bool HasGraph() const { return !m_curvePoints.empty(); }
    const TopObjectList& GetCurvePoints() const { return m_curvePoints; }
    const TopObjectList& GetGraphPoints() const { return m_graphPoints; }
    // Taken only when above 0.
    void SetGraphScale(double scale);
    double GetGraphScale() const { return m_graphScale; }
    void SetGraphSetting(bool setting) { m_graphSetting = setting; }
    bool GetGraphSetting() const { return m_graphSetting; }

    // The box of the objects (and graph points).
    ON_BoundingBox GetBoundingBox() const override;
    // Curves as curves, points as points, in the drawing colour and width;
    // with a graph, a line from each curve point towards its graph point
    // (the offset times the graph scale) and the polyline through the
    // line ends, in the second palette colour when one is set.
    void Draw(CRhinoDisplayPipeline& pipeline) const override;

private:
    TopObjectList m_objects;
    int m_colorIndex = -1;
    int m_secondColorIndex = -1;
    int m_displayStyle = 0;
    bool m_firstFlag = true;
    bool m_secondFlag = true;
    TopObjectList m_curvePoints;
    TopObjectList m_graphPoints;
    double m_graphScale = 1.0;
    bool m_graphSetting = false;
};

// Owns one conduit and forwards to it; every call does nothing (ids -1,
// contains false) without a conduit.
class HevKrDisplayManagerImpl {
public:
    // The conduit from HevKrDisplayRHN::Create (none without a creator).
    HevKrDisplayManagerImpl();
    ~HevKrDisplayManagerImpl();
    HevKrDisplayManagerImpl(const HevKrDisplayManagerImpl&) = delete;
    HevKrDisplayManagerImpl& operator=(const HevKrDisplayManagerImpl&) = delete;

    int Add(std::unique_ptr<HevKrDisplayRHN_BaseObject> drawable);
    bool Contains(int id) const;
    bool Replace(int id, std::unique_ptr<HevKrDisplayRHN_BaseObject> drawable);
    bool Remove(int id);
    void Clear();

    HevKrDisplayRHN* GetConduit() const { return m_conduit.get(); }

private:
    std::unique_ptr<HevKrDisplayRHN> m_conduit;
};

class HevKrDisplayManager : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrDisplayManager, HevKrBaseUnknown)

    // Makes the implementation (and with it the conduit).
    HevKrDisplayManager();
    ~HevKrDisplayManager() override;
    HevKrDisplayManager(const HevKrDisplayManager&) = delete;
    HevKrDisplayManager& operator=(const HevKrDisplayManager&) = delete;

    // Hands the drawable to the conduit; its id, -1 when nothing was kept.
    int AddDisplayable(std::unique_ptr<HevKrDisplayRHN_BaseObject> displayable);
    // Shows a curve result: its id, also stored as the result's display id;
    // -1 (the result untouched) for a result of another type, one without
    // topology objects, or when nothing could be shown.
    int AddAnalysisCurve(HevKrAnalysisResult* result);
    // When the id is shown: puts the result's new drawable in its place.
    // Nothing for an id not shown or a result AddAnalysisCurve refuses.
    void UpdateAnalysisCurve(int id, HevKrAnalysisResult* result);
    bool ContainsDisplayable(int id) const;
    // Replaces the drawable with the id when it is shown.
    void ReplaceDisplayable(int id, std::unique_ptr<HevKrDisplayRHN_BaseObject> displayable);
    // Deletes the drawable with the id; the others keep their order.
    void RemoveDisplayable(int id);
    // Deletes every drawable, empties the conduit's box, disables it.
    void ClearDisplay();
    // A deferred redraw of the active document (nothing without one).
    void RedrawDisplay();

    // The drawable of a curve result (see AddAnalysisCurve); null when the
    // result is refused.
    static std::unique_ptr<HevKrDisplayableAnalysisGraph> MakeCurveDrawable(const HevKrAnalysisResult* result);

    HevKrDisplayManagerImpl& GetImpl() const { return *m_impl; }

private:
    std::unique_ptr<HevKrDisplayManagerImpl> m_impl;
};
