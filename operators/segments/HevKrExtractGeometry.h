// Geometry extraction on a strip of faces (a fillet, or an adapter element
// after relimiting): the faces ordered into a chain with their senses and
// running directions, the strip's two side curves (for every face the
// boundary edges along each long side, joined side by side into one body per
// side), and the cross-section of the strip at a point.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

class KrxNurbsMonoForm;

class HevKrExtractGeometry : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrExtractGeometry, HevKrBaseUnknown)

public:
    explicit HevKrExtractGeometry(HevKrConfig* config);
    ~HevKrExtractGeometry() override;
    HevKrExtractGeometry(const HevKrExtractGeometry&) = delete;
    HevKrExtractGeometry& operator=(const HevKrExtractGeometry&) = delete;

    // Replace the held references.
    virtual void SetBody(HevKrTopBody* body);
    // A copy of the list. In chain mode 0 the chaining walks only these
    // faces (and does not run without one); other modes walk the whole
    // boundary.
    virtual void SetFaceFilter(const std::vector<HevKrRefPtr<HevKrTopFace>>& faces);
    // The face nearest to which the chain is oriented, the sense that chain
    // entry must have and (for a one-face chain, when 0 or more) its running
    // direction.
    virtual void SetReferenceFace(HevKrTopFace* face, int sense, int direction);
    virtual void SetJournal(HevKrJournal* journal);
    // -1 asks the implementation on first use; 0 chains only with a filter.
    virtual void SetChainMode(int mode);
    // A one-face chain runs across its other parameter.
    virtual void SetReverseSingle(bool flag);
    virtual void SetTolerances(double distance, double angle, double gap, double join);

    // Builds the chain and the side curves; true when the chain has at least
    // one face. False without a body, without a factory, or when the chain
    // mode is 0 and no face filter is set.
    virtual bool Run();

    // Copies of the chain faces, their senses and running directions (1 the
    // strip runs along u of the face, 0 along v) and the closed flag.
    virtual void GetFaceChain(std::vector<HevKrRefPtr<HevKrTopFace>>& faces, std::vector<int>& senses,
                              std::vector<int>& directions, bool& closed) const;
    // The two side-curve bodies; null for a side that found no edge.
    virtual void GetSideCurves(HevKrRefPtr<HevKrTopBody>& first, HevKrRefPtr<HevKrTopBody>& second) const;
    virtual unsigned char IsChainClosed() const;
    // The chain mode (asked from the implementation when still -1); true
    // above 0.
    virtual bool IsChainMode();
    // One chain entry; nothing is written for an index outside the chain.
    virtual void GetChainFace(int index, HevKrRefPtr<HevKrTopFace>& face, int& sense, int& direction) const;
    // The cross-section of the strip at the point: the iso-curve across the
    // strip through the point's projection on the chain face (the nearest
    // one when faceIndex is negative; the index used is stored back), its
    // two end points with their surface normals, and the tangent along the
    // strip at its middle (negated on a face of sense -1). False when no
    // face or no iso-curve answers; the outputs are then left as they were.
    virtual bool GetCrossSection(const Krx3DPoint& point, HevKrRefPtr<KrxNurbsMonoForm>& isoCurve,
                                 Krx3DVector& tangent, Krx3DPoint& start, Krx3DVector& startNormal, Krx3DPoint& end,
                                 Krx3DVector& endNormal, int& faceIndex);

    // The flips of the chain entries relative to the first (+1 or -1),
    // parallel to the chain faces.
    const std::vector<int>& GetFlips() const { return m_flips; }

private:
    // Swaps entry j with n-1-j, each swapped sense negated, the middle one
    // of an odd chain negated in place.
    void ReverseChain();

    HevKrRefPtr<HevKrTopBody> m_body;
    HevKrRefPtr<HevKrTopFace> m_referenceFace;
    int m_referenceSense = 1;
    int m_referenceDirection = -1;
    std::vector<HevKrRefPtr<HevKrTopFace>> m_faceFilter;
    std::vector<HevKrRefPtr<HevKrTopFace>> m_chainFaces;
    HevKrRefPtr<HevKrTopBody> m_firstSide;
    HevKrRefPtr<HevKrTopBody> m_secondSide;
    HevKrRefPtr<HevKrConfig> m_config;
    HevKrRefPtr<HevKrJournal> m_journal;
    std::vector<int> m_senses;
    std::vector<int> m_directions;
    std::vector<int> m_flips;
    unsigned char m_closed = 0;
    unsigned char m_reverseSingle = 0;
    int m_chainMode = -1;
    double m_joinTolerance = 0.001;
    double m_distanceTolerance = 0.001;
    double m_angleTolerance = 0.00872664626;
    double m_gap = 0.1;
};

// Makes the extraction on the caller's configuration into `holder`,
// releasing what it held, and returns it.
HevKrRefPtr<HevKrExtractGeometry>& CreateExtractGeometry(HevKrRefPtr<HevKrExtractGeometry>& holder,
                                                         HevKrConfig* config);
