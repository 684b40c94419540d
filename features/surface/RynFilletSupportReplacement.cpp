// The trimmed supports of a fillet take the place of the host objects its
// support inputs reference.
#include <algorithm>

#include "features/surface/RynFilletOperator.h"
#include "framework/HevKrParList.h"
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

// The pieces as one body: joined where they meet, else side by side (the
// trimmed supports of an edge fillet no longer touch: the fillet lies
// between them).
HevKrRefPtr<HevKrTopObject> Combine(const std::vector<HevKrRefPtr<HevKrTopObject>>& pieces, HevKrJournal* journal) {
    if (pieces.size() == 1) {
        return pieces.front();
    }
    HevKrRefPtr<HevKrTopObject> combined;
    HevKrTopAssembleOperator assemble(pieces, journal);
    assemble.Execute();
    int count = 0;
    int status = 0;
    assemble.GetResultInfo(combined, count, &status);
    return status == 1 || status == 2 ? combined : HevKrRefPtr<HevKrTopObject>();
}

// Whether the face's middle lies on one of the bodies.
bool LiesOnAny(HevKrTopFace& face, const std::vector<HevKrTopBody*>& bodies, double tolerance) {
    Krx3DPoint middle;
    face.GetMidPoint(middle, true);
    for (HevKrTopBody* body : bodies) {
        if (body == nullptr) {
            continue;
        }
        Krx3DPoint at = middle;
        const double d = body->ClosestPoint(at, nullptr, nullptr, 0.0);
        if (d >= 0.0 && d <= tolerance) {
            return true;
        }
    }
    return false;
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
    const HevKrParList* list = GetParameterList();
    const bool edgeFillet = list != nullptr && list->GetInt(HevKrWString(u"FilletCmdType")) == 1;
    HevKrFeatureInput* second = FindInput(u"Surface2");
    if (edgeFillet && references1.size() == 1 && trimmed2 && (second == nullptr || second->GetBRepAccessCount() == 0)) {
        // An edge fillet's two supports are pieces of the one object: it
        // takes both trimmed pieces and the faces of it neither piece was
        // made from. Taking the first alone would lose the second.
        HevKrRefPtr<HevKrTopObject> prepared1;
        HevKrRefPtr<HevKrTopObject> prepared2;
        m_topOperator->GetPreparedSupports(prepared1, prepared2);
        std::vector<HevKrRefPtr<HevKrTopObject>> pieces;
        HevKrRefPtr<HevKrTopObject> host;
        const HevKrRefPtr<HevKrFeatureInfo>& reference = references1.front();
        if (reference && reference->GetObject() != nullptr) {
            HevKrFeatureInfo::FromObject(reference->GetObject())->MakeTopObject(host);
        }
        HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
        if (HevKrTopBody* hostBody = AsBody(host); hostBody != nullptr && factory) {
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            hostBody->GetFaces(faces);
            const std::vector<HevKrTopBody*> used = {AsBody(prepared1), AsBody(prepared2)};
            for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
                if (face && !LiesOnAny(*face, used, kFaceDistanceTolerance)) {
                    HevKrRefPtr<HevKrTopBody> copy =
                        factory->CreateBodyFromFaceRef(HevKrRefPtr<HevKrTopCell>(face), 1);
                    if (copy) {
                        pieces.push_back(HevKrRefPtr<HevKrTopObject>(copy));
                    }
                }
            }
        }
        if (trimmed1) {
            pieces.push_back(trimmed1);
        }
        pieces.push_back(trimmed2);
        // Nothing replaces the object when the pieces cannot be put
        // together: it keeps its geometry rather than losing a piece.
        objects1.push_back(Combine(pieces, GetJournal().Get()));
    } else if (references1.size() == 1) {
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
