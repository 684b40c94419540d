/*
 * Builds one curve body from the boundary selection and answers whether it could. Execute hands
 * the reference point and the propagation settings to the selection input, asks it for its
 * topology, cuts that into one body per edge and joins the pieces. When the pieces give no joined
 * curve, the body's oriented edge wire is made into a body instead. The settings must reach the
 * input before the topology is asked for, since the chain of edges depends on them.
 */
#include "features/other/RynBoundaryOperator.h"

#include "framework/HevKrParList.h"
#include "kernel/curves/KrxWire.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFactory.h"

#include <cmath>

namespace {
// Tolerances of the joined result and of the wire body of the fallback.
constexpr double kJoinSecondTolerance = 0.001;
// The fallback passes kJoinSecondTolerance as well, so a change of that one reaches both ways of
// making the curve.
constexpr double kWireTolerance = 0.02;
}  // namespace

RynBoundaryOperator::RynBoundaryOperator() {
    HevKrRefPtr<HevKrParList> unused;
    // Called from a constructor, this runs this class's version even when a derived class
    // overrides it.
    CreateParameterList(unused);
}

RynBoundaryOperator::~RynBoundaryOperator() = default;

HevKrWString RynBoundaryOperator::GetFeatureType() const { return HevKrWString(u"HevKrXBoundary"); }

void RynBoundaryOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kInput = 1;
    constexpr int kLength = 4;
    constexpr int kAngle = 5;
    f.AddFeatureInput(list, u"BoundarySelection", kInput, false, false, false, true);
    f.AddIntParameter(list, u"Propagation", kInput, 3, 0, true, false, true);
    f.AddPointParameter(list, u"ReferencePoint", kInput, Krx3DPoint(0.0, 0.0, 0.0));
    f.AddDoubleParameter(list, u"GapTolerance", kInput, 0.01, kLength, true, false, true);
    // The default is pi/180, one degree, as the angle is held in radians.
    f.AddDoubleParameter(list, u"AngleTolerance", kInput, 0.017453292519943295, kAngle, true, false, true);
}

void RynBoundaryOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

// The operator's input table goes before the parameter list; null when neither has the input. The
// pointer carries no reference, so it is good only while the table or the list keeps the input.
HevKrFeatureInput* RynBoundaryOperator::FindInput(const char16_t* name) const {
    HevKrRefPtr<HevKrParBase> found = GetInputTable().Find(HevKrWString(name));
    if (found && HevKrIsA<HevKrFeatureInput>(found.Get())) return static_cast<HevKrFeatureInput*>(found.Get());
    return HevKrFindFeatureInput(GetParameterList(), name);
}

bool RynBoundaryOperator::HasRequiredInputs() {
    const HevKrFeatureInput* input = FindInput(u"BoundarySelection");
    return input != nullptr && input->GetBRepAccessCount() > 0;
}

int RynBoundaryOperator::Execute(int /*mode*/) {
    // Cleared before the first early return, so that a failed build leaves no earlier curve
    // behind. The fallback and the final answer below also rely on it.
    SetResult(HevKrRefPtr<HevKrTopObject>());
    HevKrParList* list = GetParameterList();
    HevKrFeatureInput* input = FindInput(u"BoundarySelection");
    if (list == nullptr || input == nullptr || input->GetBRepAccessCount() == 0) return 3;

    Krx3DPoint reference;
    {
        HevKrParValueAccess access(list, HevKrWString(u"ReferencePoint"));
        if (access.IsValid()) access.GetPoint(reference);
    }
    input->SetItemPickPoint(reference, 0);
    const int propagation = list->GetInt(HevKrWString(u"Propagation"));
    const double gap = list->GetDouble(HevKrWString(u"GapTolerance"));
    const double angle = list->GetDouble(HevKrWString(u"AngleTolerance"));
    // Settings the selection refuses would leave the last ones in force:
    // such a build makes nothing rather than a boundary of other settings.
    if (!input->SetChainSettings(propagation, gap, angle)) return 3;

    HevKrRefPtr<HevKrTopObject> object = input->GetTopObject(0);
    auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
    // The cast of a null object gives null too, so this one test covers a selection without
    // topology and one of another kind.
    if (body == nullptr) return 3;
    object->SetConfig(GetConfig().Get());

    // One body per edge with its sense, joined into one curve.
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    std::vector<int> senses;
    body->GetEdgesWithSenses(edges, 1, &senses);
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(body);
    std::vector<HevKrRefPtr<HevKrTopObject>> pieces;
    for (std::size_t i = 0; factory && i < edges.size(); ++i) {
        if (!edges[i]) continue;
        // Only a negative sense reverses a piece; an edge without an entry counts as forward.
        // Senses 1, -1, 0 give 1, -1, 1.
        const int sense = i < senses.size() && senses[i] < 0 ? -1 : 1;
        HevKrRefPtr<HevKrTopBody> piece =
            factory->CreateBodyFromFaceRef(HevKrRefPtr<HevKrTopCell>(edges[i].Get()), sense);
        if (piece) pieces.emplace_back(piece.Get());
    }
    if (!pieces.empty()) {
        HevKrTopAssembleOperator assemble(pieces, GetJournal().Get());
        // The join gets the same gap the chain was propagated with; a smaller one could leave
        // apart edges the selection had bridged.
        assemble.SetTolerances(gap, kJoinSecondTolerance);
        HevKrRefPtr<HevKrTopObject> joined;
        if (assemble.Execute()) assemble.GetResult(joined);
        if (joined) SetResult(joined);
    }
    // Reached with no pieces, a failed join or a join without a result. Without a factory neither
    // way can run, and the answer is 3.
    if (!GetResult() && factory) {
        HevKrRefPtr<KrxWire> wire;
        body->GetOrientedEdgeWire(wire);
        if (wire && wire->GetCurveCount() > 0) {
            HevKrRefPtr<HevKrTopBody> curve =
                factory->CreateBodyFromWire(GetConfig().Get(), wire, false, kWireTolerance, kJoinSecondTolerance);
            if (curve) SetResult(HevKrRefPtr<HevKrTopObject>(curve.Get()));
        }
    }
    return GetResult() ? 0 : 3;
}
