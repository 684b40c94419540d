// Patch-box cache of a kernel surface: the surface cut into a grid of patches
// of roughly equal size (sampling step), one box per patch that bounds the
// patch, the sampled surface points (and, on request, unit normals and first
// derivatives), a flag per patch that says whether it takes part in the next
// step, and the list of patch pairs whose boxes came near the boxes of a
// partner surface's cache. The fillet code uses it to find the near patches of
// two surfaces cheaply and to restrict its work to the patches near a wire.
//
// Patch k is U patch k / patchesV and V patch k mod patchesV. The boxes are
// those of the control points of the surface refined at the patch breaks, so
// each box contains its whole patch. Neighbouring patches share one row
// (column) of samples. A surface owns at most one cache.
//
// Owned by its surface and used on the user-interface thread only.
#pragma once

#include "kernel/linalg/Krx2AxesArray.h"
#include "kernel/linalg/Krx3AxesArray.h"
#include "kernel/primitives/Krx3DBox.h"

#include <vector>

class KrxNurbsDiPar;
class KrxWire;

class KrxSurfacePatchBoxes {
public:
    // Value of a sample without a recorded wire parameter.
    static constexpr double kNoWireParameter = -7.7e17;

    // Empty: no samples, no patches, no pairs.
    KrxSurfacePatchBoxes() = default;
    // Takes over sizes, flags, breaks, parameters, step, boxes, pairs,
    // points, normals and derivatives (when stored) and wire parameters; the
    // work grid is not copied.
    KrxSurfacePatchBoxes(const KrxSurfacePatchBoxes& other);
    KrxSurfacePatchBoxes& operator=(const KrxSurfacePatchBoxes& other);
    ~KrxSurfacePatchBoxes() = default;

    // Samples the surface with the step and computes one box per patch;
    // every patch becomes active; pairs stay until the next pair search.
    // Returns the patch count. A surface that is not a 3-D surface with a
    // consistent net, a knot vector without a domain, or a step that is not
    // positive and finite leaves an empty cache and returns 0.
    int Build(const KrxNurbsDiPar& surface, double step, bool withDerivatives);

    // Near-wire narrowing. The wire is taken non-const because its queries
    // refresh its own caches (projectors, the current-curve hint).
    // MarkNearWire keeps the patches not far from the wire and returns the
    // active count; ProjectGridOnWire records wire parameters on the active
    // patches and returns false, flags unchanged, with no active patch or an
    // empty or unparametrised wire.
    int MarkNearWire(KrxWire& wire, double distance);
    bool ProjectGridOnWire(KrxWire& wire, double distance);

    // Makes every patch active; returns the patch count.
    int MarkAll();

    // Pairs (patch of this cache, patch of the partner) of active patches
    // whose boxes overlap within the tolerance, ordered by this cache's
    // patch. This cache becomes the search origin, the partner not, and the
    // partner's pair count becomes 0. Returns the pair count.
    int FindOverlaps(KrxSurfacePatchBoxes& partner, double tolerance);
    // The pair list (two ints per pair) and its number of pairs.
    const int* GetPairs(int& count) const;
    int GetPairCount() const { return m_pairCount; }
    // The partners of a patch: on the origin side (side true) the second
    // members of the pairs whose first member is the patch, otherwise the
    // first members of the pairs whose second member is the patch. The list
    // is cleared first; returns its size.
    int GetPartners(int patch, std::vector<int>& partners, bool side) const;
    // Whether the patch before the pair's member on the given side (side
    // true: the first member) in direction 0 (one U row back) or 1 (one V
    // column back) is paired with the same other member.
    bool HasNeighbourPair(const int* pair, bool side, int direction) const;

    // The patch that holds grid node (row, column).
    int GetPatchIndex(int row, int column) const;
    // First row, end row (exclusive), first column, end column (exclusive)
    // of the patch in the sampled grid. Rows of a patch after the first in
    // its direction start one before its break, on the shared row.
    void GetPatchRange(int patch, int& firstRow, int& endRow, int& firstColumn, int& endColumn) const;

    // Shows every patch box (or one, when its index is a patch) in the
    // temporary display.
    void ShowTmp(int colour) const;
    void ShowPatchTmp(int patch, int colour) const;

    // ---- state
    bool HasDerivatives() const { return m_withDerivatives; }
    // Set on the cache that searched pairs last, cleared on its partner.
    bool IsSearchOrigin() const { return m_searchOrigin; }
    double GetStep() const { return m_step; }
    int GetSampleCountU() const { return m_sampleCountU; }
    int GetSampleCountV() const { return m_sampleCountV; }
    int GetPatchCount() const { return m_patchCount; }
    int GetPatchesU() const { return m_patchesU; }
    int GetPatchesV() const { return m_patchesV; }
    int GetActiveCount() const { return m_activeCount; }
    int GetPartnerPatchesV() const { return m_partnerPatchesV; }
    bool IsActive(int patch) const;
    void SetActive(int patch, bool active);
    const Krx3DBox& GetBox(int patch) const { return m_boxes[static_cast<std::size_t>(patch)]; }
    // Breaks: grid row (column) after which each patch begins; patches + 1
    // entries, the last being the sample count.
    const std::vector<int>& GetBreaksU() const { return m_breaksU; }
    const std::vector<int>& GetBreaksV() const { return m_breaksV; }

    // ---- samples (indices are not checked)
    double GetParameterU(int row) const { return m_parametersU[static_cast<std::size_t>(row)]; }
    double GetParameterV(int column) const { return m_parametersV[static_cast<std::size_t>(column)]; }
    void GetPoint(int row, int column, double* xyz) const;
    // Unit normal; false (nothing written) without derivatives.
    bool GetNormal(int row, int column, double* xyz) const;
    // First derivatives; false (nothing written) without derivatives.
    bool GetDerivatives(int row, int column, double* su, double* sv) const;
    // The wire parameter of a sample; true when one was recorded.
    bool GetWireParameter(int row, int column, double& value) const;

private:
    void AssignFrom(const KrxSurfacePatchBoxes& other);
    void Clear();
    void RecountActive();

    bool m_withDerivatives = false;
    std::vector<unsigned char> m_active;
    bool m_searchOrigin = false;
    int m_sampleCountU = 0;
    int m_sampleCountV = 0;
    int m_patchCount = 0;
    int m_activeCount = 0;
    int m_patchesU = 0;
    int m_patchesV = 0;
    int m_pairCount = 0;
    int m_partnerPatchesV = 0;
    std::vector<int> m_breaksU;
    std::vector<int> m_breaksV;
    std::vector<int> m_pairs;
    std::vector<double> m_parametersU;
    std::vector<double> m_parametersV;
    double m_step = 0.0;
    std::vector<Krx3DBox> m_boxes;
    Krx2AxesArray m_wireParameters;
    Krx3AxesArray m_points;
    Krx3AxesArray m_normals;
    Krx3AxesArray m_derivativesU;
    Krx3AxesArray m_derivativesV;
    // Control points of the refined surface during a build.
    Krx3AxesArray m_work;
};
