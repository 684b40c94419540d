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
