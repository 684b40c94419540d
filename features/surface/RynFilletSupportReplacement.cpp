// The trimmed supports of a fillet take the place of the host objects its
// support inputs reference.
#include <algorithm>

#include "features/surface/RynFilletOperator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

// A face belongs to an object when its middle point lies this close to it.
constexpr double kFaceDistanceTolerance = 0.01;
// Join tolerance of the replacement.
constexpr double kJoinTolerance = 0.01;

HevKrTopBody* AsBody(const HevKrRefPtr<HevKrTopObject>& object) {
    return dynamic_cast<HevKrTopBody*>(object.Get());
}

HevKrRefPtr<HevKrTopObject> Join(const std::vector<HevKrRefPtr<HevKrTopObject>>& pieces, HevKrJournal* journal) {
    HevKrRefPtr<HevKrTopObject> joined;
    HevKrTopAssembleOperator assemble(pieces, journal);
    if (assemble.Execute()) {
        assemble.GetResult(joined);
    }
    return joined;
}

}  // namespace

void RynFilletOperator220::AddUntouchedFaces(const HevKrRefPtr<HevKrFeatureInfo>& info,
                                             const HevKrRefPtr<HevKrTopObject>& used,
                                             const HevKrRefPtr<HevKrTopObject>& trimmed,
                                             HevKrRefPtr<HevKrTopObject>& out, double distanceTolerance,
                                             double /*joinTolerance*/) {
    out.Reset();
    HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
    HevKrTopBody* usedBody = AsBody(used);
    if (!info || usedBody == nullptr || !trimmed || !factory) {
        return;
    }
    // The whole host object, also when the input names one of its faces.
    HevKrRefPtr<HevKrTopObject> hostObject;
    if (info->GetObject() != nullptr) {
        HevKrFeatureInfo::FromObject(info->GetObject())->MakeTopObject(hostObject);
    } else {
        info->MakeTopObject(hostObject);
    }
    HevKrTopBody* host = AsBody(hostObject);
    const int hostFaces = host != nullptr ? host->GetNumberOfFaces() : 0;
    if (!(usedBody->GetNumberOfFaces() < hostFaces)) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    host->GetFaces(faces);
    std::vector<HevKrRefPtr<HevKrTopFace>> usedFaces;
    usedBody->GetFaces(usedFaces);
    std::vector<HevKrRefPtr<HevKrTopObject>> pieces;
    for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
        if (!face) {
            continue;
        }
        Krx3DPoint middle;
        face->GetMidPoint(middle, true);
        double nearest = 1e59;
        for (const HevKrRefPtr<HevKrTopFace>& candidate : usedFaces) {
            if (candidate) {
                Krx3DPoint at = middle;
                const double d = candidate->ClosestPoint(at);
                if (d >= 0.0) {
                    nearest = std::min(nearest, d);
                }
            }
        }
        if (nearest > distanceTolerance) {
            HevKrRefPtr<HevKrTopBody> copy = factory->CreateBodyFromFaceRef(HevKrRefPtr<HevKrTopCell>(face), 1);
            if (copy) {
                pieces.push_back(HevKrRefPtr<HevKrTopObject>(copy));
            }
        }
    }
    if (pieces.empty()) {
        return;
    }
    pieces.push_back(trimmed);
    out = Join(pieces, GetJournal().Get());
}

void RynFilletOperator220::SplitTrimmedSupport(const InfoList& infos, const HevKrRefPtr<HevKrTopObject>& /*used*/,
                                               const HevKrRefPtr<HevKrTopObject>& trimmed, TopObjectList& out,
                                               double distanceTolerance, double /*joinTolerance*/) {
    out.clear();
    HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
    HevKrTopBody* trimmedBody = AsBody(trimmed);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    if (trimmedBody != nullptr) {
        trimmedBody->GetFaces(faces);
    }
    if (infos.empty() || faces.size() != infos.size() || !factory) {
        return;
    }
    for (const HevKrRefPtr<HevKrFeatureInfo>& info : infos) {
        HevKrRefPtr<HevKrTopObject> object;
        if (info) {
            info->MakeTopObject(object);
        }
        HevKrTopBody* body = AsBody(object);
        std::vector<HevKrRefPtr<HevKrTopObject>> pieces;
        for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
            if (body == nullptr || !face) {
                continue;
            }
            Krx3DPoint middle;
            face->GetMidPoint(middle, true);
            const double d = body->ClosestPoint(middle, nullptr, nullptr, 0.0);
            if (d >= 0.0 && d < distanceTolerance) {
                HevKrRefPtr<HevKrTopBody> copy = factory->CreateBodyFromFaceRef(HevKrRefPtr<HevKrTopCell>(face), 1);
                if (copy) {
                    pieces.push_back(HevKrRefPtr<HevKrTopObject>(copy));
                }
            }
        }
        if (pieces.empty()) {
            out.emplace_back();
        } else if (pieces.size() == 1) {
            out.push_back(pieces.front());
        } else {
            out.push_back(Join(pieces, GetJournal().Get()));
        }
    }
}

void RynFilletOperator220::GetSupportInputs(InfoList& references1, TopObjectList& objects1, InfoList& references2,
                                            TopObjectList& objects2) {
    HevKrRefPtr<HevKrTopObject> trimmed1;
    HevKrRefPtr<HevKrTopObject> trimmed2;
    if (m_topOperator) {
        m_topOperator->GetTrimmedSupports(trimmed1, trimmed2);
    }
    if (HevKrFeatureInput* input = FindInput(u"Surface1")) {
        references1 = input->GetFeatureInfos(false, false);
    }
    HevKrRefPtr<HevKrTopObject> used1 = InputObject(u"Surface1");
    if (references1.size() == 1) {
        HevKrRefPtr<HevKrTopObject> replacement;
        AddUntouchedFaces(references1.front(), used1, trimmed1, replacement, kFaceDistanceTolerance,
                          kJoinTolerance);
        objects1.push_back(replacement ? replacement : trimmed1);
    } else if (references1.size() > 1) {
        SplitTrimmedSupport(references1, used1, trimmed1, objects1, kFaceDistanceTolerance, kJoinTolerance);
    }
    if (HevKrFeatureInput* input = FindInput(u"Surface2")) {
        references2 = input->GetFeatureInfos(false, false);
    }
    if (!references2.empty()) {
        HevKrRefPtr<HevKrTopObject> used2 = InputObject(u"Surface2");
        HevKrRefPtr<HevKrTopObject> replacement;
        AddUntouchedFaces(references2.front(), used2, trimmed2, replacement, kFaceDistanceTolerance,
                          kJoinTolerance);
        objects2.push_back(replacement ? replacement : trimmed2);
    }
}
