/*
 * Turns the feature's parameter values into a body holding one straight line. Execute resolves the
 * start point, then takes direction and length from the stored values or from the chord to a
 * second point, scales the direction to unit length and hands both ends to the topology factory.
 * The parameter list is input and output at once: with a second point, the direction and length
 * found are written back to it.
 */
#include "features/other/RynLineCreationOperator.h"

#include "features/other/RynCreationSupport.h"
#include "framework/HevKrParList.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/features/HevKrParFactory.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

#include <cmath>

namespace {

// Below this a line or a direction has no length: the end would sit on
// the start (the knot spacing of the kernel's curves).
constexpr double kLineMinLength = 0.001;

}  // namespace

RynLineCreationOperator::RynLineCreationOperator() {
    // The list handed back is dropped. During construction the virtual call reaches this class's
    // own version, so an override in a derived class would not run here.
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

RynLineCreationOperator::~RynLineCreationOperator() = default;

HevKrWString RynLineCreationOperator::GetFeatureType() const { return HevKrWString(u"HevKrXLineCreation"); }

void RynLineCreationOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kInput = 1;
    f.AddFrameParameter(list, u"Direction", kInput, Krx3DDirection(0, 0, 1), Krx3DDirection(1, 0, 0),
                        Krx3DPoint(0, 0, 0));
    f.AddPointParameter(list, u"EndPoint", kInput, 0.0, 0.0, 0.0);
    f.AddFeatureInput(list, u"SelectionPoint1", kInput, false, false, false, true);
    f.AddFeatureInput(list, u"SelectionPoint2", kInput, false, false, false, true);
    // "Length" is only the switch that says the length is typed; the number itself is in
    // "LineLength".
    f.AddBoolParameter(list, u"Length", kInput, false, 0, true, false, true);
    f.AddDoubleParameter(list, u"LineLength", kInput, 100.0, 0, true, false, true);
}

void RynLineCreationOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

bool RynLineCreationOperator::HasRequiredInputs() { return GetInputCount(HevKrWString(u"SelectionPoint1")) > 0; }

// Resolves the point without a configuration, whereas Execute passes the operator's own.
bool RynLineCreationOperator::GetInputPoint(HevKrFeatureInput* input, Krx3DPoint& point) {
    return RynCreation::InputPoint(nullptr, input, point);
}

int RynLineCreationOperator::Execute(int /*mode*/) {
    // Cleared first, so that a return with 3 leaves no line from an earlier build.
    SetResult(HevKrRefPtr<HevKrTopObject>());
    HevKrParList* list = GetParameterList();
    if (list == nullptr) return 3;
    HevKrFeatureInput* first = RynCreation::FindInput(*this, u"SelectionPoint1");
    if (first == nullptr || first->GetBRepAccessCount() == 0) return 3;
    Krx3DPoint start;
    if (!RynCreation::InputPoint(GetConfig().Get(), first, start) || !RynCreation::IsFinite(start)) return 3;

    Krx3DVector d(0.0, 0.0, 1.0);
    HevKrParValueAccess direction(list, HevKrWString(u"Direction"));
    // Without a usable "Direction" the line runs along +Z.
    if (direction.IsValid()) {
        // The stored numbers as they are: a normal of no length is no
        // direction.
        direction.GetFirstVector(d);
    }
    double length = list->GetDouble(HevKrWString(u"LineLength"));
    const bool typedLength = list->GetBool(HevKrWString(u"Length"));

    HevKrFeatureInput* second = RynCreation::FindInput(*this, u"SelectionPoint2");
    const bool towards = second != nullptr && second->GetBRepAccessCount() > 0;
    if (towards) {
        Krx3DPoint end;
        if (!RynCreation::InputPoint(GetConfig().Get(), second, end) || !RynCreation::IsFinite(end)) return 3;
        const Krx3DVector chord(end.GetX() - start.GetX(), end.GetY() - start.GetY(), end.GetZ() - start.GetZ());
        // Two points on top of each other give no direction; the values
        // stay as they are.
        if (!(chord.Length() >= kLineMinLength)) return 3;
        // From (0,0,0) to (3,4,0) the chord is 5 long and d becomes (0.6,0.8,0). With a typed
        // length of 100 the line passes through the second point and ends at (60,80,0).
        d = chord / chord.Length();
        if (!typedLength) length = chord.Length();
    }
    const double size = d.Length();
    // The sign of the length is kept: -50 along (0,0,1) from the origin ends at (0,0,-50).
    if (!std::isfinite(size) || size < 1e-12 || !std::isfinite(length) || std::fabs(length) < kLineMinLength) {
        return 3;
    }
    // A stored normal need not have unit length: (0,0,2) with length 100 would otherwise give a
    // line of 200.
    d = d / size;
    // A later build without the second point starts from these values. They are written before the
    // body is made, so they stay changed even if the factory then fails.
    if (towards) {
        if (direction.IsValid()) {
            direction.SetPlane(KrxMatPlane(start, d));
        }
        if (!typedLength) list->SetDouble(HevKrWString(u"LineLength"), length);
    }
    const Krx3DPoint end(start.GetX() + length * d.GetX(), start.GetY() + length * d.GetY(),
                         start.GetZ() + length * d.GetZ());
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    if (!factory) return 3;
    const KrxLine line(start, end);
    HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromLine(GetConfig().Get(), &line);
    if (!body) return 3;
    SetResult(HevKrRefPtr<HevKrTopObject>(body.Get()));
    return 0;
}
