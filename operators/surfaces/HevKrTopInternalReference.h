// The reference between two faces that are to meet: from the boundaries of
// both faces on which their edges lie, a reference surface spanning between
// them and a reference curve, by a kind (0 to 3) and a continuity. The
// reference surfaces themselves are not built in this system yet: Run makes
// nothing and the results stay empty, so callers go on without a reference.
#pragma once

#include "framework/HevKrBaseUnknown.h"

class HevKrConfig;
class HevKrTopObject;

class HevKrTopInternalReference : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopInternalReference, HevKrBaseUnknown)

public:
    explicit HevKrTopInternalReference(const HevKrRefPtr<HevKrConfig>& config);
    HevKrTopInternalReference(const HevKrTopInternalReference&) = delete;
    HevKrTopInternalReference& operator=(const HevKrTopInternalReference&) = delete;
    ~HevKrTopInternalReference() override;

    // Edge 1, face 1, edge 2, face 2: the matching operator's order.
    void SetInput(const HevKrRefPtr<HevKrTopObject>& edge1, const HevKrRefPtr<HevKrTopObject>& face1,
                  const HevKrRefPtr<HevKrTopObject>& edge2, const HevKrRefPtr<HevKrTopObject>& face2);
    void SetKind(int kind, int continuity);
    // False and no results: with an input missing, and until the reference
    // surfaces are built.
    virtual bool Run();
    // The reference surface body and the reference curve body (empty when
    // not built).
    virtual void GetResults(HevKrRefPtr<HevKrTopObject>& surface, HevKrRefPtr<HevKrTopObject>& curve) const;

    int GetKind() const { return m_kind; }
    int GetContinuity() const { return m_continuity; }

private:
    HevKrRefPtr<HevKrConfig> m_config;
    HevKrRefPtr<HevKrTopObject> m_edge1;
    HevKrRefPtr<HevKrTopObject> m_face1;
    HevKrRefPtr<HevKrTopObject> m_edge2;
    HevKrRefPtr<HevKrTopObject> m_face2;
    int m_kind = 0;
    // Not set until SetKind.
    int m_continuity = -1;
    HevKrRefPtr<HevKrTopObject> m_surface;
    HevKrRefPtr<HevKrTopObject> m_curve;
};

// A new reference holding the configuration (kind 0, continuity not set);
// empty without a configuration.
HevKrRefPtr<HevKrTopInternalReference> CreateTopInternalReference(const HevKrRefPtr<HevKrConfig>& config);
