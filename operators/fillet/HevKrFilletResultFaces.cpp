// The fillet faces of a body in which the fillet was joined with its
// supports: faces on a trimmed support are dropped, the faces whose surface
// runs over the fillet's cross parameter [0, 1] are joined again.
#include <cmath>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

// Distance from the point to the support, searched within 1.0; nothing
// found within that counts as 1.0.
double DistanceToSupport(const Krx3DPoint& point, const HevKrRefPtr<HevKrTopObject>& support,
                         HevKrJournal* journal) {
    HevKrRefPtr<HevKrTopBody> body(support);
    HevKrTopDistMinOperator distance(point, body, journal);
    distance.SetMaxDistance(1.0);
    distance.Execute();
    const double d = distance.GetDistance();
    // A negative distance below -0.5 means nothing was found; turning it into 1.0 makes the face
    // count as clear of the support in TrimResult's test against 0.01.
    return d < -0.5 ? 1.0 : d;
}

}  // namespace

// Each positive option switches on the distance test against its support; a negative one gets past
// the early return but tests nothing. When no fillet face can be joined, out comes back empty and
// filletResult keeps its former value.
HevKrTopFilletOperator::ObjectHolder& HevKrTopFilletOperator::TrimResult(ObjectHolder& out, const ObjectHolder& body,
                                                                         int option1, int option2) {
    if (option1 == 0 && option2 == 0) {
        out = body;
        filletResult = body;
        return out;
    }
    // Both supports are required even if only one option is set.
    if (!support1 || !support2) {
        out.Reset();
        return out;
    }
    // out is emptied before body is read, so the two must be different holders.
    out.Reset();
    auto* source = dynamic_cast<HevKrTopBody*>(body.Get());
    if (source == nullptr) {
        return out;
    }
    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    std::vector<int> senses;
    source->GetFaces(faces, &senses);
    double d1 = 1.0;
    double d2 = 1.0;
    std::vector<HevKrRefPtr<HevKrTopObject>> kept;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const auto& face = faces[i];
        if (!face) {
            continue;
        }
        Krx3DPoint middle;
        Krx3DVector normal;
        // One point speaks for the whole face: a middle 0.004 from a support drops the face, one
        // 0.3 away keeps it.
        face->GetMidPoint(middle, true, &normal);
        if (option1 > 0) {
            d1 = DistanceToSupport(middle, support1, journal.Get());
            if (!(d1 > 0.01)) {
                continue;
            }
        }
        if (option2 > 0) {
            d2 = DistanceToSupport(middle, support2, journal.Get());
            if (!(d2 > 0.01)) {
                continue;
            }
        }
        HevKrRefPtr<KrxNurbsDiPar> surface;
        if (!face->GetSurface(surface, true) || !surface) {
            continue;
        }
        const KrxKnotVector knots(surface->GetKnotVectorV());
        // The distance tests and this one complement each other: a support face whose v domain
        // also happens to be [0, 1] gets through here, and a face off both supports with v running
        // to 12.5 is stopped only here.
        if (std::fabs(knots.GetFirstKnot()) > 0.001 || std::fabs(knots.GetLastKnot() - 1.0) > 0.001) {
            continue;
        }
        // The sense the face had in the source body is passed on, so the single-face body is
        // oriented alike; a missing sense counts as 1.
        const int sense = i < senses.size() ? senses[i] : 1;
        HevKrRefPtr<HevKrTopBody> one =
            factory ? factory->CreateBodyFromFaceRef(HevKrRefPtr<HevKrTopCell>(face), sense) : nullptr;
        if (one) {
            kept.push_back(HevKrRefPtr<HevKrTopObject>(one));
        }
    }
    if (kept.empty()) {
        return out;
    }
    // Even a single face goes through the join, as every result does.
    HevKrTopAssembleOperator join(kept, journal.Get());
    join.Execute();
    HevKrRefPtr<HevKrTopObject> joined;
    int count = 0;
    join.GetResultInfo(joined, count);
    if (!joined) {
        return out;
    }
    filletResult = joined;
    // The joined body may face the other way from the source. Its middle normal is compared with
    // the source's normal at the closest point, and opposite normals give -1, which makes
    // EvaluateRadiusLaw reverse its direction.
    trimmedResultSide = 1;
    if (auto* result = dynamic_cast<HevKrTopBody*>(filletResult.Get())) {
        Krx3DPoint point;
        Krx3DVector normal;
        result->GetMidPoint(point, normal);
        Krx3DVector direction;
        source->ClosestPoint(point, nullptr, &direction, 0.0);
        if (normal.Dot(direction) < 0.0) {
            trimmedResultSide = -1;
        }
    }
    // Set only once a joined result is stored, because EvaluateRadiusLaw reads trimmedResultSide
    // only under this flag.
    resultTrimmed = true;
    out = joined;
    return out;
}
