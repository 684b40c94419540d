#include "operators/surfaces/HevKrProfileContactInfo.h"

HevKrProfileContactInfo::HevKrProfileContactInfo() : sectionKnots(4, 0.0, 1.0, 0.001) {}

HevKrProfileContactInfo::HevKrProfileContactInfo(const HevKrProfileContactInfo& other)
    : HevKrBaseUnknown(),
      guide1Face(other.guide1Face),
      guide2Face(other.guide2Face),
      rangeStart(other.rangeStart),
      rangeEnd(other.rangeEnd),
      guide1StartU(other.guide1StartU),
      guide1StartV(other.guide1StartV),
      guide2StartU(other.guide2StartU),
      guide2StartV(other.guide2StartV),
      guide1EndU(other.guide1EndU),
      guide1EndV(other.guide1EndV),
      guide2EndU(other.guide2EndU),
      guide2EndV(other.guide2EndV),
      guide1Samples(other.guide1Samples),
      guide2Samples(other.guide2Samples),
      guide1SectionEnds(other.guide1SectionEnds),
      guide2SectionEnds(other.guide2SectionEnds),
      sampleParameters(other.sampleParameters),
      sectionCoordinates(other.sectionCoordinates),
      state(other.state),
      sectionKnots(other.sectionKnots),
      refitted(other.refitted) {}

HevKrProfileContactInfo& HevKrProfileContactInfo::operator=(const HevKrProfileContactInfo& other) {
    if (this == &other) return *this;
    guide1Face = other.guide1Face;
    guide2Face = other.guide2Face;
    rangeStart = other.rangeStart;
    rangeEnd = other.rangeEnd;
    guide1StartU = other.guide1StartU;
    guide1StartV = other.guide1StartV;
    guide2StartU = other.guide2StartU;
    guide2StartV = other.guide2StartV;
    guide1EndU = other.guide1EndU;
    guide1EndV = other.guide1EndV;
    guide2EndU = other.guide2EndU;
    guide2EndV = other.guide2EndV;
    guide1Samples = other.guide1Samples;
    guide2Samples = other.guide2Samples;
    guide1SectionEnds = other.guide1SectionEnds;
    guide2SectionEnds = other.guide2SectionEnds;
    sampleParameters = other.sampleParameters;
    sectionCoordinates = other.sectionCoordinates;
    state = other.state;
    sectionKnots = other.sectionKnots;
    refitted = other.refitted;
    return *this;
}

HevKrProfileContactInfo::~HevKrProfileContactInfo() = default;

namespace {

int ContactChainControlPoints(const HevKrProfileContactInfo& piece) {
    return piece.sectionKnots.GetNumberOfControlPoints();
}

}  // namespace

bool RunProfileContactChain(HevKrProfileContactSteps& steps,
                            std::vector<HevKrRefPtr<HevKrProfileContactInfo>>& chain) {
    if (chain.empty() || !chain.front()) return false;
    // The first piece as found, so that a restart begins from the same start
    // (the solve replaces its range and state by what it sampled).
    const HevKrProfileContactInfo start(*chain.front());
    bool first = true;
    bool restarted = false;
    int i = 0;
    for (;;) {
        int exitCode = 3;
        const bool solved = steps.SolveContact(i, first, exitCode);
        bool restart = false;
        if (first) {
            if (chain[i]->refitted || steps.IsExtensionFailing()) {
                steps.StopExtension();
                restart = true;
            }
            if (solved && i > 0 && ContactChainControlPoints(*chain[i - 1]) != ContactChainControlPoints(*chain[i])) {
                restart = true;
            }
        }
        if (restart) {
            // Once only: the second pass samples without cutting and never
            // asks again.
            first = false;
            restarted = true;
            chain.clear();
            chain.push_back(HevKrMakeRef<HevKrProfileContactInfo>(start));
            i = 0;
            continue;
        }
        if (!solved) {
            chain.erase(chain.begin() + i);
            break;
        }
        if (exitCode == 3) break;
        const HevKrProfileContactInfo& piece = *chain[i];
        auto next = HevKrMakeRef<HevKrProfileContactInfo>();
        next->guide1Face = piece.guide1Face;
        next->guide2Face = piece.guide2Face;
        next->guide1StartU = piece.guide1EndU;
        next->guide1StartV = piece.guide1EndV;
        next->guide2StartU = piece.guide2EndU;
        next->guide2StartV = piece.guide2EndV;
        bool found = false;
        if (exitCode == 0) {
            found = steps.FindNextFace(true, i, *next);
        } else if (exitCode == 1) {
            found = steps.FindNextFace(false, i, *next);
        } else if (exitCode == 2) {
            found = steps.FindNextFace(true, i, *next) && steps.FindNextFace(false, i, *next);
        }
        if (!found) break;
        chain.push_back(next);
        ++i;
    }
    return restarted;
}
