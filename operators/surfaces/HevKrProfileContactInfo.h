// One piece of the contact chain of a profile sweep on support faces: the
// face of each guide that the profile touches, the stretch of the spine over
// which both contacts stay on those faces, and what was sampled there. When
// a contact leaves its face the sweep continues with a new piece on the
// neighbouring face; all pieces are fitted into one surface at the end.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxKnotVector.h"

class HevKrProfileContactInfo : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrProfileContactInfo, HevKrBaseUnknown)

public:
    HevKrProfileContactInfo();
    // A copy is a new piece with the same values.
    HevKrProfileContactInfo(const HevKrProfileContactInfo& other);
    HevKrProfileContactInfo& operator=(const HevKrProfileContactInfo& other);
    ~HevKrProfileContactInfo() override;

    // The spine stretch holds at least one parameter.
    bool HasRange() const { return rangeEnd >= rangeStart; }

    // ---- state, in declaration order
    // Index into the segment's guide-1 (guide-2) faces; -1 when that guide
    // has no faces. Guide 2 starts at -2 and is set before use.
    int guide1Face = -1;
    int guide2Face = -2;
    // The spine stretch on which both contacts lie on their faces (empty
    // while start > end).
    double rangeStart = 1e30;
    double rangeEnd = -1e30;
    // Contact parameters on the faces at the range start.
    double guide1StartU = 0.0, guide1StartV = 0.0;
    double guide2StartU = 0.0, guide2StartV = 0.0;
    // The last contact parameters found on the faces.
    double guide1EndU = 0.0, guide1EndV = 0.0;
    double guide2EndU = 0.0, guide2EndV = 0.0;
    // (u, v) pairs per sample.
    std::vector<double> guide1Samples;
    std::vector<double> guide2Samples;
    // The section parameter at each guide end, per sample.
    std::vector<double> guide1SectionEnds;
    std::vector<double> guide2SectionEnds;
    // Spine parameters of the sampled sections.
    std::vector<double> sampleParameters;
    // Control point coordinates of all sampled sections, one after the other.
    std::vector<double> sectionCoordinates;
    // Solver variables at the range start (first piece) or at the range end
    // after sampling.
    std::vector<double> state;
    // Order 4 on [0, 1] until a section was sampled.
    KrxKnotVector sectionKnots;
    // The piece had to be sampled again without cutting at the guides.
    bool refitted = false;
};

// The steps of the contact chain, given by the profile segment: solve one
// piece (its exit code says which contact left its face: 0 guide 1, 1 guide
// 2, 2 both, 3 none before the interval end), find the neighbouring face of
// a guide for a new piece, and the state of the extension to the guides.
class HevKrProfileContactSteps {
public:
    virtual ~HevKrProfileContactSteps() = default;
    virtual bool SolveContact(int pieceIndex, bool first, int& exitCode) = 0;
    virtual bool FindNextFace(bool guide1, int pieceIndex, HevKrProfileContactInfo& newPiece) = 0;
    // Extension to the guides is asked for and has failed.
    virtual bool IsExtensionFailing() const = 0;
    virtual void StopExtension() = 0;
};

// Follows the chain from its first piece (the chain holds it on entry):
// solves piece after piece, moving on to the neighbouring face of the
// contact that left its face, until the interval end is reached, no face
// is found or a solve fails (that piece is dropped). The chain is started
// over once, without cutting, when the first pass had to resample a piece,
// the extension failed or two pieces' sections have different control
// point counts. Answers whether it restarted.
bool RunProfileContactChain(HevKrProfileContactSteps& steps,
                            std::vector<HevKrRefPtr<HevKrProfileContactInfo>>& chain);
