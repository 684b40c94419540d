// The fillet feature on a document: the support pairs of the fillet run (two
// planes at 90 degrees, a quarter cylinder standing on a plane, two bicubic
// patches, a post on a floor) as host objects, the fillet made through a
// test command driven by macro, then moved, undone and redone, saved and
// reopened, edited, and given a deleted support.
//
// The radius is measured independently of the operator: at points of the
// fillet's contact with one support, the ball of the radius resting on that
// support there (its centre on the support's normal, on the kept side) must
// touch the other support, so the centre's distance to the other support,
// found by a global closest-point search over its whole surface, is the
// radius. Tangent continuity on both sides makes the section the ball's.
#include "features/surface/RynFilletOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrDocumentIO.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/tests/PlugInStreamSupport.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrPartDocument.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "model/parameters/HevKrParArray.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "testing/KrxSurfaceBruteForce.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kFilletDocFit = 0.01;
// The ball's radius is held to twice the fitting tolerance: the contact
// points carry the fit's error and so does the centre built from them.
constexpr double kFilletDocRadiusTolerance = 2.0 * kFilletDocFit;

// The revision-220 operator, counting the modes it is built in.
class FilletDocOperator : public RynFilletOperator220 {
public:
    explicit FilletDocOperator(int mode) : RynFilletOperator220(mode) {}
    int Execute(int mode) override {
        modes.push_back(mode);
        return RynFilletOperator220::Execute(mode);
    }
    std::vector<int> modes;
};

// The fillet rows of the plug-in's feature creator: "HevKrXFillet" (code 3)
// and "HevKrXEdgeFillet" (code 10), each made as a revision-220 operator of
// its mode; every other name is unknown.
class FilletDocCreator : public HevKrFeatureCreator {
public:
    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString& typeName) override {
        const int code = GetTypeCode(typeName);
        if (code == 0) {
            return HevKrRefPtr<HevKrBuildOperator>();
        }
        auto op = HevKrRefPtr<FilletDocOperator>::Adopt(new FilletDocOperator(code == 3 ? 0 : 1));
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
        made.push_back(op);
        return HevKrRefPtr<HevKrBuildOperator>(op);
    }
    int GetTypeCode(const HevKrWString& typeName) override {
        if (typeName == HevKrWString(u"HevKrXFillet")) {
            return 3;
        }
        return typeName == HevKrWString(u"HevKrXEdgeFillet") ? 10 : 0;
    }
    HevKrWString GetCommandName(const HevKrWString& typeName) override {
        const int code = GetTypeCode(typeName);
        return code == 3 ? HevKrWString(u"ZorFillet") : code == 10 ? HevKrWString(u"ZorEdgeFillet") : HevKrWString();
    }
    HevKrWString GetModelingCommandName() override { return HevKrWString(u"ZorModelingCmd"); }
    HevKrWString GetTypeName(int code) override {
        return code == 3 ? HevKrWString(u"HevKrXFillet") : code == 10 ? HevKrWString(u"HevKrXEdgeFillet") : HevKrWString();
    }
    int GetFlag(const HevKrWString& typeName) override { return GetTypeCode(typeName) != 0 ? 1 : 0; }
    std::vector<HevKrRefPtr<FilletDocOperator>> made;
};

class FilletDocCommand : public HevKrCommand {
    HEVKR_DECLARE_CLASS(FilletDocCommand, HevKrCommand)
    explicit FilletDocCommand(const HevKrRefPtr<FilletDocOperator>& op) : HevKrCommand(HevKrWString(u"FilletDoc")) {
        SetBuildOperator(HevKrRefPtr<HevKrBuildOperator>(op));
        ParameterListCell() = HevKrRefPtr<HevKrParList>(op->GetParameterList());
        dialog = HevKrMakeRef<CommandTest::DialogDouble>(HevKrRefPtr<HevKrParList>(op->GetParameterList()));
        DialogCell() = dialog;
        Connect();
    }
    HevKrRefPtr<CommandTest::DialogDouble> dialog;
};

class ZorFilletDocCommand : public CRhinoCommand {
public:
    explicit ZorFilletDocCommand(std::function<HevKrRefPtr<HevKrCommand>()> make)
        : CRhinoCommand(ON_wString(u"ZorFilletDocTest"), ON_UUID{0x5a0bf112, 0x3, 0x4, {1, 2, 3, 4, 5, 6, 7, 8}}),
          m_make(std::move(make)) {}
    result RunCommand(const CRhinoCommandContext&) override {
        const bool started =
            HevKrCommandStarter::Instance().Start(std::make_unique<CommandTest::StubCreator>(u"FilletDoc", m_make));
        return started ? success : nothing;
    }

private:
    std::function<HevKrRefPtr<HevKrCommand>()> m_make;
};

struct FilletDocPair {
    const char* name;
    std::function<fillet_pairs::Supports()> make;
    // A move of the second support by 10 that keeps the supports meeting:
    // along the common edge for the planes and the patches (their edge is
    // the x axis), across the floor for the cylinder and the post.
    ON_3dVector move;
    // The level of both end boundaries; -1 keeps the list's.
    int boundaryMode = -1;
};

std::vector<FilletDocPair> FilletDocPairs() {
    return {
        {"planes at 90 degrees", [] { return fillet_pairs::Planes(40.0); }, ON_3dVector(10, 0, 0)},
        {"quarter cylinder on a plane", [] { return fillet_pairs::CylinderOnPlane(); }, ON_3dVector(-10, 0, 0), 1},
        {"bicubic patches", [] { return fillet_pairs::BicubicPatches(); }, ON_3dVector(10, 0, 0)},
        {"post on a floor", [] { return fillet_pairs::PostOnFloor(); }, ON_3dVector(10, 0, 0)},
    };
}

double FilletDocNearest(const KrxNurbsDiPar& surface, const Krx3DPoint& p, double* uv, bool* inside) {
    const double rect[4] = {surface.GetStartU(), surface.GetEndU(), surface.GetStartV(), surface.GetEndV()};
    const double point[3] = {p[0], p[1], p[2]};
    double at[2] = {0, 0};
    const double d = KrxSurfaceBruteForce::NearestDistance(surface, point, rect, at);
    if (uv != nullptr) {
        uv[0] = at[0];
        uv[1] = at[1];
    }
    if (inside != nullptr) {
        const double eu = 1e-6 * (rect[1] - rect[0]), ev = 1e-6 * (rect[3] - rect[2]);
        *inside = at[0] > rect[0] + eu && at[0] < rect[1] - eu && at[1] > rect[2] + ev && at[1] < rect[3] - ev;
    }
    return d;
}

// The kernel body of a host object (null when it has none).
HevKrRefPtr<HevKrTopBody> FilletDocBody(const CRhinoObject* object) {
    HevKrRefPtr<HevKrTopObject> top;
    if (object != nullptr) {
        HevKrFeatureInfo::FromObject(object)->MakeTopObject(top);
    }
    return HevKrRefPtr<HevKrTopBody>(dynamic_cast<HevKrTopBody*>(top.Get()));
}

// The supports of a pair as the measurement sees them: the second one
// shifted by the move it was given in the document.
struct FilletDocSupports {
    HevKrRefPtr<KrxNurbsDiPar> s[2];
    int sign[2] = {1, 1};
    Krx3DVector shift[2];
    // Distance of the point to support k, through the unshifted surface.
    double Nearest(int k, const Krx3DPoint& p, double* uv, bool* inside) const {
        const Krx3DPoint q(p[0] - shift[k][0], p[1] - shift[k][1], p[2] - shift[k][2]);
        return FilletDocNearest(*s[k], q, uv, inside);
    }
};

// The faces of a body lying on neither support (their middles off both).
std::vector<HevKrRefPtr<HevKrTopFace>> FilletDocFilletFaces(HevKrTopBody& body, const FilletDocSupports& supports) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body.GetFaces(faces);
    std::vector<HevKrRefPtr<HevKrTopFace>> fillet;
    for (auto& face : faces) {
        Krx3DPoint middle;
        face->GetMidPoint(middle, true);
        if (supports.Nearest(0, middle, nullptr, nullptr) > 1e-3 && supports.Nearest(1, middle, nullptr, nullptr) > 1e-3) {
            fillet.push_back(face);
        }
    }
    return fillet;
}

struct FilletDocMeasure {
    int contacts[2] = {0, 0};
    double worst = 0.0;
    double smallest = 1e300;
    double largest = 0.0;
};

// Along the boundaries of the fillet faces: every point that lies on a
// support (inside its surface) carries a ball of the radius on that
// support's kept side; its centre's global distance to the other support
// (again inside) is a measured radius.
FilletDocMeasure FilletDocMeasureRadius(const std::vector<HevKrRefPtr<HevKrTopFace>>& fillet,
                                        const FilletDocSupports& supports, double r) {
    FilletDocMeasure m;
    for (const auto& face : fillet) {
        HevKrRefPtr<KrxNurbsDiPar> surface;
        if (!face->GetSurface(surface, true) || !surface) {
            continue;
        }
        const double u0 = surface->GetStartU(), u1 = surface->GetEndU();
        const double v0 = surface->GetStartV(), v1 = surface->GetEndV();
        for (int side = 0; side < 4; ++side) {
            for (int i = 0; i <= 48; ++i) {
                const double t = i / 48.0;
                double uv[2];
                if (side < 2) {
                    uv[0] = u0 + (u1 - u0) * t;
                    uv[1] = side == 0 ? v0 : v1;
                } else {
                    uv[0] = side == 2 ? u0 : u1;
                    uv[1] = v0 + (v1 - v0) * t;
                }
                Krx3DPoint p;
                surface->EvaluatePointTo(uv, p);
                for (int k = 0; k < 2; ++k) {
                    double foot[2];
                    bool inside = false;
                    if (supports.Nearest(k, p, foot, &inside) > 2.0 * kFilletDocFit || !inside) {
                        continue;
                    }
                    Krx3DPoint onSupport;
                    Krx3DVector normal;
                    supports.s[k]->EvaluatePointTo(foot, onSupport);
                    supports.s[k]->EvaluateNormal(foot, normal);
                    // A contact touches the support: near it, a fillet that
                    // ends across both supports runs within the distance
                    // above for a while without touching.
                    Krx3DVector filletNormal;
                    surface->EvaluateNormal(uv, filletNormal);
                    if (std::fabs(filletNormal.Dot(normal)) < std::cos(M_PI / 180.0)) {
                        continue;
                    }
                    const double s = supports.sign[k] * r;
                    const Krx3DPoint centre(onSupport[0] + supports.shift[k][0] + s * normal[0],
                                            onSupport[1] + supports.shift[k][1] + s * normal[1],
                                            onSupport[2] + supports.shift[k][2] + s * normal[2]);
                    bool otherInside = false;
                    const double measured = supports.Nearest(1 - k, centre, nullptr, &otherInside);
                    if (!otherInside) {
                        continue;
                    }
                    ++m.contacts[k];
                    m.worst = std::max(m.worst, std::fabs(measured - r));
                    m.smallest = std::min(m.smallest, measured);
                    m.largest = std::max(m.largest, measured);
                }
            }
        }
    }
    return m;
}

// Of the edges of the body that bound one face only, that face a fillet
// face (FilletDocFilletFaces), the largest distance of an edge's end to the
// nearer support (brute force over its whole surface, the second shifted),
// and where: the fillet's free boundary is its end sections, which span
// from one support to the other, so each such end lies on a support. A
// fillet run on past a support's limit leaves one off both.
double FilletDocFreeEndsOff(HevKrTopBody& body, const FilletDocSupports& supports, Krx3DPoint& where) {
    const std::vector<HevKrRefPtr<HevKrTopFace>> fillet = FilletDocFilletFaces(body, supports);
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body.GetEdges(edges);
    double farthest = 0.0;
    for (const auto& edge : edges) {
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        body.GetFacesOfEdge(edge.Get(), faces);
        if (faces.size() != 1 || std::none_of(fillet.begin(), fillet.end(), [&](const HevKrRefPtr<HevKrTopFace>& f) {
                return f.Get() == faces[0].Get();
            })) {
            continue;
        }
        Krx3DPoint ends[2];
        edge->GetEndPoints(ends[0], ends[1]);
        for (const Krx3DPoint& p : ends) {
            const double d = std::min(supports.Nearest(0, p, nullptr, nullptr), supports.Nearest(1, p, nullptr, nullptr));
            if (d > farthest) farthest = d, where = p;
        }
    }
    return farthest;
}

std::string FilletDocMessages() {
    std::ostringstream out;
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    for (int i = 0; i < handler->GetMessageCount(); ++i) {
        out << ' ' << handler->GetMessage(i)->GetId();
    }
    return out.str();
}

bool FilletDocPosted(const char* id) {
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    for (int i = 0; i < handler->GetMessageCount(); ++i) {
        if (std::string(handler->GetMessage(i)->GetId()) == id) {
            return true;
        }
    }
    return false;
}

std::vector<const CRhinoObject*> FilletDocLiveObjects(const CRhinoDoc* doc) {
    std::vector<const CRhinoObject*> live;
    for (const CRhinoObject* object : doc->ObjectTable()) {
        if (object != nullptr && !object->IsDeleted()) {
            live.push_back(object);
        }
    }
    return live;
}

const CRhinoObject* FilletDocFindLive(const CRhinoDoc* doc, const ON_UUID& id) {
    for (const CRhinoObject* object : FilletDocLiveObjects(doc)) {
        if (object->ModelObjectId() == id) {
            return object;
        }
    }
    return nullptr;
}

class FilletFeatureDocumentTest : public CommandTest::CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        // The line the fixture adds is no part of these models.
        Doc()->DeleteObject(CRhinoObjRef(m_input));
        m_creator = HevKrMakeRef<FilletDocCreator>();
        HevKrFeatureManager::Instance().SetFeatureCreator(m_creator);
        HevKrFeatureManager::Instance().SetAutomaticUpdate(true);
        HevKrFeatureManager::Instance().SetUpdateLevel(0);
        m_creationOption = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"HevKrFeatureCreationMode"));
        ASSERT_TRUE(m_creationOption);
        m_previousCreation = m_creationOption->GetInt();
        m_host = std::make_unique<ZorFilletDocCommand>([this] {
            auto op = HevKrRefPtr<FilletDocOperator>::Adopt(new FilletDocOperator(m_edgeFillet ? 1 : 0));
            HevKrRefPtr<HevKrParList> list;
            op->CreateParameterList(list);
            op->SetParameterList(list);
            op->FindInput(u"Surface1")
                ->SetFeatureInfos({m_surface1Face < 0 ? HevKrFeatureInfo::FromObject(m_objects[0])
                                                      : HevKrFeatureInfo::FromComponent(
                                                            m_objects[0], ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face,
                                                                                             m_surface1Face))});
            if (m_edgeFillet) {
                // One body: the edge is designated by the pick, on the first
                // support's side of it.
                HevKrRefPtr<HevKrParValue> pick;
                list->FindChildValue(HevKrWString(u"FilletFirstPickPosition"), pick);
                if (pick) {
                    pick->SetDoubles({m_edgePick[0], m_edgePick[1], m_edgePick[2]});
                }
                list->SetBool(HevKrWString(u"FirstPickPositionSet"), true);
            } else {
                op->FindInput(u"Surface2")->SetFeatureInfos({HevKrFeatureInfo::FromObject(m_objects[1])});
            }
            // The sides the pair keeps (an edge fillet's body is oriented by
            // its join and keeps the side of its faces' normals); tangent
            // continuity on both, so that the section is the ball's.
            const int side1 = m_orientSign[0] != 0 ? m_orientSign[0] : m_supports.sign[0];
            const int side2 = m_orientSign[1] != 0 ? m_orientSign[1] : m_supports.sign[1];
            list->SetBool(HevKrWString(u"OrientSurface1"), !m_edgeFillet && side1 < 0);
            list->SetBool(HevKrWString(u"OrientSurface2"), !m_edgeFillet && side2 < 0);
            list->SetInt(HevKrWString(u"Continuity"), 1);
            list->SetInt(HevKrWString(u"Continuity2"), 1);
            // What the command's controller takes from the creation option:
            // a plain result (2) or a parametric feature (4).
            list->SetInt(HevKrWString(u"CreateFeature"), m_creationOption->GetInt() + 2);
            if (m_boundaryMode >= 0) {
                list->SetInt(HevKrWString(u"BoundaryMode"), m_boundaryMode);
                list->SetInt(HevKrWString(u"BoundaryMode2"), m_boundaryMode);
            }
            m_operator = op;
            m_command = HevKrMakeRef<FilletDocCommand>(op);
            return HevKrRefPtr<HevKrCommand>(m_command);
        });
        ASSERT_TRUE(m_host->IsInCommandTable());
    }
    void TearDown() override {
        HevKrDocumentHooks::Unregister();
        CommandFixture::TearDown();
        if (m_creationOption) {
            m_creationOption->SetInt(m_previousCreation);
        }
        m_command.Reset();
        m_operator.Reset();
        m_host.reset();
        HevKrFeatureManager::Instance().SetAutomaticUpdate(false);
    }

    // The pair's supports as one-face host objects, the second moved.
    void AddPair(const fillet_pairs::Supports& pair) {
        m_supports = FilletDocSupports();
        m_supports.s[0] = pair.s1;
        m_supports.s[1] = pair.s2;
        m_supports.sign[0] = pair.sign1;
        m_supports.sign[1] = pair.sign2;
        const char16_t* names[2] = {u"Support1", u"Support2"};
        for (int k = 0; k < 2; ++k) {
            m_objects[k] = AddSurface(*m_supports.s[k], names[k], ON_3dVector(0, 0, 0));
            ASSERT_NE(m_objects[k], nullptr);
            m_ids[k] = m_objects[k]->ModelObjectId();
        }
    }

    const CRhinoObject* AddSurface(const KrxNurbsDiPar& surface, const char16_t* name, const ON_3dVector& move) {
        GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(&surface);
        if (host.object == nullptr) {
            return nullptr;
        }
        ON_NurbsSurface copy(*host.object);
        copy.Transform(ON_Xform::TranslationTransformation(move));
        ON_Brep brep;
        brep.NewFace(copy);
        ON_3dmObjectAttributes attributes;
        attributes.m_name = ON_wString(name);
        return RhinoApp().ActiveDoc()->AddBrepObject(brep, &attributes);
    }

    // The surfaces joined into one body, saved as one host object of the
    // current document in the slot; the undo records cleared.
    bool AddJoined(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, int slot) {
        HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
        std::vector<HevKrRefPtr<HevKrTopObject>> bodies;
        for (const HevKrRefPtr<KrxNurbsDiPar>& surface : surfaces) {
            bodies.push_back(HevKrRefPtr<HevKrTopObject>(factory->CreateBodyFromSurface(nullptr, surface, 1)));
        }
        HevKrTopAssembleOperator join(bodies, nullptr);
        join.SetTolerances(0.01, 0.001);
        const bool ran = join.Execute();
        HevKrRefPtr<HevKrTopObject> joined;
        int pieces = 0;
        int status = 0;
        join.GetResultInfo(joined, pieces, &status);
        HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
        HevKrRefPtr<HevKrFeatureInfo> stored;
        if (!ran || status != 1 || !joined || !document ||
            !document->SaveResult(joined.Get(), stored, 0, HevKrWString(u"Join")) || !stored) {
            return false;
        }
        m_objects[slot] = stored->GetObject();
        if (m_objects[slot] == nullptr) {
            return false;
        }
        m_ids[slot] = m_objects[slot]->ModelObjectId();
        RhinoApp().ActiveDoc()->ClearUndoRecords();
        return true;
    }

    bool Run(const std::string& macro) { return zh::RunMacro(macro, "fillet-document"); }

    // The fillet made through the command by macro with the radius.
    void MakeFillet(double r) {
        std::ostringstream macro;
        macro.imbue(std::locale::classic());
        macro << "!_ZorFilletDocTest\nset Radius=" << r << "\nset Radius2=" << r << "\ndialog OK\n";
        EXPECT_TRUE(Run(macro.str()));
    }

    // The fillet faces of a body measured against the supports.
    FilletDocMeasure MeasureBody(HevKrTopBody& body, double r, int* filletFaces = nullptr) {
        const std::vector<HevKrRefPtr<HevKrTopFace>> fillet = FilletDocFilletFaces(body, m_supports);
        if (filletFaces != nullptr) {
            *filletFaces = static_cast<int>(fillet.size());
        }
        return FilletDocMeasureRadius(fillet, m_supports, r);
    }

    static void ExpectTheRadius(const FilletDocMeasure& m, double r, const std::string& what) {
        SCOPED_TRACE(what);
        EXPECT_GE(m.contacts[0], 8);
        EXPECT_GE(m.contacts[1], 8);
        EXPECT_LE(m.worst, kFilletDocRadiusTolerance)
            << "measured radii " << m.smallest << " to " << m.largest << " for " << r;
    }

    static HevKrFeatureDefinition* OnlyDefinition() {
        const auto& definitions = HevKrFeatureManager::Instance().GetDefinitions();
        return definitions.size() == 1 ? definitions.front().Get() : nullptr;
    }

    HevKrRefPtr<FilletDocCreator> m_creator;
    HevKrRefPtr<HevKrParUIValue> m_creationOption;
    int m_previousCreation = 0;
    std::unique_ptr<ZorFilletDocCommand> m_host;
    HevKrRefPtr<FilletDocCommand> m_command;
    HevKrRefPtr<FilletDocOperator> m_operator;
    FilletDocSupports m_supports;
    const CRhinoObject* m_objects[2] = {nullptr, nullptr};
    ON_UUID m_ids[2] = {};
    int m_boundaryMode = -1;
    // The sides the command keeps when a support's object turns its faces
    // against their surfaces (0: the pair's own signs).
    int m_orientSign[2] = {0, 0};
    // The face of the first support's object the fillet is given (-1: the
    // whole object).
    int m_surface1Face = -1;
    // An edge fillet on m_objects[0] alone, picked at m_edgePick.
    bool m_edgeFillet = false;
    double m_edgePick[3] = {0, 0, 0};
};

// Plain results (creation option 0): the fillet modifies its supports in
// place. OK builds it in one undo step; the trimmed supports take the place
// of their objects, the fillet is an object of its own with the radius; one
// undo gives back the untrimmed supports, visible, and one redo the fillet
// and the trimmed supports again.
TEST_F(FilletFeatureDocumentTest, OneUndoStepBuildsTheFilletAndTrimsItsSupportsInPlace) {
    for (const FilletDocPair& pair : FilletDocPairs()) {
        SCOPED_TRACE(pair.name);
        Doc()->ClearUndoRecords();
        for (const CRhinoObject* object : FilletDocLiveObjects(Doc())) {
            Doc()->DeleteObject(CRhinoObjRef(object));
        }
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        m_creationOption->SetInt(0);
        m_boundaryMode = pair.boundaryMode;
        AddPair(pair.make());
        const CRhinoObject* originals[2] = {m_objects[0], m_objects[1]};
        const int steps = Doc()->UndoRecordCount();
        MakeFillet(5.0);
        ASSERT_TRUE(m_operator);
        HevKrParList* list = m_operator->GetParameterList();
        EXPECT_TRUE(list->GetBool(HevKrWString(u"ModifyReferences")));
        EXPECT_EQ(list->GetInt(HevKrWString(u"ResultTrimDone")), 3) << "messages:" << FilletDocMessages();
        EXPECT_EQ(Doc()->UndoRecordCount(), steps + 1);
        EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 0);

        // Three objects: both supports (their ids kept, new objects) and the
        // fillet.
        std::vector<const CRhinoObject*> live = FilletDocLiveObjects(Doc());
        ASSERT_EQ(live.size(), 3u);
        const CRhinoObject* fillet = nullptr;
        for (const CRhinoObject* object : live) {
            if (!(object->ModelObjectId() == m_ids[0]) && !(object->ModelObjectId() == m_ids[1])) {
                fillet = object;
            }
        }
        ASSERT_NE(fillet, nullptr);
        for (int k = 0; k < 2; ++k) {
            const CRhinoObject* trimmed = FilletDocFindLive(Doc(), m_ids[k]);
            ASSERT_NE(trimmed, nullptr) << "support " << k + 1;
            EXPECT_NE(trimmed, originals[k]) << "support " << k + 1 << " was not replaced";
            EXPECT_TRUE(trimmed->IsVisible());
            // The trimmed support lost the strip under the fillet: the
            // middle of the supports' common edge is off it by about the
            // radius.
            HevKrRefPtr<HevKrTopBody> body = FilletDocBody(trimmed);
            ASSERT_TRUE(body);
            const fillet_pairs::Supports shape = pair.make();
            const Krx3DPoint middle(0.5 * (shape.edgeStart[0] + shape.edgeEnd[0]),
                                    0.5 * (shape.edgeStart[1] + shape.edgeEnd[1]),
                                    0.5 * (shape.edgeStart[2] + shape.edgeEnd[2]));
            Krx3DPoint at = middle;
            EXPECT_GT(body->ClosestPoint(at, nullptr, nullptr, 0.0), 1.0) << "support " << k + 1;
        }
        HevKrRefPtr<HevKrTopBody> filletBody = FilletDocBody(fillet);
        ASSERT_TRUE(filletBody);
        int faces = 0;
        ExpectTheRadius(MeasureBody(*filletBody, 5.0, &faces), 5.0, "after the build");
        // The fillet's object holds the fillet alone: the trimmed supports
        // are in their own objects, not a second time in the fillet's.
        EXPECT_GE(faces, 1);
        EXPECT_EQ(faces, filletBody->GetNumberOfFaces());

        // One undo: the supports as they were, visible, no fillet.
        EXPECT_TRUE(Run("!_Undo\n"));
        live = FilletDocLiveObjects(Doc());
        ASSERT_EQ(live.size(), 2u);
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(FilletDocFindLive(Doc(), m_ids[k]), originals[k]) << "support " << k + 1;
            EXPECT_TRUE(originals[k]->IsVisible());
        }
        // One redo: the fillet and the trimmed supports again.
        EXPECT_TRUE(Run("!_Redo\n"));
        live = FilletDocLiveObjects(Doc());
        ASSERT_EQ(live.size(), 3u);
        for (int k = 0; k < 2; ++k) {
            const CRhinoObject* again = FilletDocFindLive(Doc(), m_ids[k]);
            ASSERT_NE(again, nullptr);
            EXPECT_NE(again, originals[k]);
        }
        ASSERT_NE(FilletDocFindLive(Doc(), fillet->ModelObjectId()), nullptr);
        m_operator.Reset();
        m_command.Reset();
    }
}


// Parametric features (creation option 2): the fillet is a feature whose
// result holds the fillet joined with the trimmed supports. It follows a
// moved support through the tree's update (mode 3); it comes back from the
// document file through the plug-in data stream with equal parameters and
// the same bytes on a second save; its fillet faces are found again in the
// stored result; a new radius is built and measured; a deleted support is an
// internal error of the update that loses nothing.
TEST_F(FilletFeatureDocumentTest, TheFilletFeatureFollowsAMovedSupportAndComesBackFromTheFile) {
    for (const FilletDocPair& pair : FilletDocPairs()) {
        SCOPED_TRACE(pair.name);
        PlugInStreamTest::ResetStoredManagers();
        CRhinoDoc* doc = zh::App::NewDocument();
        ASSERT_NE(doc, nullptr);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        m_creationOption->SetInt(2);
        m_boundaryMode = pair.boundaryMode;
        m_creator->made.clear();
        m_supports.shift[1] = Krx3DVector(0, 0, 0);
        AddPair(pair.make());
        const int steps = doc->UndoRecordCount();
        MakeFillet(5.0);
        ASSERT_TRUE(m_operator);
        EXPECT_EQ(doc->UndoRecordCount(), steps + 1);
        EXPECT_EQ(m_operator->GetParameterList()->GetInt(HevKrWString(u"ResultTrimDone")), 3)
            << "messages:" << FilletDocMessages();
        EXPECT_FALSE(m_operator->GetParameterList()->GetBool(HevKrWString(u"ModifyReferences")));
        HevKrRefPtr<HevKrFeatureDefinition> definition(OnlyDefinition());
        ASSERT_TRUE(definition);
        EXPECT_TRUE(definition->GetTypeName() == HevKrWString(u"HevKrXFillet"));
        EXPECT_EQ(definition->GetStatus(), 0);
        ASSERT_TRUE(definition->GetResult() && definition->GetResult()->GetObject());
        const ON_UUID resultId = definition->GetResult()->GetObject()->ModelObjectId();
        int filletFaces = 0;
        {
            HevKrRefPtr<HevKrTopBody> body = FilletDocBody(definition->GetResult()->GetObject());
            ASSERT_TRUE(body);
            ExpectTheRadius(MeasureBody(*body, 5.0, &filletFaces), 5.0, "after the build");
            Krx3DPoint where;
            EXPECT_LE(FilletDocFreeEndsOff(*body, m_supports, where), kFilletDocRadiusTolerance)
                << "a free end of the fillet at (" << where[0] << ", " << where[1] << ", " << where[2] << ")";
        }
        const std::size_t objects = FilletDocLiveObjects(doc).size();

        // One host undo takes the whole feature back: no definition, no
        // result, the supports whole and visible; one redo brings the
        // feature and its result again.
        EXPECT_TRUE(Run("!_Undo\n"));
        EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 0);
        EXPECT_EQ(FilletDocFindLive(doc, resultId), nullptr);
        {
            // Both ends of the common edge lie on either support again (the
            // trim had cut them away).
            const fillet_pairs::Supports shape = pair.make();
            const Krx3DPoint ends[2] = {Krx3DPoint(shape.edgeStart[0], shape.edgeStart[1], shape.edgeStart[2]),
                                        Krx3DPoint(shape.edgeEnd[0], shape.edgeEnd[1], shape.edgeEnd[2])};
            for (int k = 0; k < 2; ++k) {
                const CRhinoObject* support = FilletDocFindLive(doc, m_ids[k]);
                ASSERT_NE(support, nullptr) << "support " << k + 1;
                EXPECT_TRUE(support->IsVisible()) << "support " << k + 1;
                HevKrRefPtr<HevKrTopBody> body = FilletDocBody(support);
                ASSERT_TRUE(body);
                for (const Krx3DPoint& end : ends) {
                    EXPECT_LT(body->ClosestPoint(end, nullptr, nullptr, 0.0), 1e-6) << "support " << k + 1;
                }
            }
        }
        EXPECT_TRUE(Run("!_Redo\n"));
        definition = HevKrRefPtr<HevKrFeatureDefinition>(OnlyDefinition());
        ASSERT_TRUE(definition);
        EXPECT_EQ(definition->GetStatus(), 0);
        ASSERT_TRUE(definition->GetResult() && definition->GetResult()->GetObject());
        EXPECT_TRUE(definition->GetResult()->GetObject()->ModelObjectId() == resultId);
        EXPECT_EQ(FilletDocLiveObjects(doc).size(), objects);
        m_operator = HevKrRefPtr<FilletDocOperator>(dynamic_cast<FilletDocOperator*>(definition->GetOperator().Get()));
        ASSERT_TRUE(m_operator);

        // The second support replaced by a copy moved so that the supports
        // still meet: the tree's update rebuilds the fillet in mode 3 on the
        // moved support, into the same result object.
        m_operator->modes.clear();
        {
            const CRhinoObject* second = FilletDocFindLive(doc, m_ids[1]);
            ASSERT_NE(second, nullptr);
            GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(m_supports.s[1].Get());
            ASSERT_NE(host.object, nullptr);
            ON_NurbsSurface moved(*host.object);
            moved.Transform(ON_Xform::TranslationTransformation(pair.move));
            ON_Brep brep;
            brep.NewFace(moved);
            const unsigned int record = doc->BeginUndoRecordEx(u"Move");
            ASSERT_NE(doc->ReplaceObject(CRhinoObjRef(second), brep), nullptr);
            doc->EndUndoRecord(record);
        }
        zh::App::RunIdle();
        if (definition->GetStatus() != 0) {
            HevKrFeatureManager::Instance().UpdateFeatures(true, 3);
        }
        m_supports.shift[1] = Krx3DVector(pair.move.x, pair.move.y, pair.move.z);
        EXPECT_EQ(definition->GetStatus(), 0) << "messages:" << FilletDocMessages();
        ASSERT_FALSE(m_operator->modes.empty());
        EXPECT_EQ(m_operator->modes.back(), 3);
        EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 1);
        EXPECT_EQ(FilletDocLiveObjects(doc).size(), objects);
        ASSERT_TRUE(definition->GetResult() && definition->GetResult()->GetObject());
        EXPECT_TRUE(definition->GetResult()->GetObject()->ModelObjectId() == resultId);
        {
            HevKrRefPtr<HevKrTopBody> body = FilletDocBody(definition->GetResult()->GetObject());
            ASSERT_TRUE(body);
            ExpectTheRadius(MeasureBody(*body, 5.0), 5.0, "after the move");
            // The rebuilt fillet ends on the supports where one reaches
            // past the other: the moved patches' wall runs 10 past the
            // floor, and the fillet once ran on along it, 3.5 off the floor.
            Krx3DPoint where;
            EXPECT_LE(FilletDocFreeEndsOff(*body, m_supports, where), kFilletDocRadiusTolerance)
                << "a free end of the fillet at (" << where[0] << ", " << where[1] << ", " << where[2] << ")";
        }

        // Saved and opened in a fresh document: the creator makes the
        // fillet again with equal parameters; a second save is the same.
        ASSERT_TRUE(HevKrDocumentHooks::Register());
        const std::string stored = PlugInStreamTest::DumpList(definition->GetParameterList());
        std::vector<std::uint8_t> file;
        ASSERT_TRUE(zh::WriteDocumentBytes(*doc, file));
        definition.Reset();
        m_operator.Reset();
        m_command.Reset();
        PlugInStreamTest::ResetStoredManagers();
        m_creator->made.clear();
        doc = zh::App::NewDocument();
        zh::DocumentFileReport report;
        ASSERT_TRUE(zh::ReadDocumentBytes(*doc, file.data(), file.size(), report));
        EXPECT_TRUE(report.messages.empty());
        definition = HevKrRefPtr<HevKrFeatureDefinition>(OnlyDefinition());
        ASSERT_TRUE(definition);
        ASSERT_EQ(m_creator->made.size(), 1u);
        HevKrRefPtr<FilletDocOperator> reopened = m_creator->made.front();
        EXPECT_EQ(definition->GetOperator().Get(), reopened.Get());
        EXPECT_EQ(PlugInStreamTest::DumpList(definition->GetParameterList()), stored);
        std::vector<std::uint8_t> again;
        ASSERT_TRUE(zh::WriteDocumentBytes(*doc, again));
        EXPECT_TRUE(again == file);

        // The fillet faces of the stored result, as the dialog's tools
        // take them: those off both supports, the radius kept.
        {
            reopened->CreateTopOperator();
            HevKrTopFilletOperator* top = reopened->GetTopFilletOperator();
            ASSERT_NE(top, nullptr);
            top->support1 = reopened->InputObject(u"Surface1");
            top->support2 = reopened->InputObject(u"Surface2");
            ASSERT_TRUE(definition->GetResult() && definition->GetResult()->GetObject());
            HevKrRefPtr<HevKrTopBody> body = FilletDocBody(definition->GetResult()->GetObject());
            ASSERT_TRUE(body);
            HevKrTopFilletOperator::ObjectHolder faces;
            top->TrimResult(faces, HevKrTopFilletOperator::ObjectHolder(body), 1, 1);
            HevKrRefPtr<HevKrTopBody> trimmed(faces);
            ASSERT_TRUE(trimmed);
            EXPECT_EQ(trimmed->GetNumberOfFaces(), filletFaces);
            int off = 0;
            ExpectTheRadius(MeasureBody(*trimmed, 5.0, &off), 5.0, "the recovered fillet faces");
            EXPECT_EQ(off, trimmed->GetNumberOfFaces());
        }

        // Radius 7 and an update: the fillet measures 7.
        HevKrParList* list = definition->GetParameterList();
        list->SetDouble(HevKrWString(u"Radius"), 7.0);
        list->SetDouble(HevKrWString(u"Radius2"), 7.0);
        reopened->modes.clear();
        definition->SetStatus(1);
        HevKrFeatureManager::Instance().UpdateFeature(definition.Get());
        EXPECT_EQ(definition->GetStatus(), 0) << "messages:" << FilletDocMessages();
        ASSERT_FALSE(reopened->modes.empty());
        EXPECT_EQ(reopened->modes.back(), 3);
        {
            HevKrRefPtr<HevKrTopBody> body = FilletDocBody(definition->GetResult()->GetObject());
            ASSERT_TRUE(body);
            ExpectTheRadius(MeasureBody(*body, 7.0), 7.0, "radius 7");
        }
        // Save, open, save: the same bytes.
        std::vector<std::uint8_t> seven;
        ASSERT_TRUE(zh::WriteDocumentBytes(*doc, seven));
        definition.Reset();
        reopened.Reset();
        PlugInStreamTest::ResetStoredManagers();
        m_creator->made.clear();
        doc = zh::App::NewDocument();
        ASSERT_TRUE(zh::ReadDocumentBytes(*doc, seven.data(), seven.size(), report));
        std::vector<std::uint8_t> sevenAgain;
        ASSERT_TRUE(zh::WriteDocumentBytes(*doc, sevenAgain));
        EXPECT_TRUE(sevenAgain == seven);

        // A stored fillet whose first support is gone: the object deleted
        // while nobody watched the document, so the stored reference still
        // names it, and the file saved. Reopened, the update answers an
        // internal error and loses nothing: the definition with its values,
        // its result and the other support stay as they were.
        {
            const CRhinoObject* first = FilletDocFindLive(doc, m_ids[0]);
            ASSERT_NE(first, nullptr);
            HevKrDocumentEventWatcher::Instance().Stop();
            const bool deleted = doc->DeleteObject(CRhinoObjRef(first));
            HevKrDocumentEventWatcher::Instance().Start();
            HevKrFeatureManager::Instance().SubscribeToWatcher();
            ASSERT_TRUE(deleted);
        }
        std::vector<std::uint8_t> missing;
        ASSERT_TRUE(zh::WriteDocumentBytes(*doc, missing));
        PlugInStreamTest::ResetStoredManagers();
        m_creator->made.clear();
        doc = zh::App::NewDocument();
        zh::DocumentFileReport missingReport;
        ASSERT_TRUE(zh::ReadDocumentBytes(*doc, missing.data(), missing.size(), missingReport));
        HevKrDocumentHooks::Unregister();
        definition = HevKrRefPtr<HevKrFeatureDefinition>(OnlyDefinition());
        ASSERT_TRUE(definition);
        ASSERT_TRUE(definition->GetResult() && definition->GetResult()->GetObject());
        EXPECT_EQ(FilletDocFindLive(doc, m_ids[0]), nullptr);
        const ON_UUID keptResult = definition->GetResult()->GetObject()->ModelObjectId();
        const std::size_t before = FilletDocLiveObjects(doc).size();
        const std::string values = PlugInStreamTest::DumpList(definition->GetParameterList());
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        definition->SetStatus(1);
        HevKrFeatureManager::Instance().UpdateFeature(definition.Get());
        EXPECT_TRUE(FilletDocPosted("InternalError")) << "messages:" << FilletDocMessages();
        EXPECT_NE(definition->GetStatus(), 0);
        EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 1);
        EXPECT_NE(FilletDocFindLive(doc, keptResult), nullptr);
        EXPECT_NE(FilletDocFindLive(doc, m_ids[1]), nullptr);
        EXPECT_EQ(FilletDocLiveObjects(doc).size(), before);
        EXPECT_EQ(PlugInStreamTest::DumpList(definition->GetParameterList()), values);
        definition.Reset();
        PlugInStreamTest::ResetStoredManagers();
    }
}

// Local undo and redo inside the command restore the whole list, every
// stored parameter of it, not only those a test names.
TEST_F(FilletFeatureDocumentTest, LocalUndoRestoresEveryParameterOfTheList) {
    AddPair(fillet_pairs::Planes(40.0));
    EXPECT_TRUE(Run("!_ZorFilletDocTest\n"));
    ASSERT_TRUE(m_command && m_operator);
    HevKrParList* list = m_operator->GetParameterList();
    m_command->dialog->Publish(HevKrUIUndoStepEvent(false, HevKrWString(u"Start")), 0);
    const std::string before = PlugInStreamTest::DumpList(list);
    EXPECT_TRUE(Run("set Radius=9\nset Radius2=12\nset ApproxTolerance=0.005\n"));
    list->SetInt(HevKrWString(u"Continuity"), 2);
    list->SetInt(HevKrWString(u"BoundaryMode"), 0);
    list->SetBool(HevKrWString(u"TrimOption2"), false);
    list->SetBool(HevKrWString(u"VariableFillet"), true);
    m_operator->FindToolArray()->AddElement(-1, -1, false);
    m_command->dialog->Publish(HevKrUIUndoStepEvent(false, HevKrWString(u"Settings")), 0);
    const std::string after = PlugInStreamTest::DumpList(list);
    ASSERT_NE(after, before);
    m_command->LocalUndo();
    EXPECT_EQ(PlugInStreamTest::DumpList(list), before);
    m_command->LocalRedo();
    EXPECT_EQ(PlugInStreamTest::DumpList(list), after);
    EXPECT_TRUE(Run("dialog Cancel\n"));
}


// A support object of several faces: the floor of the planes pair joined
// with a second floor face beyond it (y from 40 to 80) is one host object,
// given to the fillet whole or as its first face alone. The fillet trims the
// first face only; the object keeps its id and holds the trimmed face joined
// with the untouched one. Given the face alone, the run's trimmed support is
// that face, and the untouched face is joined back by the replacement.
TEST_F(FilletFeatureDocumentTest, ASupportOfTwoFacesGetsItsUntouchedFaceJoinedBack) {
    const fillet_pairs::Supports pair = fillet_pairs::Planes(40.0);
    const double o[3] = {0, 40, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    const HevKrRefPtr<KrxNurbsDiPar> beyond = fillet_test::MakePlane(o, du, dv, 0.0, 40.0, 0.0, 40.0);
    for (int given : {-1, 0}) {
        SCOPED_TRACE(given < 0 ? "the whole object" : "its first face");
        Doc()->ClearUndoRecords();
        for (const CRhinoObject* object : FilletDocLiveObjects(Doc())) {
            Doc()->DeleteObject(CRhinoObjRef(object));
        }
        m_supports = FilletDocSupports();
        m_supports.s[0] = pair.s1;
        m_supports.s[1] = pair.s2;
        m_supports.sign[0] = pair.sign1;
        m_supports.sign[1] = pair.sign2;
        ASSERT_TRUE(AddJoined({pair.s1, beyond}, 0));
        m_objects[1] = AddSurface(*pair.s2, u"Support2", ON_3dVector(0, 0, 0));
        ASSERT_NE(m_objects[1], nullptr);
        m_ids[1] = m_objects[1]->ModelObjectId();
        Doc()->ClearUndoRecords();
        // The floor's side up (+z) as the joined body's faces carry it.
        {
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            std::vector<int> senses;
            FilletDocBody(m_objects[0])->GetFaces(faces, &senses);
            ASSERT_EQ(faces.size(), 2u);
            ASSERT_EQ(senses.size(), 2u);
            HevKrRefPtr<KrxNurbsDiPar> surface;
            ASSERT_TRUE(faces[0]->GetSurface(surface, true));
            const double uv[2] = {0.5 * (surface->GetStartU() + surface->GetEndU()),
                                  0.5 * (surface->GetStartV() + surface->GetEndV())};
            Krx3DVector normal;
            surface->EvaluateNormal(uv, normal);
            m_orientSign[0] = senses[0] * normal[2] > 0.0 ? 1 : -1;
        }
        m_creationOption->SetInt(0);
        m_surface1Face = given;
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        const int steps = Doc()->UndoRecordCount();
        const CRhinoObject* original = m_objects[0];
        MakeFillet(5.0);
        ASSERT_TRUE(m_operator);
        EXPECT_EQ(m_operator->GetParameterList()->GetInt(HevKrWString(u"ResultTrimDone")), 3)
            << "messages:" << FilletDocMessages();
        EXPECT_EQ(Doc()->UndoRecordCount(), steps + 1);
        if (given >= 0) {
            auto* trimmed = dynamic_cast<HevKrTopBody*>(m_operator->GetTopFilletOperator()->support1Trimmed.Get());
            ASSERT_NE(trimmed, nullptr);
            EXPECT_EQ(trimmed->GetNumberOfFaces(), 1);
        }

        const CRhinoObject* floor = FilletDocFindLive(Doc(), m_ids[0]);
        ASSERT_NE(floor, nullptr);
        EXPECT_NE(floor, original);
        HevKrRefPtr<HevKrTopBody> body = FilletDocBody(floor);
        ASSERT_TRUE(body);
        EXPECT_TRUE(body->IsValid());
        EXPECT_EQ(body->GetNumberOfFaces(), 2);
        // The floor keeps its far part and loses the band along the wall;
        // the face beyond it is whole, corners and all.
        EXPECT_LT(body->ClosestPoint(Krx3DPoint(20, 20, 0), nullptr, nullptr, 0.0), 1e-6);
        EXPECT_GT(body->ClosestPoint(Krx3DPoint(20, 2.5, 0), nullptr, nullptr, 0.0), 1.0);
        for (const Krx3DPoint& corner : {Krx3DPoint(0, 80, 0), Krx3DPoint(40, 80, 0), Krx3DPoint(20, 60, 0)}) {
            EXPECT_LT(body->ClosestPoint(corner, nullptr, nullptr, 0.0), 1e-6);
        }
        // Joined, not laid side by side: the two four-sided faces share
        // their edge at y = 40, seven edges in all.
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        body->GetEdges(edges);
        EXPECT_EQ(edges.size(), 7u);

        // The fillet is an object of its own and measures 5.
        const CRhinoObject* fillet = nullptr;
        for (const CRhinoObject* object : FilletDocLiveObjects(Doc())) {
            if (object->ModelObjectId() != m_ids[0] && object->ModelObjectId() != m_ids[1]) fillet = object;
        }
        ASSERT_NE(fillet, nullptr);
        HevKrRefPtr<HevKrTopBody> filletBody = FilletDocBody(fillet);
        ASSERT_TRUE(filletBody);
        ExpectTheRadius(MeasureBody(*filletBody, 5.0), 5.0, "the fillet");

        // One undo gives the object back with both faces whole.
        EXPECT_TRUE(Run("!_Undo\n"));
        EXPECT_EQ(FilletDocFindLive(Doc(), m_ids[0]), original);
        EXPECT_EQ(FilletDocBody(original)->GetNumberOfFaces(), 2);
        EXPECT_LT(FilletDocBody(original)->ClosestPoint(Krx3DPoint(20, 2.5, 0), nullptr, nullptr, 0.0), 1e-6);
        m_operator.Reset();
        m_command.Reset();
    }
    m_surface1Face = -1;
    m_orientSign[0] = 0;
}

// The edge fillet ("HevKrXEdgeFillet", "FilletCmdType" 1): the two planes at
// 90 degrees joined into one body are one host object; the pick on the
// floor next to their common edge designates it. The fillet is measured
// against the planes as above. Made plainly, the body's object keeps both
// trimmed planes and the fillet gets its own; made as a feature, the result
// holds the fillet joined with both trimmed planes.
TEST_F(FilletFeatureDocumentTest, AnEdgeFilletOnOneBodyBuildsFromThePickedEdge) {
    const fillet_pairs::Supports pair = fillet_pairs::Planes(40.0);
    m_supports = FilletDocSupports();
    m_supports.s[0] = pair.s1;
    m_supports.s[1] = pair.s2;
    m_supports.sign[0] = pair.sign1;
    m_supports.sign[1] = pair.sign2;
    // The planes joined into one body, saved as one host object of the
    // current document.
    auto addJoinedPlanes = [&]() { return AddJoined({pair.s1, pair.s2}, 0); };
    ASSERT_TRUE(addJoinedPlanes());
    HevKrRefPtr<HevKrTopBody> input = FilletDocBody(m_objects[0]);
    ASSERT_TRUE(input);
    // The join turned the faces so that both normals point into the corner
    // (y > 0, z > 0), the side the fillet is to keep.
    std::vector<HevKrRefPtr<HevKrTopFace>> inputFaces;
    std::vector<int> senses;
    input->GetFaces(inputFaces, &senses);
    ASSERT_EQ(inputFaces.size(), 2u);
    ASSERT_EQ(senses.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        HevKrRefPtr<KrxNurbsDiPar> surface;
        ASSERT_TRUE(inputFaces[k]->GetSurface(surface, true));
        const double uv[2] = {0.5 * (surface->GetStartU() + surface->GetEndU()),
                              0.5 * (surface->GetStartV() + surface->GetEndV())};
        Krx3DVector normal;
        surface->EvaluateNormal(uv, normal);
        EXPECT_GT(senses[k] * (normal[1] + normal[2]), 0.5) << "face " << k;
    }

    m_edgeFillet = true;
    m_edgePick[0] = 20.0;
    m_edgePick[1] = 1.0;
    m_edgePick[2] = 0.0;
    m_creationOption->SetInt(0);
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    const int steps = Doc()->UndoRecordCount();
    const CRhinoObject* original = m_objects[0];
    MakeFillet(5.0);
    ASSERT_TRUE(m_operator);
    HevKrParList* list = m_operator->GetParameterList();
    EXPECT_EQ(list->GetInt(HevKrWString(u"FilletCmdType")), 1);
    EXPECT_EQ(m_operator->GetFeatureType(), HevKrWString(u"HevKrXEdgeFillet"));
    EXPECT_EQ(list->GetInt(HevKrWString(u"ResultTrimDone")), 3) << "messages:" << FilletDocMessages();
    EXPECT_FALSE(FilletDocPosted("EdgeFilletNotPossible"));
    EXPECT_FALSE(FilletDocPosted("InternalError"));
    EXPECT_EQ(Doc()->UndoRecordCount(), steps + 1);

    // Two objects: the body, replaced under its id by both planes trimmed
    // back from the edge, and the fillet alone.
    std::vector<const CRhinoObject*> live = FilletDocLiveObjects(Doc());
    ASSERT_EQ(live.size(), 2u);
    const CRhinoObject* trimmed = FilletDocFindLive(Doc(), m_ids[0]);
    ASSERT_NE(trimmed, nullptr);
    EXPECT_NE(trimmed, original);
    const CRhinoObject* fillet = live[0] == trimmed ? live[1] : live[0];
    HevKrRefPtr<HevKrTopBody> trimmedBody = FilletDocBody(trimmed);
    ASSERT_TRUE(trimmedBody);
    EXPECT_TRUE(trimmedBody->IsValid());
    std::vector<HevKrRefPtr<HevKrTopFace>> trimmedFaces;
    trimmedBody->GetFaces(trimmedFaces);
    ASSERT_EQ(trimmedFaces.size(), 2u);
    bool onPlane[2] = {false, false};
    for (const auto& piece : trimmedFaces) {
        Krx3DPoint middle;
        piece->GetMidPoint(middle, true);
        for (int k = 0; k < 2; ++k) {
            onPlane[k] = onPlane[k] || m_supports.Nearest(k, middle, nullptr, nullptr) < 1e-6;
        }
    }
    EXPECT_TRUE(onPlane[0] && onPlane[1]) << "a plane is missing from the body";
    Krx3DPoint edgeMiddle(20.0, 0.0, 0.0);
    EXPECT_NEAR(trimmedBody->ClosestPoint(edgeMiddle, nullptr, nullptr, 0.0), 5.0, 0.05);
    HevKrRefPtr<HevKrTopBody> filletBody = FilletDocBody(fillet);
    ASSERT_TRUE(filletBody);
    EXPECT_TRUE(filletBody->IsValid());
    int filletFaces = 0;
    ExpectTheRadius(MeasureBody(*filletBody, 5.0, &filletFaces), 5.0, "the edge fillet");
    EXPECT_GE(filletFaces, 1);
    EXPECT_EQ(filletFaces, filletBody->GetNumberOfFaces());

    // Undo brings the whole body back, redo the fillet and the trimmed body.
    EXPECT_TRUE(Run("!_Undo\n"));
    live = FilletDocLiveObjects(Doc());
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0], original);
    EXPECT_TRUE(original->IsVisible());
    EXPECT_EQ(FilletDocBody(original)->GetNumberOfFaces(), 2);
    EXPECT_TRUE(Run("!_Redo\n"));
    live = FilletDocLiveObjects(Doc());
    ASSERT_EQ(live.size(), 2u);
    ASSERT_NE(FilletDocFindLive(Doc(), m_ids[0]), nullptr);
    EXPECT_EQ(FilletDocBody(FilletDocFindLive(Doc(), m_ids[0]))->GetNumberOfFaces(), 2);
    m_operator.Reset();
    m_command.Reset();

    // As a parametric feature: one definition of the edge fillet type whose
    // result holds the fillet joined with both trimmed planes; undo takes
    // it away in one step.
    PlugInStreamTest::ResetStoredManagers();
    CRhinoDoc* doc = zh::App::NewDocument();
    ASSERT_NE(doc, nullptr);
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    m_creationOption->SetInt(2);
    m_creator->made.clear();
    ASSERT_TRUE(addJoinedPlanes());
    const CRhinoObject* input2 = m_objects[0];
    const int steps2 = doc->UndoRecordCount();
    MakeFillet(5.0);
    ASSERT_TRUE(m_operator);
    EXPECT_EQ(doc->UndoRecordCount(), steps2 + 1);
    EXPECT_EQ(m_operator->GetParameterList()->GetInt(HevKrWString(u"ResultTrimDone")), 3)
        << "messages:" << FilletDocMessages();
    EXPECT_FALSE(m_operator->GetParameterList()->GetBool(HevKrWString(u"ModifyReferences")));
    HevKrRefPtr<HevKrFeatureDefinition> definition(OnlyDefinition());
    ASSERT_TRUE(definition);
    EXPECT_TRUE(definition->GetTypeName() == HevKrWString(u"HevKrXEdgeFillet"));
    ASSERT_TRUE(definition->GetResult() && definition->GetResult()->GetObject());
    HevKrRefPtr<HevKrTopBody> featureBody = FilletDocBody(definition->GetResult()->GetObject());
    ASSERT_TRUE(featureBody);
    EXPECT_TRUE(featureBody->IsValid());
    int featureFilletFaces = 0;
    ExpectTheRadius(MeasureBody(*featureBody, 5.0, &featureFilletFaces), 5.0, "the edge fillet feature");
    EXPECT_GE(featureFilletFaces, 1);
    EXPECT_EQ(featureBody->GetNumberOfFaces(), featureFilletFaces + 2);
    EXPECT_TRUE(Run("!_Undo\n"));
    EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 0);
    std::vector<const CRhinoObject*> after = FilletDocLiveObjects(doc);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0], input2);
    EXPECT_TRUE(input2->IsVisible());
    m_operator.Reset();
    m_command.Reset();
}

}  // namespace

namespace {

// What a support object is to the designer: its object, its id, its
// visibility and where its geometry lies.
struct FilletDocObjectState {
    const CRhinoObject* object;
    ON_UUID id;
    bool visible;
    ON_BoundingBox box;
    int faces;
};

std::vector<FilletDocObjectState> FilletDocStates(const CRhinoDoc* doc) {
    std::vector<FilletDocObjectState> states;
    for (const CRhinoObject* object : FilletDocLiveObjects(doc)) {
        const ON_Brep* brep = ON_Brep::Cast(object->Geometry());
        states.push_back({object, object->ModelObjectId(), object->IsVisible(),
                          object->Geometry() != nullptr ? object->Geometry()->BoundingBox() : ON_BoundingBox(),
                          brep != nullptr ? brep->m_F.Count() : -1});
    }
    return states;
}

// A fillet command whose preview built the fillet at a radius that fits,
// then ended by OK at a radius no pair can take (its build refused) or by
// Cancel: the document holds the supports it held before, the same objects
// with the same geometry, visible, no fillet, no feature, and the undo
// history is the one before the command. Plain results (which trim their
// supports in place on OK) and parametric features alike.
TEST_F(FilletFeatureDocumentTest, ARefusedOkOrACancelAfterAPreviewLeavesTheModelAsItWas) {
    struct Ending {
        const char* name;
        const char* macro;
    };
    const Ending endings[] = {
        {"refused OK", "set Radius=1000\nset Radius2=1000\ndialog OK\n"},
        {"cancel", "dialog Cancel\n"},
    };
    for (const FilletDocPair& pair : FilletDocPairs()) {
        for (const int creation : {0, 2}) {
            for (const Ending& ending : endings) {
                SCOPED_TRACE(std::string(pair.name) + ", creation " + std::to_string(creation) + ", " + ending.name);
                for (const CRhinoObject* object : FilletDocLiveObjects(Doc())) {
                    Doc()->DeleteObject(CRhinoObjRef(object));
                }
                HevKrFeatureManager::Instance().RemoveAllFeatures(false);
                Doc()->ClearUndoRecords();
                HevKrErrorMsgHandler::Instance()->ClearMessages();
                m_creationOption->SetInt(creation);
                m_boundaryMode = pair.boundaryMode;
                AddPair(pair.make());
                const std::vector<FilletDocObjectState> before = FilletDocStates(Doc());
                ASSERT_EQ(before.size(), 2u);
                const int steps = Doc()->UndoRecordCount();
                Run("!_ZorFilletDocTest\nset Radius=5\nset Radius2=5\ndialog Preview\n");
                ASSERT_TRUE(m_command);
                ASSERT_GT(FilletDocLiveObjects(Doc()).size(), before.size()) << "the preview built no fillet";
                Run(ending.macro);
                zh::App::RunIdle();
                EXPECT_FALSE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"FilletDoc")));
                const std::vector<FilletDocObjectState> after = FilletDocStates(Doc());
                ASSERT_EQ(after.size(), before.size()) << "messages:" << FilletDocMessages();
                for (std::size_t i = 0; i < before.size(); ++i) {
                    EXPECT_EQ(after[i].object, before[i].object) << i;
                    EXPECT_TRUE(after[i].id == before[i].id) << i;
                    EXPECT_TRUE(after[i].visible) << i;
                    EXPECT_EQ(after[i].faces, before[i].faces) << i;
                    EXPECT_EQ(after[i].box.m_min.DistanceTo(before[i].box.m_min), 0.0) << i;
                    EXPECT_EQ(after[i].box.m_max.DistanceTo(before[i].box.m_max), 0.0) << i;
                }
                EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 0);
                EXPECT_FALSE(Doc()->UndoRecordingIsActive());
                EXPECT_EQ(Doc()->UndoRecordCount(), steps);
                m_operator.Reset();
                m_command.Reset();
            }
        }
    }
}

}  // namespace
