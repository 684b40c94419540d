/*
 * Works out an origin and a target plane from the inputs and parameters, then maps the selected
 * objects from the first onto the second. Execute clears the old result and calls Build, which
 * resolves the planes, writes the resulting distance back into the list, picks the kind of body to
 * transform and runs one transformation per object. Outcomes go into m_perInput at the index of
 * their item, and the successful ones become the operator's result. ReplaceInputObjects reads
 * m_perInput, so it has something to write only after a build.
 */
#include "features/other/RynTransformationOperator.h"

#include "framework/HevKrParList.h"
#include "kernel/primitives/KrxFiniteGeometry.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrTopTransformationOperator.h"
#include "topology/HevKrTopBody.h"

#include <cmath>

namespace {

constexpr const char16_t* kType = u"HevKrTransformation";

HevKrWString W(const char16_t* text) { return HevKrWString(text); }


Krx3DPoint OriginOf(const KrxMatPlane& plane) {
    Krx3DPoint o;
    plane.GetOrigin(o);
    return o;
}

Krx3DVector NormalOf(const KrxMatPlane& plane) {
    Krx3DVector n;
    plane.GetNormal(n);
    return n;
}

}  // namespace

// The list made here is dropped; the call matters for the template it registers. Inside a
// constructor a virtual call reaches this class's own CreateParameterList, so an override in a
// derived class would not run here.
RynTransformationOperator::RynTransformationOperator() {
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

RynTransformationOperator::~RynTransformationOperator() { m_perInput.clear(); }

HevKrWString RynTransformationOperator::GetFeatureType() const { return W(kType); }

// These names are the keys that the build and the dialog's services look up again as plain
// strings, so a name changed here must change at its readers too.
void RynTransformationOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kStored = 1;
    auto input = [&](const char16_t* name) { f.AddFeatureInput(list, name, kStored, false, false, false, true); };
    auto boolean = [&](const char16_t* name) { f.AddBoolParameter(list, name, kStored, false, 0, true, false, true); };
    auto number = [&](const char16_t* name, double value) {
        f.AddDoubleParameter(list, name, kStored, value, 0, true, false, true);
    };
    auto plane = [&](const char16_t* name) {
        f.AddFrameParameter(list, name, kStored, Krx3DDirection(0, 0, 1), Krx3DDirection(1, 0, 0), Krx3DPoint(0, 0, 0));
    };
    input(u"Input");
    input(u"Origin");
    input(u"Target");
    boolean(u"Scale");
    number(u"ScaleFactor", 1.0);
    plane(u"Direction");
    number(u"Distance", 100.0);
    boolean(u"ModifyInput");
    boolean(u"UseTemporaryPlane");
    plane(u"TemporaryPlane");
    plane(u"OriginViewPlane");
    plane(u"TargetViewPlane");
}

void RynTransformationOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

// The answer is a borrowed pointer: the local reference ends on return, so the table or the list
// must keep the input alive while a caller uses it. A table entry of another type is passed over
// and the list is asked instead.
HevKrFeatureInput* RynTransformationOperator::FindInput(const char16_t* name) const {
    // The feature's input table first (the definition fills it before a
    // build), else the list itself (the dialog's services run without one).
    HevKrRefPtr<HevKrParBase> found = GetInputTable().Find(W(name));
    if (found && HevKrIsA<HevKrFeatureInput>(found.Get())) return static_cast<HevKrFeatureInput*>(found.Get());
    return HevKrFindFeatureInput(GetParameterList(), name);
}

bool RynTransformationOperator::HasRequiredInputs() {
    const HevKrFeatureInput* input = FindInput(u"Input");
    return input != nullptr && input->GetBRepAccessCount() > 0;
}

bool RynTransformationOperator::KeepsRequiredInputs(const HevKrParList& before) {
    const HevKrParList* list = GetParameterList();
    // Losing one of two Origin positions fails here, while losing four of five Input objects still
    // passes below.
    for (const char16_t* name : {u"Origin", u"Target"}) {
        if (CountInputItems(list, HevKrWString(name)) != CountInputItems(&before, HevKrWString(name))) return false;
    }
    return CountInputItems(list, HevKrWString(u"Input")) > 0;
}

KrxMatPlane RynTransformationOperator::ReadPlane(const HevKrParList* list, const char16_t* name) {
    KrxMatPlane plane;
    if (list == nullptr) return plane;
    HevKrParValueAccess access(const_cast<HevKrParList*>(list), W(name));
    if (!access.IsValid()) return plane;
    access.Refresh();
    Krx3DVector normal(access.GetCached(0), access.GetCached(1), access.GetCached(2));
    const Krx3DVector x(access.GetCached(3), access.GetCached(4), access.GetCached(5));
    const Krx3DPoint origin(access.GetCached(6), access.GetCached(7), access.GetCached(8));
    if (!KrxIsFinite(normal) || !KrxIsFinite(x) || !KrxIsFinite(origin) || normal.Length() == 0.0) return plane;
    normal.Normalize();
    // Takes out the part of X that runs along the normal. With normal (0,0,1) and x (1,0,1) the
    // dot product is 1, so X becomes (1,0,0) and Y (0,1,0). An x parallel to the normal leaves
    // nothing to normalize, and the length test then gives the default plane.
    Krx3DVector xAxis = x - normal * x.Dot(normal);
    Krx3DVector yAxis = normal.Cross(xAxis);
    if (xAxis.Length() < 1e-12 || yAxis.Length() < 1e-12) return plane;
    xAxis.Normalize();
    yAxis.Normalize();
    return KrxMatPlane(origin, xAxis, yAxis);
}

bool RynTransformationOperator::GetOriginPoint(Krx3DPoint& point) {
    const HevKrFeatureInput* origin = FindInput(u"Origin");
    if (origin == nullptr) return false;
    const HevKrFeatureInput* target = FindInput(u"Target");
    if (target != nullptr && target->GetBRepAccessCount() > 0) return false;
    Krx3DPoint p;
    if (!origin->GetPickPoint(p, 0)) return false;
    point = p;
    return true;
}

bool RynTransformationOperator::GetInputPlane(const HevKrWString& inputName, const HevKrWString& viewPlaneName,
                                              KrxMatPlane& plane) {
    const HevKrFeatureInput* input = FindInput(inputName.GetData());
    if (input == nullptr) return false;
    const int count = input->GetBRepAccessCount();
    // This branch overwrites the caller's plane even when the answer is false, so the plane counts
    // only after a true answer. The branch for picked points leaves it alone on failure.
    if (count < 2) {
        KrxMatPlane found;
        const int index = input->GetCPlaneIndex(found);
        plane = found;
        return index >= 0;
    }
    Krx3DPoint p0;
    Krx3DPoint p1;
    Krx3DPoint p2;
    input->GetPickPoint(p0, 0);
    input->GetPickPoint(p1, 1);
    const Krx3DVector d = p1 - p0;
    Krx3DVector w;
    if (count == 2) {
        // Two points fix only a line, so the view normal supplies the second direction. With d
        // (1,0,0) and view normal (0,0,1), w is (0,1,0) and y below is (0,0,-1): the plane holds
        // both the line and the view normal.
        w = NormalOf(ReadPlane(GetParameterList(), viewPlaneName.GetData())).Cross(d);
    } else {
        input->GetPickPoint(p2, 2);
        // Here w is the normal of the three points, and y turns back towards the third: d (1,0,0)
        // and p2 - p0 (1,1,0) give w (0,0,1) and y (0,1,0).
        w = d.Cross(p2 - p0);
    }
    // Positions at one point, or three on one line, span no plane.
    const Krx3DVector y = w.Cross(d);
    if (!(d.Length() > 0.0) || !(y.Length() > 0.0)) return false;
    KrxMatPlane spanned;
    spanned.SetOrigin(p0);
    if (!spanned.SetAxes(d, y)) return false;
    plane = spanned;
    return true;
}

bool RynTransformationOperator::RemovesInput() {
    const HevKrParList* list = GetParameterList();
    return list != nullptr && list->GetBool(W(u"ModifyInput"));
}

void RynTransformationOperator::ReplaceInputObjects() {
    if (!RemovesInput()) return;
    HevKrFeatureInput* input = FindInput(u"Input");
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    if (input == nullptr || !document) return;
    const HevKrFeatureInput::InfoList infos = input->GetFeatureInfos(false, false);
    // Items and results are paired by index, which works because Build keeps an empty slot for an
    // item it skips. The second bound covers an empty result list, as before the first build.
    for (std::size_t i = 0; i < infos.size() && i < m_perInput.size(); ++i) {
        if (infos[i] && m_perInput[i]) document->ReplaceResultGeometry(infos[i].Get(), m_perInput[i].Get());
    }
}

int RynTransformationOperator::Execute(int) {
    // Cleared first, so that a build that answers 3 leaves no earlier result standing.
    SetResult(HevKrRefPtr<HevKrTopObject>());
    return Build();
}

int RynTransformationOperator::Build() {
    m_perInput.clear();
    HevKrParList* list = GetParameterList();
    HevKrFeatureInput* input = FindInput(u"Input");
    if (list == nullptr || input == nullptr) return 3;

    // The planes.
    const KrxMatPlane direction = ReadPlane(list, u"Direction");
    KrxMatPlane origin;
    KrxMatPlane target;
    const bool a = GetInputPlane(W(u"Origin"), W(u"OriginViewPlane"), origin);
    const bool b = GetInputPlane(W(u"Target"), W(u"TargetViewPlane"), target);
    // Several positions that span no plane give nothing to map from or to:
    // no result, rather than one from a plane made up.
    const HevKrFeatureInput* originInput = FindInput(u"Origin");
    const HevKrFeatureInput* targetInput = FindInput(u"Target");
    // An input with fewer than two positions may still be served by the fallbacks below, so only a
    // failed span of two or more stops the build.
    if ((!a && originInput != nullptr && originInput->GetBRepAccessCount() >= 2) ||
        (!b && targetInput != nullptr && targetInput->GetBRepAccessCount() >= 2)) {
        return 3;
    }
    if (!(a && b)) {
        Krx3DPoint c;
        if (a) {
            target = direction;
        } else if (list->GetBool(W(u"UseTemporaryPlane"))) {
            origin = ReadPlane(list, u"TemporaryPlane");
            target = direction;
        } else if (GetOriginPoint(c)) {
            // Both planes share the normal v and differ by the shift v, so the objects move by v,
            // which carries the picked point to the tool. With c (0,0,0) and the tool at (0,0,10),
            // the planes stand at z 10 and z 20.
            const Krx3DPoint d = OriginOf(direction);
            const Krx3DVector v = d - c;
            origin = KrxMatPlane();
            origin.SetOrigin(d);
            origin.SetNormal(v);
            target = KrxMatPlane();
            target.SetNormal(v);
            target.SetOrigin(d + v);
        } else {
            // A move by "Distance" along the tool's normal: the direction
            // plane onto itself shifted, so that a tool turned away from the
            // world axes moves the objects without turning them.
            origin = direction;
            target = direction;
            target.SetOrigin(OriginOf(direction) + NormalOf(direction) * list->GetDouble(W(u"Distance")));
        }
    }
    // The distance is written back whichever way the planes were chosen, with a minus sign when
    // the move runs against the Direction normal. A move of (0,0,-5) with normal (0,0,1) stores
    // -5, which the "Distance" branch would turn into the same move again. A length that is not
    // finite leaves the stored value alone.
    const Krx3DVector move = OriginOf(target) - OriginOf(origin);
    const double distance = move.Length();
    if (std::isfinite(distance)) {
        list->SetDouble(W(u"Distance"), move.Dot(NormalOf(direction)) < 0.0 ? -distance : distance);
    }

    // The objects, one per item, and the kind to transform: surfaces when
    // any is a surface, else curves when any is a curve, else everything.
    input->SetAssembleMultiple(false);
    const int count = input->GetBRepAccessCount();
    ObjectList objects(static_cast<std::size_t>(count));
    int filter = -1;
    for (int i = 0; i < count; ++i) {
        // An item whose object was deleted has nothing to transform.
        const HevKrRefPtr<HevKrBRepAccess> item = input->GetBRepAccess(i);
        const HevKrFeatureInfo* info = item ? item->GetFeatureInfo() : nullptr;
        if (info == nullptr || info->IsDeleted()) continue;
        objects[i] = input->GetTopObject(i);
        const auto* body = dynamic_cast<const HevKrTopBody*>(objects[i].Get());
        if (body == nullptr) continue;
        const int kind = body->GetDimensionKind();
        // A surface replaces a curve found earlier, and a later curve cannot replace the surface:
        // kinds 1, 2, 1 end with filter 2.
        if (kind == 2) filter = 2;
        if (kind == 1 && filter != 2) filter = 1;
    }
    m_perInput.assign(objects.size(), HevKrRefPtr<HevKrTopObject>());

    const bool scale = list->GetBool(W(u"Scale"));
    const double factor = list->GetDouble(W(u"ScaleFactor"));
    ObjectList results;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const auto* body = dynamic_cast<const HevKrTopBody*>(objects[i].Get());
        if (body == nullptr || (filter >= 0 && body->GetDimensionKind() != filter)) continue;
        HevKrTopTransformationOperator transformation(origin, target, scale, factor, objects[i], GetJournal());
        // An object that cannot be transformed is skipped with its slot left empty and does not
        // stop the others.
        if (!transformation.Execute()) continue;
        HevKrRefPtr<HevKrTopObject> made;
        transformation.GetResult(made);
        if (!made) continue;
        m_perInput[i] = made;
        results.push_back(made);
    }

    if (results.empty()) return 3;
    if (results.size() == 1) {
        SetResult(results.front());
        return 0;
    }
    // Objects that do not join (apart, or of different kinds) stay side by
    // side in one body: they were all transformed.
    HevKrTopAssembleOperator assemble(results, GetJournal().Get());
    assemble.Execute();
    HevKrRefPtr<HevKrTopObject> all;
    int pieces = 0;
    assemble.GetResultInfo(all, pieces);
    if (!all) return 3;
    SetResult(all);
    return 0;
}
