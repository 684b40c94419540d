// The display manager's host-side implementation: owns one display-object
// conduit and turns displayables into its primitives (a point, a text, an
// analysis graph with its comb), answering the primitive's id by which the
// caller asks whether it is still shown, updates or removes it. Installed
// behind HevKrDisplayManager by HevKrInstallAnalysisDisplay (Make).
#pragma once

#include <memory>

#include "framework/HevKrBaseUnknown.h"
#include "model/document/HevKrDisplayManager.h"

class HevKrDisplayRHNImpl;
class HevKrDisplayRHN_AnalysisGraph;

class HevKrDisplayManagerImpl : public HevKrBaseUnknown, public HevKrDisplayManagerBackend {
    HEVKR_DECLARE_CLASS(HevKrDisplayManagerImpl, HevKrBaseUnknown)

    // Makes its own display-object conduit (disabled until something is
    // added); the destructor deletes it with every primitive.
    HevKrDisplayManagerImpl();
    ~HevKrDisplayManagerImpl() override;
    HevKrDisplayManagerImpl(const HevKrDisplayManagerImpl&) = delete;
    HevKrDisplayManagerImpl& operator=(const HevKrDisplayManagerImpl&) = delete;

    // The maker to register with HevKrDisplayManager::SetImplMaker.
    static std::unique_ptr<HevKrDisplayManagerBackend> Make();

    // -1 for null, a kind other than point, text and analysis graph, or a
    // displayable whose class does not match its kind.
    int AddDisplayable(const HevKrDisplayableBaseObject* displayable) override;
    void UpdateDisplayable(int id, const HevKrDisplayableBaseObject* displayable) override;
    bool HasDisplayObject(int id) const override;
    void RemoveDisplayObject(int id) override;
    void RemoveAllDisplayObjects() override;
    void Redraw() override;

    HevKrDisplayRHNImpl& GetConduit() const { return *m_conduit; }

    // The graph primitive of a displayable (curves in colour c, or only the
    // comb when it has one); null when it is not an analysis graph.
    static std::unique_ptr<HevKrDisplayRHN_AnalysisGraph> MakeGraphPrimitive(
        const HevKrDisplayableBaseObject* displayable);

private:
    std::unique_ptr<HevKrDisplayRHNImpl> m_conduit;
};
