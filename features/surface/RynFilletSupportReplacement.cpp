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

using TopObjectRefs = std::vector<HevKrRefPtr<HevKrTopObject>>;

HevKrTopBody* AsBody(const HevKrRefPtr<HevKrTopObject>& object) {
    return dynamic_cast<HevKrTopBody*>(object.Get());
}

// The pieces joined into one body; empty when they do not join into one.
HevKrRefPtr<HevKrTopObject> Join(const TopObjectRefs& pieces, HevKrJournal* journal) {
    HevKrRefPtr<HevKrTopObject> joined;
    HevKrTopAssembleOperator assemble(pieces, journal);
    assemble.SetTolerances(kJoinTolerance, 0.001);
    if (assemble.Execute()) {
        assemble.GetResult(joined);
    }
    return joined;
}

// The pieces as one body: joined where they meet, else side by side (the
// trimmed supports of one object no longer touch once the fillet lies
// between them, and an object's faces need not all meet); empty when the
// pieces cannot even be put side by side.
HevKrRefPtr<HevKrTopObject> Combine(const TopObjectRefs& pieces, HevKrJournal* journal) {
    if (pieces.size() == 1) {
        return pieces.front();
    }
    HevKrRefPtr<HevKrTopObject> combined;
    HevKrTopAssembleOperator assemble(pieces, journal);
    assemble.SetTolerances(kJoinTolerance, 0.001);
    assemble.SetJoinWhereTheyMeet(true);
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

// Each face of the body that lies (lies = true) or does not lie on any of
// the bodies, copied into a body of its own.
TopObjectRefs FacesOf(const HevKrTopBody& body, const std::vector<HevKrTopBody*>& on, bool lies, double tolerance) {
    TopObjectRefs pieces;
    HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
    if (!factory) {
        return pieces;
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body.GetFaces(faces);
    for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
        if (face && LiesOnAny(*face, on, tolerance) == lies) {
            if (HevKrRefPtr<HevKrTopBody> copy = factory->CreateBodyFromFaceRef(HevKrRefPtr<HevKrTopCell>(face), 1)) {
                pieces.push_back(HevKrRefPtr<HevKrTopObject>(copy));
            }
        }
    }
    return pieces;
}

// The whole host object of the reference, also when it names one face.
HevKrRefPtr<HevKrTopObject> HostObject(const HevKrRefPtr<HevKrFeatureInfo>& info) {
    HevKrRefPtr<HevKrTopObject> host;
    if (info && info->GetObject() != nullptr) {
        HevKrFeatureInfo::FromObject(info->GetObject())->MakeTopObject(host);
    } else if (info) {
        info->MakeTopObject(host);
    }
    return host;
}

const CRhinoObject* HostOf(const HevKrRefPtr<HevKrFeatureInfo>& info) {
    return info ? info->GetObject() : nullptr;
}

// The faces of the host object that none of the used supports was made
// from, each a body of its own.
TopObjectRefs UntouchedFacesOf(const HevKrRefPtr<HevKrFeatureInfo>& info, const std::vector<HevKrTopBody*>& used) {
    HevKrRefPtr<HevKrTopObject> host = HostObject(info);
    HevKrTopBody* body = AsBody(host);
    return body != nullptr ? FacesOf(*body, used, false, kFaceDistanceTolerance) : TopObjectRefs();
}

// The host objects the references name, each once, in their order.
std::vector<HevKrRefPtr<HevKrFeatureInfo>> DistinctHosts(const HevKrBuildOperator::InfoList& first,
                                                        const HevKrBuildOperator::InfoList& second) {
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> hosts;
    std::vector<const CRhinoObject*> seen;
    for (const HevKrBuildOperator::InfoList* list : {&first, &second}) {
        for (const HevKrRefPtr<HevKrFeatureInfo>& info : *list) {
            const CRhinoObject* object = HostOf(info);
            if (object != nullptr && std::find(seen.begin(), seen.end(), object) == seen.end()) {
                seen.push_back(object);
                hosts.push_back(info);
            }
        }
    }
    return hosts;
}

// The references of both support inputs and the supports as the fillet
// used them.
struct SupportInputs {
    HevKrBuildOperator::InfoList references1;
    HevKrBuildOperator::InfoList references2;
    HevKrRefPtr<HevKrTopObject> used1;
    HevKrRefPtr<HevKrTopObject> used2;
};

SupportInputs ReadSupportInputs(RynFilletOperator220& op) {
    SupportInputs in;
    if (HevKrFeatureInput* input = op.FindInput(u"Surface1")) {
        in.references1 = input->GetFeatureInfos(false, false);
    }
    if (HevKrFeatureInput* input = op.FindInput(u"Surface2")) {
        in.references2 = input->GetFeatureInfos(false, false);
    }
    in.used1 = op.InputObject(u"Surface1");
    in.used2 = op.InputObject(u"Surface2");
    return in;
}

}  // namespace

void RynFilletOperator220::AddUntouchedFaces(const HevKrRefPtr<HevKrFeatureInfo>& info,
                                             const HevKrRefPtr<HevKrTopObject>& used,
                                             const HevKrRefPtr<HevKrTopObject>& trimmed,
                                             HevKrRefPtr<HevKrTopObject>& out, double distanceTolerance,
                                             double /*joinTolerance*/) {
    out.Reset();
    HevKrTopBody* usedBody = AsBody(used);
    if (!info || usedBody == nullptr || !trimmed || !HevKrTopFactory::Instance()) {
        return;
    }
    HevKrRefPtr<HevKrTopObject> hostObject = HostObject(info);
    HevKrTopBody* host = AsBody(hostObject);
    const int hostFaces = host != nullptr ? host->GetNumberOfFaces() : 0;
    if (!(usedBody->GetNumberOfFaces() < hostFaces)) {
        return;
    }
    TopObjectRefs pieces = FacesOf(*host, {usedBody}, false, distanceTolerance);
    if (pieces.empty()) {
        return;
    }
    // The untouched faces need not meet the trimmed support: those that do
    // not stand beside it rather than being lost with a join that fails.
    pieces.push_back(trimmed);
    out = Combine(pieces, GetJournal().Get());
}
void RynFilletOperator220::SplitTrimmedSupport(const InfoList& infos, const HevKrRefPtr<HevKrTopObject>& /*used*/,
                                               const HevKrRefPtr<HevKrTopObject>& trimmed, TopObjectList& out,
                                               double distanceTolerance, double /*joinTolerance*/) {
    out.clear();
    HevKrTopBody* trimmedBody = AsBody(trimmed);
    const int faces = trimmedBody != nullptr ? trimmedBody->GetNumberOfFaces() : 0;
    if (infos.empty() || faces != static_cast<int>(infos.size()) || !HevKrTopFactory::Instance()) {
        return;
    }
    for (const HevKrRefPtr<HevKrFeatureInfo>& info : infos) {
        HevKrRefPtr<HevKrTopObject> object;
        if (info) {
            info->MakeTopObject(object);
        }
        HevKrTopBody* body = AsBody(object);
        const TopObjectRefs pieces =
            body != nullptr ? FacesOf(*trimmedBody, {body}, true, distanceTolerance) : TopObjectRefs();
        if (pieces.empty()) {
            out.emplace_back();
        } else if (pieces.size() == 1) {
            out.push_back(pieces.front());
        } else {
            out.push_back(Join(pieces, GetJournal().Get()));
        }
    }
}

HevKrRefPtr<HevKrTopObject> RynFilletOperator220::ReplacementOfObject(const HevKrRefPtr<HevKrFeatureInfo>& host,
                                                                       const std::vector<HevKrTopBody*>& used,
                                                                       const TopObjectList& trimmed) {
    TopObjectRefs pieces = UntouchedFacesOf(host, used);
    bool anyTrimmed = false;
    for (const HevKrRefPtr<HevKrTopObject>& piece : trimmed) {
        if (piece) {
            pieces.push_back(piece);
            anyTrimmed = true;
        }
    }
    // Nothing replaces the object when no support of it was trimmed, or
    // when the pieces cannot be put together: it keeps its geometry rather
    // than losing a piece.
    return anyTrimmed ? Combine(pieces, GetJournal().Get()) : HevKrRefPtr<HevKrTopObject>();
}

void RynFilletOperator220::GetSupportInputs(InfoList& references1, TopObjectList& objects1, InfoList& references2,
                                            TopObjectList& objects2) {
    HevKrRefPtr<HevKrTopObject> trimmed1;
    HevKrRefPtr<HevKrTopObject> trimmed2;
    if (m_topOperator) {
        m_topOperator->GetTrimmedSupports(trimmed1, trimmed2);
    }
    SupportInputs in = ReadSupportInputs(*this);
    references1 = in.references1;
    references2 = in.references2;
    const HevKrRefPtr<HevKrTopObject>& used1 = in.used1;
    const HevKrRefPtr<HevKrTopObject>& used2 = in.used2;
    const HevKrParList* list = GetParameterList();
    const bool edgeFillet = list != nullptr && list->GetInt(HevKrWString(u"FilletCmdType")) == 1;
    HevKrFeatureInput* second = FindInput(u"Surface2");
    if (edgeFillet && references1.size() == 1 && trimmed2 && (second == nullptr || second->GetBRepAccessCount() == 0)) {
        // An edge fillet's two supports are pieces of the one object, made
        // from it as the topology operator prepared them.
        HevKrRefPtr<HevKrTopObject> prepared1;
        HevKrRefPtr<HevKrTopObject> prepared2;
        m_topOperator->GetPreparedSupports(prepared1, prepared2);
        objects1.push_back(
            ReplacementOfObject(references1.front(), {AsBody(prepared1), AsBody(prepared2)}, {trimmed1, trimmed2}));
        return;
    }
    if (references1.size() == 1) {
        HevKrRefPtr<HevKrTopObject> replacement;
        AddUntouchedFaces(references1.front(), used1, trimmed1, replacement, kFaceDistanceTolerance,
                          kJoinTolerance);
        objects1.push_back(replacement ? replacement : trimmed1);
    } else if (references1.size() > 1) {
        SplitTrimmedSupport(references1, used1, trimmed1, objects1, kFaceDistanceTolerance, kJoinTolerance);
    }
    if (!references2.empty()) {
        HevKrRefPtr<HevKrTopObject> replacement;
        AddUntouchedFaces(references2.front(), used2, trimmed2, replacement, kFaceDistanceTolerance,
                          kJoinTolerance);
        objects2.push_back(replacement ? replacement : trimmed2);
    }
    // An object both supports (or two references of one) come from gets one
    // replacement, paired with its first reference: both its trimmed
    // supports and every face of it neither consumed. One replacement per
    // reference would put the object's geometry in twice, the second
    // replacing the first and dropping the other support.
    const std::vector<HevKrBuildOperator::InfoList*> sides = {&references1, &references2};
    const std::vector<TopObjectList*> replacements = {&objects1, &objects2};
    const HevKrRefPtr<HevKrTopObject> trimmedOf[2] = {trimmed1, trimmed2};
    for (const HevKrRefPtr<HevKrFeatureInfo>& host : DistinctHosts(references1, references2)) {
        int count = 0;
        for (const HevKrBuildOperator::InfoList* side : sides) {
            for (const HevKrRefPtr<HevKrFeatureInfo>& info : *side) {
                count += HostOf(info) == HostOf(host) ? 1 : 0;
            }
        }
        if (count < 2) {
            continue;
        }
        // What each support made of the object: all of it when the support
        // is this object alone, else the trimmed faces lying on it.
        TopObjectList trimmed;
        HevKrRefPtr<HevKrTopObject> hostObject = HostObject(host);
        for (int s = 0; s < 2; ++s) {
            const InfoList& side = *sides[static_cast<std::size_t>(s)];
            const bool onThis = std::any_of(side.begin(), side.end(), [&](const HevKrRefPtr<HevKrFeatureInfo>& info) {
                return HostOf(info) == HostOf(host);
            });
            HevKrTopBody* body = AsBody(trimmedOf[s]);
            if (!onThis || body == nullptr) {
                continue;
            }
            if (side.size() == 1) {
                trimmed.push_back(trimmedOf[s]);
            } else if (HevKrTopBody* hostBody = AsBody(hostObject)) {
                const TopObjectRefs faces = FacesOf(*body, {hostBody}, true, kFaceDistanceTolerance);
                trimmed.insert(trimmed.end(), faces.begin(), faces.end());
            }
        }
        HevKrRefPtr<HevKrTopObject> replacement = ReplacementOfObject(host, {AsBody(used1), AsBody(used2)}, trimmed);
        bool first = true;
        for (int s = 0; s < 2; ++s) {
            const InfoList& side = *sides[static_cast<std::size_t>(s)];
            TopObjectList& out = *replacements[static_cast<std::size_t>(s)];
            for (std::size_t i = 0; i < side.size(); ++i) {
                if (HostOf(side[i]) != HostOf(host)) {
                    continue;
                }
                if (out.size() <= i) {
                    if (!first) {
                        continue;
                    }
                    out.resize(i + 1);
                }
                out[i] = first ? replacement : HevKrRefPtr<HevKrTopObject>();
                first = false;
            }
        }
    }
}

HevKrRefPtr<HevKrTopObject> RynFilletOperator220::WithUntouchedFaces(const HevKrRefPtr<HevKrTopObject>& result) {
    const SupportInputs in = ReadSupportInputs(*this);
    TopObjectRefs pieces{result};
    for (const HevKrRefPtr<HevKrFeatureInfo>& host : DistinctHosts(in.references1, in.references2)) {
        const TopObjectRefs untouched = UntouchedFacesOf(host, {AsBody(in.used1), AsBody(in.used2)});
        pieces.insert(pieces.end(), untouched.begin(), untouched.end());
    }
    if (pieces.size() == 1) {
        return result;
    }
    HevKrRefPtr<HevKrTopObject> combined = Combine(pieces, GetJournal().Get());
    return combined ? combined : result;
}
