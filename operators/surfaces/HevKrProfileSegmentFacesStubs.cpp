// The face path of the profile segment while it is not built: every step
// answers that it found nothing, so an interval held by support faces alone
// is reported as not snapped.
#include "operators/surfaces/HevKrProfileSegment.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

bool HevKrProfileSegment::SolveOnFaces(int, const KrxKnotVector&, bool, double, const Krx3DPoint&) {
    return false;
}

bool HevKrProfileSegment::FindFirstContact(int, const KrxKnotVector&, bool, double, const Krx3DPoint&) {
    return false;
}

bool HevKrProfileSegment::SolveContact(KrxNurbsProfile*, int, bool, int, const KrxKnotVector&, bool, double,
                                       int& exitCode) {
    exitCode = 3;
    return false;
}

bool HevKrProfileSegment::FindNextFace(bool, int, HevKrProfileContactInfo&) {
    return false;
}

void HevKrProfileSegment::RefineRangeStart(KrxInterpol&, HevKrProfileContactInfo&, double, double) {}

void HevKrProfileSegment::RefineRangeEnd(KrxInterpol&, HevKrProfileContactInfo&, double, double) {}

void HevKrProfileSegment::StoreContactSamples(KrxInterpol&, HevKrProfileContactInfo&) {}

void HevKrProfileSegment::CollectSupportNormals(const HevKrProfileContactInfo&, std::vector<double>& normals) const {
    normals.clear();
}

void HevKrProfileSegment::ShowContactFaces(int, int) {
    m_warning = 5;
}

void HevKrProfileSegment::TestContactsOnFaces(const HevKrProfileContactInfo&, const double*, bool& guide1On,
                                              bool& guide2On) const {
    guide1On = false;
    guide2On = false;
}
