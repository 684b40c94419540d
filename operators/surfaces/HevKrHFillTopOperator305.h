// The fill operator as every caller makes it: besides storing the
// boundaries, their supports and their continuities, its SetInput projects
// each boundary onto its support face (when the boundary should be tangent
// to it and does not already lie on it), or onto the first scan mesh of the
// operator, and stores the projected curve in place of the boundary. The
// loop search and the patch are the base's.
#pragma once

#include <vector>

#include "operators/segments/HevKrHFillTopOperator.h"

class HevKrHFillTopOperator305 : public HevKrHFillTopOperator {
    HEVKR_DECLARE_CLASS(HevKrHFillTopOperator305, HevKrHFillTopOperator)

public:
    explicit HevKrHFillTopOperator305(HevKrConfig* config);
    ~HevKrHFillTopOperator305() override;

    // Continuities above 2 become 2; a boundary is replaced by its
    // projection when project is not 0 and it needs projecting onto its
    // support, or when meshes are set. A projection without result keeps the
    // boundary as given.
    void SetInput(const std::vector<int>& continuities, const std::vector<HevKrRefPtr<HevKrTopObject>>& inputs,
                  const std::vector<HevKrRefPtr<HevKrTopObject>>& supports, int project) override;

    // The projection direction and whether a plane through the boundary end
    // points was found, as the last SetInput with meshes left them.
    const double* GetProjectionDirection() const { return m_direction; }
    bool GetNoPlane() const { return m_noPlane; }

private:
    double m_direction[3] = {1.0, 0.0, 0.0};
    bool m_noPlane = true;
};

// A new fill operator (reference count 1) of the revision in force, holding
// the configuration.
HevKrRefPtr<HevKrHFillTopOperator> CreateHFillTopOperator(HevKrConfig* config);
