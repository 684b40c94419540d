/*
 * Answers one geometric query for each of two measuring tools: the centre of the visible model,
 * and the point of a selection nearest to a given point. Both queries are const and read the
 * document or the parameter list afresh at each call, so there is no cached answer to invalidate.
 * The constructors only see to it that the parameter templates are registered.
 */
#include "features/other/RynRulerOperator.h"

#include "kernel/primitives/Krx3DBox.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrPartDocument.h"
#include "model/features/HevKrPartIterator.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopObject.h"

namespace ruler_operator {

constexpr const char16_t* kRulerType = u"ZorRuler";
constexpr const char16_t* kDistanceType = u"ZorDistance";

// Surfaces, polysurfaces, meshes and extrusions.
constexpr int kSurfaceLike = 2;

void AddRulerParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    f.AddFeatureVisible(list);
    f.AddBoolParameter(list, u"SelectRulerOrigin", 1, false);
    f.AddFeatureInput(list, u"SelectedPosition", 1, false, false, false, false);
    f.AddPointParameter(list, u"RulerToolParameter", 1, 0.0, 0.0, 0.0);
    f.AddBoolParameter(list, u"Ruler3DType", 1, false);
}

void AddDistanceParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    f.AddFeatureVisible(list);
    f.AddFeatureInput(list, u"Input1", 1, false, false, false, false);
    // ClosestPointOnSecondInput finds this input by its name, so the two strings have to stay
    // equal.
    f.AddFeatureInput(list, u"Input2", 1, false, false, false, false);
    f.AddIntParameter(list, u"DistanceType", 1, 0);
}

}  // namespace ruler_operator

using namespace ruler_operator;

// ------------------------------------------------------------ ruler

RynRulerOperator::RynRulerOperator() {
    // Made for the registration of the template; the list is dropped.
    HevKrRefPtr<HevKrParList> registered;
    CreateParameterList(registered);
}

RynRulerOperator::~RynRulerOperator() = default;

void RynRulerOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(HevKrWString(kRulerType), AddRulerParameters, out);
}

HevKrWString RynRulerOperator::GetFeatureType() const { return HevKrWString(kRulerType); }

Krx3DPoint RynRulerOperator::GetModelCenter() const {
    // Starts empty and grows by union. If it is still empty after the loop, no visible
    // surface-like object had a usable box.
    Krx3DBox box;
    HevKrPartIterator iterator(HevKrPartDocument::GetCurrent());
    iterator.Reset(true, false);
    HevKrFeatureInfo info;
    // The iterator writes each object into the same info, so nothing may refer to it beyond its
    // own step.
    for (bool more = iterator.GetFirst(info); more; more = iterator.GetNext(info)) {
        if (info.GetObjectType() != kSurfaceLike || !info.IsVisible()) continue;
        HevKrRefPtr<HevKrTopObject> top;
        if (!info.MakeTopObject(top) || !top) continue;
        Krx3DBox objectBox;
        top->GetBoundingBox(objectBox);
        box.Union(objectBox);
    }
    // The middle of the whole extent, not the mean of the objects: boxes from 0 to 10 and from 10
    // to 40 in x give 20, not 15.
    Krx3DPoint centre(0.0, 0.0, 0.0);
    if (!box.IsEmpty()) box.GetCenter(centre);
    return centre;
}

// ------------------------------------------------------------ distance

RynDistanceOperator::RynDistanceOperator() {
    HevKrRefPtr<HevKrParList> registered;
    CreateParameterList(registered);
}

RynDistanceOperator::~RynDistanceOperator() = default;

void RynDistanceOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(HevKrWString(kDistanceType), AddDistanceParameters, out);
}

HevKrWString RynDistanceOperator::GetFeatureType() const { return HevKrWString(kDistanceType); }

void RynDistanceOperator::ClosestPointOnSecondInput(const Krx3DPoint& point, Krx3DPoint& result) const {
    const HevKrFeatureInput* input = HevKrFindFeatureInput(GetParameterList(), u"Input2");
    if (input == nullptr) return;
    // Each item of the selection is searched; the nearest foot wins.
    HevKrFeatureInput::TopObjectList objects;
    input->GetTopObjects(objects);
    // One journal serves all searches. It is declared outside the loop so that it outlives each
    // operator that holds its raw pointer.
    const HevKrRefPtr<HevKrJournal> journal = HevKrMakeRef<HevKrJournal>();
    // A negative value stands for "nothing found yet", as a real distance cannot be negative.
    double best = -1.0;
    Krx3DPoint nearest;
    for (const HevKrRefPtr<HevKrTopObject>& top : objects) {
        HevKrRefPtr<HevKrTopBody> body(dynamic_cast<HevKrTopBody*>(top.Get()));
        if (!body) continue;
        HevKrTopDistMinOperator search(point, body, journal.Get());
        // A negative distance has to be skipped as well: stored in best, it would read as "nothing
        // found yet".
        if (!search.Execute() || search.GetDistance() < 0.0) continue;
        // The strict comparison keeps the first of equally near items: distances 4, 2.5 and 2.5
        // leave the foot on the second.
        if (best < 0.0 || search.GetDistance() < best) {
            best = search.GetDistance();
            search.GetClosestPoint(nearest);
        }
    }
    // The foot is collected in a local point, so result is written only after a successful search.
    if (best >= 0.0) result = nearest;
}
