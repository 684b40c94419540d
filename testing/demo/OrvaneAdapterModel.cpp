/*
 * Builds a document holding two planes, two quarter-cylinder rounds along their common edge, two
 * fillet features and one adapter feature, then saves it. The geometry comes first, because the
 * features refer to the document objects that AddBilinear and AddRound hand back. Definitions go
 * into the shared feature manager, which must have a creator before the first one is added. The
 * fillet features adopt the finished rounds as their results, while the adapter is stored without
 * a result. Failures travel up as false, and the public functions turn them into a short text for
 * the caller.
 */
#include "testing/demo/OrvaneAdapterModel.h"

#include <cmath>
#include <vector>

#include "features/surface/RynAdapterOperator.h"
#include "features/surface/RynFilletOperator.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrDocumentIO.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrHostUtilities.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "operators/segments/HevKrExtractGeometry.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "testing/demo/OrvaneDemoModel.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace orvane_demo {

// Named, not anonymous: the demo sources are built as one unit.
namespace adapter_model {

using A = AdapterLayout;

// Always returns false, so that a caller can set the message and leave in one return statement. A
// null error pointer is allowed and just drops the text.
bool Fail(std::string* error, const char* what)
{
    if (error) *error = what;
    return false;
}

// The bilinear NURBS face through the four corners (p00, p10 along u).
bool AddBilinear(CRhinoDoc& doc, ON_3dmObjectAttributes& attrs, const char16_t* name, const ON_3dPoint& p00,
                 const ON_3dPoint& p10, const ON_3dPoint& p01, const ON_3dPoint& p11, const CRhinoObject** out)
{
    // Order 2 with two control points in both directions gives one linear span each way. The knot
    // count is order plus points minus two, so there are two knots per direction, and they set the
    // domain to 0..1. The face is flat only if the four corners lie in one plane, as those of both
    // callers do.
    ON_NurbsSurface surface(3, false, 2, 2, 2, 2);
    surface.SetKnot(0, 0, 0.0);
    surface.SetKnot(0, 1, 1.0);
    surface.SetKnot(1, 0, 0.0);
    surface.SetKnot(1, 1, 1.0);
    surface.SetCV(0, 0, p00);
    surface.SetCV(1, 0, p10);
    surface.SetCV(0, 1, p01);
    surface.SetCV(1, 1, p11);
    ON_Brep brep;
    if (!brep.NewFace(surface)) return false;
    // The attributes are shared by successive calls: the name is replaced for each object, while
    // the layer index set by BuildAdapterDocument carries over.
    attrs.SetName(ON_wString(name), true);
    *out = doc.AddBrepObject(brep, &attrs);
    return *out != nullptr;
}

// The quarter cylinder of radius r about the axis y = z = r from the floor
// line (x, r, 0) to the wall line (x, 0, r), x in [x0, x1]; u along x.
bool AddRound(CRhinoDoc& doc, ON_3dmObjectAttributes& attrs, const char16_t* name, double r, double x0, double x1,
              const CRhinoObject** out)
{
    // The weight is the cosine of half the 90 degree sweep, which makes the quadratic an exact
    // circular arc. The middle control point is the corner (0, 0), where the tangents of floor and
    // wall meet. For r = 5 the arc's midpoint is 5 * 0.25 / (0.5 + 0.5 * 0.7071), about 1.464 in
    // both y and z, which is 5 away from the centre (5, 5).
    const double w = std::sqrt(0.5);
    const double arc[3][3] = {{r, 0.0, 1.0}, {0.0, 0.0, w}, {0.0, r, 1.0}};
    ON_NurbsSurface surface(3, true, 2, 3, 2, 3);
    // The knots along u are the x limits themselves, so the parameter u equals x on the surface.
    surface.SetKnot(0, 0, x0);
    surface.SetKnot(0, 1, x1);
    // Order 3 with three points needs four knots, here 0, 0, 1, 1, for a single arc span.
    for (int k = 0; k < 4; ++k) surface.SetKnot(1, k, k < 2 ? 0.0 : 1.0);
    for (int i = 0; i < 2; ++i) {
        const double x = i == 0 ? x0 : x1;
        for (int j = 0; j < 3; ++j) {
            const double* p = arc[j];
            // A 4D control point is homogeneous, so the coordinates are multiplied by the weight
            // before they are stored. Passing plain coordinates beside a weight other than 1 would
            // move the middle row and spoil the arc.
            surface.SetCV(i, j, ON_4dPoint(p[2] * x, p[2] * p[0], p[2] * p[1], p[2]));
        }
    }
    ON_Brep brep;
    if (!brep.NewFace(surface)) return false;
    attrs.SetName(ON_wString(name), true);
    *out = doc.AddBrepObject(brep, &attrs);
    return *out != nullptr;
}

// Looks a child up by name and returns it only if it is a feature input; a null list, a missing
// child or a child of another type gives null. The local reference ends with the call, so the
// pointer is good only while the list or another owner keeps the child.
HevKrFeatureInput* InputOf(const HevKrParList* list, const char16_t* name)
{
    HevKrRefPtr<HevKrParBase> child;
    if (list != nullptr) list->FindChild(HevKrWString(name), child);
    return child && HevKrIsA<HevKrFeatureInput>(child.Get()) ? static_cast<HevKrFeatureInput*>(child.Get()) : nullptr;
}

// The same lookup for array children, with the same null results and the same limit on the
// pointer's life.
HevKrParArray* ArrayOf(const HevKrParList* list, const char16_t* name)
{
    HevKrRefPtr<HevKrParBase> child;
    if (list != nullptr) list->FindChild(HevKrWString(name), child);
    return child && HevKrIsA<HevKrParArray>(child.Get()) ? static_cast<HevKrParArray*>(child.Get()) : nullptr;
}

// The relative position of the station x along the round's first side
// curve as the adapter's extraction orients it, and whether x grows there.
double SidePosition(const CRhinoObject* round, double x, double x0, double x1, bool& growing)
{
    // Set before the first early return, so a failure at any later step gives the middle of the
    // curve, 0.5, together with a growing direction.
    growing = true;
    HevKrRefPtr<HevKrTopObject> topology;
    if (!HevKrFeatureInfo::FromObject(round)->MakeTopObject(topology)) return 0.5;
    HevKrRefPtr<HevKrTopBody> body(dynamic_cast<HevKrTopBody*>(topology.Get()));
    if (!body) return 0.5;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    if (faces.empty()) return 0.5;
    HevKrRefPtr<HevKrExtractGeometry> extraction;
    CreateExtractGeometry(extraction, nullptr);
    extraction->SetBody(body.Get());
    // The first face serves as the reference here, matching the face index 0 that
    // AddAdapterFeature stores as the reference face.
    extraction->SetReferenceFace(faces[0].Get(), 1, -1);
    extraction->SetReverseSingle(true);
    if (!extraction->Run()) return 0.5;
    HevKrRefPtr<HevKrTopBody> side1, side2;
    extraction->GetSideCurves(side1, side2);
    if (!side1) return 0.5;
    Krx3DPoint a, b;
    side1->GetEndPoints(a, b);
    // The direction is read from the end points, since the extraction may run the side curve
    // either way. The cut x = 40 on the round over 0..50 gives f = 0.8, or 0.2 on a curve that
    // runs towards falling x. The cut x = 60 on the round over 50..100 gives 0.2, or 0.8 when
    // reversed.
    growing = b[0] > a[0];
    const double f = (x - x0) / (x1 - x0);
    return growing ? f : 1.0 - f;
}

// The two feature types the model holds, for the writer alone (the plug-in
// has the full type table).
class AdapterModelCreator : public HevKrFeatureCreator {
    HEVKR_DECLARE_CLASS(AdapterModelCreator, HevKrFeatureCreator)
public:
    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString& typeName) override
    {
        HevKrRefPtr<HevKrBuildOperator> op;
        if (typeName == HevKrWString(u"HevKrXFillet"))
            op = HevKrRefPtr<HevKrBuildOperator>(MakeFilletOperator220(0).Get());
        if (typeName == HevKrWString(u"HevKrAdapter"))
            op = HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynAdapterOperator>().Get());
        // An operator of a known type leaves here with its parameter list already made and
        // attached. An unknown type name skips this step and yields an empty reference.
        if (op) {
            HevKrRefPtr<HevKrParList> list;
            op->CreateParameterList(list);
            op->SetParameterList(list);
        }
        return op;
    }
    int GetTypeCode(const HevKrWString& typeName) override
    {
        // The codes 3 and 12 must agree with GetTypeName, which maps them back. Zero means an
        // unknown type, and GetFlag relies on that to answer 0.
        return typeName == HevKrWString(u"HevKrXFillet") ? 3 : typeName == HevKrWString(u"HevKrAdapter") ? 12 : 0;
    }
    HevKrWString GetCommandName(const HevKrWString& typeName) override
    {
        return typeName == HevKrWString(u"HevKrXFillet")   ? HevKrWString(u"ZorFillet")
               : typeName == HevKrWString(u"HevKrAdapter") ? HevKrWString(u"ZorAdapter")
                                                           : HevKrWString();
    }
    HevKrWString GetModelingCommandName() override { return HevKrWString(u"ZorModeling"); }
    HevKrWString GetTypeName(int code) override
    {
        return code == 3 ? HevKrWString(u"HevKrXFillet") : code == 12 ? HevKrWString(u"HevKrAdapter") : HevKrWString();
    }
    int GetFlag(const HevKrWString& typeName) override { return GetTypeCode(typeName) != 0 ? 1 : 0; }
};

// Leaves a definition as a command leaves a new feature: built, its
// parameter set stored and its result marked.
void Finish(HevKrFeatureDefinition& definition)
{
    // Both callers come here after the manager has accepted the definition and after the inputs
    // and values were filled in, so the parameter set is stored complete. The mode is set before
    // it is written.
    definition.SetStatus(0);
    definition.SetCreateFeatureMode(4);
    definition.WriteCreateFeatureMode();
    definition.StoreParameterSet();
    definition.UpdateResultAttributes();
}

bool AddFilletFeature(const CRhinoObject* floor, const CRhinoObject* wall, const CRhinoObject* round, double radius,
                      const char16_t* name)
{
    HevKrRefPtr<RynFilletOperator220> op = MakeFilletOperator220(0);
    if (!op) return false;
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    // The list is attached before the inputs are looked up, since FindInput asks the operator for
    // them while the values below go straight into the list.
    op->SetParameterList(list);
    op->FindInput(u"Surface1")->SetFeatureInfos({HevKrFeatureInfo::FromObject(floor)});
    op->FindInput(u"Surface2")->SetFeatureInfos({HevKrFeatureInfo::FromObject(wall)});
    list->SetDouble(HevKrWString(u"Radius"), radius);
    list->SetDouble(HevKrWString(u"Radius2"), radius);
    list->SetInt(HevKrWString(u"Continuity"), 1);
    list->SetInt(HevKrWString(u"Continuity2"), 1);
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    // The existing round is passed as the result, so no fillet is computed here. The radius in the
    // parameters must therefore be the one AddRound drew with; BuildAdapterDocument uses the same
    // layout constant for both.
    definition->Init(HevKrRefPtr<HevKrBuildOperator>(op.Get()), HevKrFeatureInfo::FromObject(round), HevKrWString(name),
                     HevKrWString(u"HevKrXFillet"));
    if (!HevKrFeatureManager::Instance().AddFeature(definition.Get())) return false;
    Finish(*definition);
    return true;
}

bool AddAdapterFeature(const CRhinoObject* floor, const CRhinoObject* wall, const CRhinoObject* round1,
                       const CRhinoObject* round2)
{
    auto op = HevKrMakeRef<RynAdapterOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    if (!list) return false;
    op->SetParameterList(list);
    HevKrParArray* fillets = ArrayOf(list.Get(), u"FilletDataArray");
    HevKrParArray* supports = ArrayOf(list.Get(), u"SupportDataArray");
    if (fillets == nullptr || supports == nullptr) return false;
    // What differs between the two fillets: the object, where it is cut, its x range and which
    // side of the cut is kept. The first keeps 0..40 and the second 60..100, which leaves the gap
    // 40..60 for the adapter.
    struct Round {
        const CRhinoObject* object;
        double cut, x0, x1;
        bool keepLow;  // the part below the cut stays
    };
    const Round rounds[2] = {{round1, A::kCut1, 0.0, A::kJoint, true},
                             {round2, A::kCut2, A::kJoint, A::kLength, false}};
    for (int i = 0; i < 2; ++i) {
        // The new element is read back by index i, which relies on the array being empty before
        // the loop and on elements being appended in order.
        fillets->AddElement(-1, -1, false);
        HevKrRefPtr<HevKrParList> e;
        fillets->GetElement(i, e);
        if (!e) return false;
        InputOf(e.Get(), u"AdapterFilletSurface")->SetFeatureInfos({HevKrFeatureInfo::FromObject(rounds[i].object)});
        InputOf(e.Get(), u"AdapterReferenceFace")
            ->SetFeatureInfos({HevKrFeatureInfo::FromComponent(rounds[i].object,
                                                               ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 0))});
        bool growing = true;
        const double t = SidePosition(rounds[i].object, rounds[i].cut, rounds[i].x0, rounds[i].x1, growing);
        // Both trim parameters take the one position that was measured on the first side curve.
        e->SetDouble(HevKrWString(u"AdapterTrimParameter"), t);
        e->SetDouble(HevKrWString(u"AdapterTrimParameter2"), t);
        e->SetBool(HevKrWString(u"AdapterTrimParOnVertex"), false);
        e->SetBool(HevKrWString(u"AdapterTrimParOnVertex2"), false);
        // True exactly when the kept part lies at the start of the side curve. The first round
        // keeps its low part, so a growing curve gives true; the second keeps its high part, so a
        // growing curve gives false and a falling one true.
        e->SetBool(HevKrWString(u"AdapterOrientation"), rounds[i].keepLow == growing);
        e->SetBool(HevKrWString(u"AdapterSwitchUV"), true);
        e->SetInt(HevKrWString(u"AdapterFilletContinuity"), 1);
    }
    const CRhinoObject* planes[2] = {floor, wall};
    for (int i = 0; i < 2; ++i) {
        supports->AddElement(-1, -1, false);
        HevKrRefPtr<HevKrParList> e;
        supports->GetElement(i, e);
        if (!e) return false;
        InputOf(e.Get(), u"AdapterSupportSurface")->SetFeatureInfos({HevKrFeatureInfo::FromObject(planes[i])});
        e->SetInt(HevKrWString(u"AdapterSuppContinuity"), 1);
    }
    // The plain inputs repeat the objects of the two arrays in the same order: first round, second
    // round, then floor, wall.
    InputOf(list.Get(), u"Fillets")
        ->SetFeatureInfos({HevKrFeatureInfo::FromObject(round1), HevKrFeatureInfo::FromObject(round2)});
    InputOf(list.Get(), u"Supports")
        ->SetFeatureInfos({HevKrFeatureInfo::FromObject(floor), HevKrFeatureInfo::FromObject(wall)});
    list->SetBool(HevKrWString(u"GlobalTrim"), true);
    list->SetDouble(HevKrWString(u"AssembleToleranceFactor"), 1.0);
    list->SetDouble(HevKrWString(u"TangentTolerance"), 0.01);
    list->SetInt(HevKrWString(u"OrderDefMode"), 0);
    // Tangent connection curves, which the fill meets within the
    // approximation tolerance.
    list->SetBool(HevKrWString(u"BlendCurvesG2"), false);
    // The feature info is left empty because no object exists yet as the adapter's result, unlike
    // the fillets, which name their rounds.
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(HevKrRefPtr<HevKrBuildOperator>(op.Get()), HevKrRefPtr<HevKrFeatureInfo>(),
                     HevKrWString(u"Adapter.1"), HevKrWString(u"HevKrAdapter"));
    if (!HevKrFeatureManager::Instance().AddFeature(definition.Get())) return false;
    // Finish sets the status to 0, so the status below has to be set after it or it would be
    // overwritten.
    Finish(*definition);
    // The adapter was never built: it is stored as out of date, so that the
    // first update after an open builds it.
    definition->SetStatus(1);
    return true;
}

}  // namespace adapter_model

bool BuildAdapterDocument(CRhinoDoc& doc, std::string* error)
{
    ON_3dmObjectAttributes attrs;
    ON_Layer surfaces;
    surfaces.SetName(ON_wString(u"Surfaces"));
    surfaces.SetColor(ON_Color(40, 70, 160));
    attrs.m_layer_index = doc.LayerTable().AddLayer(surfaces);
    if (attrs.m_layer_index < 0) return adapter_model::Fail(error, "the layer was refused");
    const CRhinoObject* floor = nullptr;
    const CRhinoObject* wall = nullptr;
    const CRhinoObject* round1 = nullptr;
    const CRhinoObject* round2 = nullptr;
    if (!adapter_model::AddBilinear(doc, attrs, u"Floor", ON_3dPoint(0, 0, 0), ON_3dPoint(AdapterLayout::kLength, 0, 0),
                                    ON_3dPoint(0, AdapterLayout::kWidth, 0),
                                    ON_3dPoint(AdapterLayout::kLength, AdapterLayout::kWidth, 0), &floor) ||
        !adapter_model::AddBilinear(doc, attrs, u"Wall", ON_3dPoint(0, 0, 0), ON_3dPoint(AdapterLayout::kLength, 0, 0),
                                    ON_3dPoint(0, 0, AdapterLayout::kWidth),
                                    ON_3dPoint(AdapterLayout::kLength, 0, AdapterLayout::kWidth), &wall)) {
        // A failure here or further down leaves what was already added in the document; nothing is
        // rolled back.
        return adapter_model::Fail(error, "a plane was refused");
    }
    if (!adapter_model::AddRound(doc, attrs, u"Fillet5", AdapterLayout::kRadius1, 0.0, AdapterLayout::kJoint,
                                 &round1) ||
        !adapter_model::AddRound(doc, attrs, u"Fillet8", AdapterLayout::kRadius2, AdapterLayout::kJoint,
                                 AdapterLayout::kLength, &round2)) {
        return adapter_model::Fail(error, "a fillet surface was refused");
    }
    // The feature manager takes definitions of types its creator knows: the
    // writer's own creator unless one is set.
    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    // The manager is one shared instance, so a creator set here stays after the call and later
    // builds find it. One that is already present is kept.
    if (!manager.GetFeatureCreator()) manager.SetFeatureCreator(MakeAdapterModelCreator());
    if (!adapter_model::AddFilletFeature(floor, wall, round1, AdapterLayout::kRadius1, u"Fillet.1") ||
        !adapter_model::AddFilletFeature(floor, wall, round2, AdapterLayout::kRadius2, u"Fillet.2")) {
        return adapter_model::Fail(error, "a fillet feature was refused");
    }
    // Comes last, as the adapter takes both the planes and the rounds as input.
    if (!adapter_model::AddAdapterFeature(floor, wall, round1, round2))
        return adapter_model::Fail(error, "the adapter feature was refused");
    FrameViews(doc);
    return true;
}

HevKrRefPtr<HevKrFeatureCreator> MakeAdapterModelCreator()
{
    return HevKrRefPtr<HevKrFeatureCreator>(HevKrMakeRef<adapter_model::AdapterModelCreator>().Get());
}

bool WriteAdapterModel(const std::string& utf8_path, std::string* error)
{
    if (utf8_path.empty()) return adapter_model::Fail(error, "no path given");
    std::u16string path;
    // Each byte is widened to one UTF-16 unit, which is correct only for ASCII. A byte of 0x80 or
    // more belongs to a multi-byte UTF-8 sequence and is refused. Reading as unsigned char keeps
    // that comparison valid where plain char is signed.
    for (unsigned char c : utf8_path) {
        if (c >= 0x80) return adapter_model::Fail(error, "the path must be ASCII");
        path.push_back(static_cast<char16_t>(c));
    }
    // An id that is already set is left alone; the demo id fills in only for a nil one.
    if (GetPlugInUuid() == ON_nil_uuid) SetPlugInUuid(kDemoPlugInUuid);
    CRhinoDoc* doc = zh::App::NewDocument();
    if (!doc) return adapter_model::Fail(error, "no document");
    if (!BuildAdapterDocument(*doc, error)) return false;
    // Remembers whether the hooks were absent before this call, so that only a registration made
    // here is undone after the save.
    const bool registered_here = !HevKrDocumentHooks::IsRegistered();
    if (!HevKrDocumentHooks::Register()) return adapter_model::Fail(error, "the plug-in data hooks were refused");
    std::string why;
    const bool saved = zh::App::SaveDocumentFile(path, &why);
    // Runs before the result is examined, so the hooks are removed after a failed save as well.
    if (registered_here) HevKrDocumentHooks::Unregister();
    if (!saved) {
        // The reason is collected in a local string, so the save gets a valid target even when the
        // caller passed no error pointer. An empty reason is replaced by a general text.
        if (error) *error = why.empty() ? std::string("the file could not be written") : why;
        return false;
    }
    return true;
}

}  // namespace orvane_demo
