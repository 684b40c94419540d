/*
 * The parameters are translated into one record, the topology operator runs on it, and its outputs
 * are carried back as the result, the "AlignSuccess" parameter and any warning. Execute settles
 * the mirror plane first, from the referenced construction plane or from CoordinatePlane, because
 * a lost plane ends the build before the result is touched. Once the operator has run, whatever it
 * left in the record replaces the earlier result, even when that is nothing.
 */
#include "features/other/RynSymmetryOperator.h"

#include "features/other/RynConstructionInputs.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/features/HevKrParFactory.h"
#include "operators/base/HevKrTopSymmetryOperator.h"

namespace {

constexpr const char* kSymmetryMessages = "ZorSymmetryDlgWnd";

// The coordinate plane of a plane type and offset: 0 x = offset, 1 y =
// offset, every other type z = offset.
void CoordinatePlane(int type, double offset, Krx3DPoint& origin, Krx3DVector& normal) {
    // Type 1 with offset 25 gives origin (0,25,0) and normal (0,1,0), the plane y = 25. A type
    // outside 0 to 2 is not rejected but lands in the last branch.
    if (type == 0) {
        origin = Krx3DPoint(offset, 0.0, 0.0);
        normal = Krx3DVector(1.0, 0.0, 0.0);
    } else if (type == 1) {
        origin = Krx3DPoint(0.0, offset, 0.0);
        normal = Krx3DVector(0.0, 1.0, 0.0);
    } else {
        origin = Krx3DPoint(0.0, 0.0, offset);
        normal = Krx3DVector(0.0, 0.0, 1.0);
    }
}

}  // namespace

RynSymmetryOperator::RynSymmetryOperator() {
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

RynSymmetryOperator::~RynSymmetryOperator() = default;

HevKrWString RynSymmetryOperator::GetFeatureType() const { return HevKrWString(u"HevKrSymmetry"); }

void RynSymmetryOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kInput = 1;
    constexpr int kLength = 4;
    f.AddFeatureInput(list, u"Surface", kInput, false, false, false, true);
    f.AddFeatureInput(list, u"Plane", kInput, false, false, false, true);
    f.AddIntParameter(list, u"PlaneType", kInput, 0, 0, true, false, true);
    f.AddDoubleParameter(list, u"PlaneOffset", kInput, 0.0, kLength, true, false, true);
    f.AddBoolParameter(list, u"Align", kInput, false, 0, true, false, true);
    f.AddBoolParameter(list, u"Tangential", kInput, false, 0, true, false, true);
    f.AddDoubleParameter(list, u"AbsTol", kInput, 10.0, kLength, true, false, true);
    // Stored files give the angle tolerance the length magnitude; it holds
    // degrees all the same.
    f.AddDoubleParameter(list, u"AngTol", kInput, 5.0, kLength, true, false, true);
    // An output kept among the inputs: Execute overwrites it after each run of the topology
    // operator, and does not read it.
    f.AddBoolParameter(list, u"AlignSuccess", kInput, true, 0, true, false, true);
}

void RynSymmetryOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

bool RynSymmetryOperator::HasRequiredInputs() { return RynConstructionHasItems(*this, u"Surface"); }

int RynSymmetryOperator::Execute(int /*mode*/) {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) return 3;
    auto record = HevKrMakeRef<HevKrTopSymmetryParameter>();
    // Kept before anything can fail further down, so after a lost plane the last record is this
    // one, with its input set but no plane assigned. A missing parameter list returns earlier and
    // leaves the previous record in place.
    m_lastRecord = record;
    record->m_input = RynConstructionTopObject(*this, u"Surface");

    Krx3DPoint origin;
    Krx3DVector normal;
    HevKrFeatureInput* plane = RynConstructionInput(*this, u"Plane");
    // A referenced construction plane takes precedence; "PlaneType" and "PlaneOffset" are read
    // only when the input is absent or empty.
    if (plane != nullptr && plane->GetBRepAccessCount() > 0) {
        KrxMatPlane cplane;
        if (plane->GetCPlaneIndex(cplane) < 0) {
            // The plane was deleted: the input is emptied so that the dialog
            // asks for a new one, and the earlier result stays.
            PostErrorMessage("PlaneLost", kSymmetryMessages, 3);
            plane->RemoveAllBRepAccesses();
            return 3;
        }
        cplane.GetOrigin(origin);
        cplane.GetNormal(normal);
    } else {
        CoordinatePlane(list->GetInt(HevKrWString(u"PlaneType")), list->GetDouble(HevKrWString(u"PlaneOffset")),
                        origin, normal);
    }
    record->m_plane.SetOrigin(origin);
    record->m_plane.SetNormal(normal);

    record->m_align = list->GetBool(HevKrWString(u"Align"));
    // With "Align" off the tolerances and the projection mode keep the values the record was
    // constructed with, whatever the parameters say.
    if (record->m_align) {
        record->m_absoluteTolerance = list->GetDouble(HevKrWString(u"AbsTol"));
        record->m_angleTolerance = list->GetDouble(HevKrWString(u"AngTol"));
        record->m_projectionMode = list->GetBool(HevKrWString(u"Tangential")) ? 0 : 1;
    }

    auto symmetry = HevKrMakeRef<HevKrTopSymmetryOperator>();
    // Run returns nothing that is used here; result, alignment flag and status are read from the
    // record, so the reads below have to follow it.
    symmetry->Run(*record);

    SetResult(record->m_result);
    list->SetBool(HevKrWString(u"AlignSuccess"), record->m_alignSuccess);
    // A missed tolerance is posted with 2, where the lost plane uses 3, and does not decide the
    // return value: a mirrored body still gives 0.
    if (record->m_status == HevKrTopSymmetryParameter::kAbsoluteToleranceNotMet) {
        PostErrorMessage("AbsoluteToleranceNotMet", kSymmetryMessages, 2);
    } else if (record->m_status == HevKrTopSymmetryParameter::kAngleToleranceNotMet) {
        PostErrorMessage("AngleToleranceNotMet", kSymmetryMessages, 2);
    }
    // Nothing mirrored (no input, or nothing in it that can be mirrored) is
    // a failed build, not a success with an empty result.
    return record->m_result ? 0 : 3;
}
