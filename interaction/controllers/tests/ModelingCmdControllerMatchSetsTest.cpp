// The match sets of the control-point modelling controller in matching
// mode, headless: a first set from the dialog's defaults, further sets
// copying the previous one but for their edge matching, the names and their
// numbering, deleting and the current set after it, the defaults applied to
// the current set, and the sets found between datums that touch (flat
// patches a known distance apart, a patch touching only along part of the
// other's boundary, faces of one object, poly curve segments).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "features/surface/RynModelingCmdOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynUIModelingCmdCtrl.h"
#include "interaction/controllers/tests/ControllerTestSupport.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrMessageFile.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "topology/HevKrONConversions.h"

namespace {

std::string MatchSetsNarrow(const HevKrWString& text) {
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i) {
        out.push_back(static_cast<char>(text.GetData()[i]));
    }
    return out;
}

HevKrWString MatchSetsText(const char16_t* text) { return HevKrWString(text); }

// A flat bilinear patch over [x0, x1] x [y0, y1] at height z.
HevKrRefPtr<KrxNurbsDiPar> MatchSetsPatch(double x0, double x1, double y0, double y1, double z = 0.0) {
    std::vector<double> values;
    for (double x : {x0, x1}) {
        for (double y : {y0, y1}) {
            values.push_back(x);
            values.push_back(y);
            values.push_back(z);
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(values, KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001),
                                       3, false);
}

class ModelingCmdControllerMatchSetsTest : public StandInDocumentTest {
protected:
    // Also run again within a test for a fresh document: what holds objects
    // of the old one goes first.
    void SetUp() override {
        m_control.Reset();
        m_op.Reset();
        m_list.Reset();
        StandInDocumentTest::SetUp();
        // The set names come from the English messages.
        if (!m_nlsBefore) {
            m_nlsBefore = GetNlsFolder();
        }
        SetNlsFolder(controller_test::EnglishMessages());
        ASSERT_NO_FATAL_FAILURE(controller_test::MakeModelingOperator(m_op, m_list));
        m_control = HevKrMakeRef<RynUIModelingCmdCtrl>(m_list.Get(), RynUIModelingCmdCtrl::kMatchingMode);
        ASSERT_NE(m_control->GetMatchArray(), nullptr);
    }
    void TearDown() override {
        m_control.Reset();
        if (m_nlsBefore) {
            SetNlsFolder(*m_nlsBefore);
        }
    }
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    HevKrParArray* Array() const { return m_control->GetMatchArray(); }
    int Count() const { return Array()->GetCount(); }
    HevKrRefPtr<HevKrParList> Set(int index) const {
        HevKrRefPtr<HevKrParList> element;
        Array()->GetElement(index, element);
        return element;
    }
    int Explicit() const { return Group()->GetInt(MatchSetsText(u"ExplicitMatching")); }
    std::vector<std::string> NameList() const {
        std::vector<std::string> names;
        HevKrRefPtr<HevKrParValue> list;
        Group()->FindValue(MatchSetsText(u"MatchNameList"), list);
        if (list) {
            for (const HevKrWString& name : list->GetWStrings()) {
                names.push_back(MatchSetsNarrow(name));
            }
        }
        return names;
    }
    std::string SetName(int index) const { return MatchSetsNarrow(Set(index)->GetWString(MatchSetsText(u"MatchExternalName"))); }

    CRhinoObject* AddFaces(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces) {
        ON_Brep brep;
        for (const auto& surface : surfaces) {
            GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(surface.Get());
            if (host.object == nullptr) {
                return nullptr;
            }
            brep.NewFace(*host.object);
        }
        return Doc()->AddBrepObject(brep);
    }
    CRhinoObject* AddPoly(const std::vector<ON_3dPoint>& points) {
        ON_PolyCurve poly;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            poly.Append(new ON_LineCurve(points[i], points[i + 1]));
        }
        return Doc()->AddCurveObject(poly);
    }
    // The object as a whole into the datum input.
    void AddDatum(const CRhinoObject* object) {
        ASSERT_NE(object, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        m_control->GetDatumInput()->AddBRepAccess(item.Get());
    }
    // The serial number of the object a set's input names.
    int SetObject(int index, const char16_t* member) const {
        auto* input = dynamic_cast<HevKrFeatureInput*>(Set(index)->FindParameter(MatchSetsText(member)).Get());
        if (input == nullptr || input->GetBRepAccessCount() == 0) {
            return -1;
        }
        const HevKrRefPtr<HevKrBRepAccess> item = input->GetBRepAccess(0);
        return item->GetFeatureInfo() != nullptr ? item->GetFeatureInfo()->GetRuntimeSerialNumber() : -1;
    }
    static int Serial(const CRhinoObject* object) {
        return HevKrFeatureInfo::FromObject(object)->GetRuntimeSerialNumber();
    }
    // Sets whose inputs are filled.
    int FilledSets() const {
        int filled = 0;
        for (int i = 0; i < Count(); ++i) {
            if (SetObject(i, u"MatchSurfaceOnInput") >= 0 && SetObject(i, u"MatchReferenceOnInput") >= 0) {
                ++filled;
            }
        }
        return filled;
    }

    HevKrRefPtr<RynModelingCmdOperator> m_op;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<RynUIModelingCmdCtrl> m_control;
    std::optional<std::filesystem::path> m_nlsBefore;
};

// The defaults differ from what a set's template holds, so a taken default
// shows.
void MatchSetsSetDefaults(HevKrParUI* group) {
    group->SetInt(MatchSetsText(u"MatchContinuitySet"), 3);
    group->SetBool(MatchSetsText(u"MatchEdgesSet"), true);
    group->SetBool(MatchSetsText(u"MatchExactOptionSet"), true);
    group->SetBool(MatchSetsText(u"MatchExactAlignmentSet"), true);
    group->SetInt(MatchSetsText(u"MatchExactLengthSet"), 4);
    group->SetBool(MatchSetsText(u"MatchBlendOptionSet"), true);
    group->SetInt(MatchSetsText(u"MatchBlendOptionFixSet"), 0);
    group->SetBool(MatchSetsText(u"MatchInsideSet"), true);
}

TEST_F(ModelingCmdControllerMatchSetsTest, FirstSetTakesTheDefaults) {
    MatchSetsSetDefaults(Group());
    // The dialog's current plane matching and partial matching.
    Group()->SetBool(MatchSetsText(u"MatchPlaneMatching"), true);
    Group()->SetBool(MatchSetsText(u"MatchPartly"), true);
    m_control->NewMatchSet(-1);
    ASSERT_EQ(Count(), 1);
    const HevKrRefPtr<HevKrParList> set = Set(0);
    EXPECT_EQ(set->GetInt(MatchSetsText(u"MatchContinuity")), 3);
    EXPECT_TRUE(set->GetBool(MatchSetsText(u"MatchEdges")));
    EXPECT_TRUE(set->GetBool(MatchSetsText(u"MatchExact")));
    EXPECT_TRUE(set->GetBool(MatchSetsText(u"MatchExactAlignment")));
    EXPECT_EQ(set->GetInt(MatchSetsText(u"MatchExactLength")), 4);
    EXPECT_TRUE(set->GetBool(MatchSetsText(u"MatchBlendOption")));
    EXPECT_EQ(set->GetInt(MatchSetsText(u"MatchBlendOptionFix")), 0);
    EXPECT_TRUE(set->GetBool(MatchSetsText(u"MatchInside")));
    EXPECT_TRUE(set->GetBool(MatchSetsText(u"MatchPlaneMatching")));
    EXPECT_TRUE(set->GetBool(MatchSetsText(u"MatchPartly")));
    EXPECT_EQ(set->GetInt(MatchSetsText(u"MatchDefinitionState")), 3);
    EXPECT_EQ(SetName(0), "Matching 1");
    EXPECT_EQ(NameList(), std::vector<std::string>{"Matching 1"});
    EXPECT_EQ(Explicit(), 0);
    EXPECT_EQ(m_control->GetCurrentMatchSet(), 0);
    EXPECT_EQ(Array()->GetCurrentIndex(), 0);
    // The group shows the new set.
    EXPECT_EQ(Group()->GetInt(MatchSetsText(u"MatchContinuity")), 3);
    EXPECT_EQ(Group()->GetInt(MatchSetsText(u"MatchExactLength")), 4);
    // A given continuity wins over the default.
    m_control->DeleteMatchSet(0);
    m_control->NewMatchSet(1);
    EXPECT_EQ(Set(0)->GetInt(MatchSetsText(u"MatchContinuity")), 1);
}

TEST_F(ModelingCmdControllerMatchSetsTest, SecondSetCopiesTheFirstButKeepsItsOwnEdgeMatching) {
    MatchSetsSetDefaults(Group());
    m_control->NewMatchSet(-1);
    // The first set's options changed after it was made.
    const HevKrRefPtr<HevKrParList> first = Set(0);
    first->SetInt(MatchSetsText(u"MatchContinuity"), 1);
    first->SetBool(MatchSetsText(u"MatchPlaneMatching"), true);
    first->SetBool(MatchSetsText(u"MatchPartly"), true);
    first->SetBool(MatchSetsText(u"MatchInside"), false);
    // Defaults that a second set must not take.
    Group()->SetInt(MatchSetsText(u"MatchContinuitySet"), 0);
    Group()->SetBool(MatchSetsText(u"MatchInsideSet"), true);
    m_control->NewMatchSet(-1);
    ASSERT_EQ(Count(), 2);
    const HevKrRefPtr<HevKrParList> second = Set(1);
    for (const char16_t* name : {u"MatchContinuity", u"MatchExactLength", u"MatchBlendOptionFix"}) {
        EXPECT_EQ(second->GetInt(MatchSetsText(name)), first->GetInt(MatchSetsText(name)))
            << MatchSetsNarrow(MatchSetsText(name));
    }
    for (const char16_t* name : {u"MatchExact", u"MatchExactAlignment", u"MatchBlendOption", u"MatchPlaneMatching",
                                 u"MatchInside", u"MatchPartly"}) {
        EXPECT_EQ(second->GetBool(MatchSetsText(name)), first->GetBool(MatchSetsText(name)))
            << MatchSetsNarrow(MatchSetsText(name));
    }
    EXPECT_EQ(second->GetInt(MatchSetsText(u"MatchContinuity")), 1);
    EXPECT_FALSE(second->GetBool(MatchSetsText(u"MatchInside")));
    // The first set matches edge by edge (its default); the second keeps
    // what a new set holds.
    HevKrRefPtr<HevKrParBase> prototype;
    Array()->GetPrototype(prototype);
    const bool templateEdges = dynamic_cast<HevKrParList*>(prototype.Get())->GetBool(MatchSetsText(u"MatchEdges"));
    EXPECT_TRUE(first->GetBool(MatchSetsText(u"MatchEdges")));
    EXPECT_EQ(second->GetBool(MatchSetsText(u"MatchEdges")), templateEdges);
    EXPECT_FALSE(templateEdges);
    EXPECT_EQ(SetName(1), "Matching 2");
    EXPECT_EQ(NameList(), (std::vector<std::string>{"Matching 1", "Matching 2"}));
    EXPECT_EQ(Explicit(), 1);
    EXPECT_EQ(m_control->GetCurrentMatchSet(), 1);
}

TEST_F(ModelingCmdControllerMatchSetsTest, DeletingTheOnlySetRestartsTheNumbering) {
    m_control->NewMatchSet(-1);
    m_control->NewMatchSet(-1);
    m_control->DeleteMatchSet(0);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(SetName(0), "Matching 2");
    // The numbers grow while sets remain.
    m_control->NewMatchSet(-1);
    EXPECT_EQ(SetName(1), "Matching 3");
    m_control->DeleteMatchSet(1);
    m_control->DeleteMatchSet(0);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(m_control->GetMatchNameCounter(), 0);
    EXPECT_TRUE(NameList().empty());
    m_control->NewMatchSet(-1);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(SetName(0), "Matching 1");
}

// An index that names no set removes nothing, also when only one set is
// left (the index must not take the user's last matching).
TEST_F(ModelingCmdControllerMatchSetsTest, AnIndexOutOfRangeDeletesNothing) {
    m_control->NewMatchSet(-1);
    for (int index : {1, 5, -1}) {
        m_control->DeleteMatchSet(index);
        ASSERT_EQ(Count(), 1) << index;
        EXPECT_EQ(SetName(0), "Matching 1") << index;
        EXPECT_EQ(m_control->GetMatchNameCounter(), 1) << index;
    }
    m_control->NewMatchSet(-1);
    m_control->NewMatchSet(-1);
    m_control->DeleteMatchSet(3);
    EXPECT_EQ(Count(), 3);
    EXPECT_EQ(NameList(), (std::vector<std::string>{"Matching 1", "Matching 2", "Matching 3"}));
}

// Deleting the current last set makes the one before it current; deleting
// a set before the current one keeps the index, so the set that followed
// the former current one becomes current.
TEST_F(ModelingCmdControllerMatchSetsTest, CurrentSetAfterDeletions) {
    const struct {
        int explicitIndex;
        int deleted;
        int expectedIndex;
        const char* expectedName;
    } cases[] = {{3, 3, 2, "Matching 3"}, {2, 1, 2, "Matching 4"}, {0, 2, 0, "Matching 1"}, {1, 0, 1, "Matching 3"}};
    for (const auto& c : cases) {
        SetUp();
        for (int i = 0; i < 4; ++i) {
            m_control->NewMatchSet(-1);
        }
        ASSERT_EQ(Count(), 4);
        Group()->SetInt(MatchSetsText(u"ExplicitMatching"), c.explicitIndex);
        m_control->SyncCurrentMatchSet();
        ASSERT_EQ(m_control->GetCurrentMatchSet(), c.explicitIndex);
        m_control->DeleteMatchSet(c.deleted);
        ASSERT_EQ(Count(), 3) << c.deleted;
        EXPECT_EQ(Explicit(), c.expectedIndex) << c.deleted;
        EXPECT_EQ(m_control->GetCurrentMatchSet(), c.expectedIndex) << c.deleted;
        EXPECT_EQ(Array()->GetCurrentIndex(), c.expectedIndex) << c.deleted;
        EXPECT_EQ(SetName(c.expectedIndex), c.expectedName) << c.deleted;
        // Only the current set has its tools selected.
        for (int i = 0; i < Count(); ++i) {
            EXPECT_EQ(Set(i)->GetBool(MatchSetsText(u"MatchingToolSel")), i == c.expectedIndex) << i;
        }
        // The dialog shows the current set.
        EXPECT_EQ(MatchSetsNarrow(Group()->GetWString(MatchSetsText(u"MatchExternalName"))), c.expectedName);
    }
}

TEST_F(ModelingCmdControllerMatchSetsTest, AnExplicitIndexOutOfRangeFallsBackToTheFirstSet) {
    m_control->NewMatchSet(-1);
    m_control->NewMatchSet(-1);
    for (int wanted : {7, -3}) {
        Group()->SetInt(MatchSetsText(u"ExplicitMatching"), wanted);
        Array()->SetCurrentIndex(5);
        m_control->SyncCurrentMatchSet();
        EXPECT_EQ(Explicit(), 0) << wanted;
        EXPECT_EQ(m_control->GetCurrentMatchSet(), 0) << wanted;
    }
}

TEST_F(ModelingCmdControllerMatchSetsTest, ApplyMatchDefaultsCopiesEveryDefaultIntoTheCurrentSet) {
    m_control->NewMatchSet(-1);
    m_control->NewMatchSet(-1);
    ASSERT_EQ(m_control->GetCurrentMatchSet(), 1);
    MatchSetsSetDefaults(Group());
    m_control->ApplyMatchDefaults();
    const struct {
        const char16_t* member;
        int value;
    } expected[] = {{u"MatchContinuity", 3},     {u"MatchEdges", 1},     {u"MatchExact", 1},
                    {u"MatchExactAlignment", 1}, {u"MatchExactLength", 4}, {u"MatchBlendOption", 1},
                    {u"MatchBlendOptionFix", 0}, {u"MatchInside", 1}};
    const HevKrRefPtr<HevKrParList> current = Set(1);
    const HevKrRefPtr<HevKrParList> other = Set(0);
    for (const auto& e : expected) {
        const HevKrWString name = MatchSetsText(e.member);
        HevKrRefPtr<HevKrParValue> value;
        current->FindValue(name, value);
        ASSERT_TRUE(value) << MatchSetsNarrow(name);
        if (value->GetKind() == 0) {
            EXPECT_EQ(current->GetBool(name), e.value != 0) << MatchSetsNarrow(name);
            EXPECT_EQ(Group()->GetBool(name), e.value != 0) << MatchSetsNarrow(name);
        } else {
            EXPECT_EQ(current->GetInt(name), e.value) << MatchSetsNarrow(name);
            EXPECT_EQ(Group()->GetInt(name), e.value) << MatchSetsNarrow(name);
        }
    }
    // The other set keeps the template's values.
    EXPECT_EQ(other->GetInt(MatchSetsText(u"MatchContinuity")), 2);
    EXPECT_FALSE(other->GetBool(MatchSetsText(u"MatchEdges")));
    EXPECT_EQ(other->GetInt(MatchSetsText(u"MatchExactLength")), 1);
}

// Two patches side by side, their facing boundaries a given distance
// apart along their whole length: matched at 0.5, not at 1.5.
TEST_F(ModelingCmdControllerMatchSetsTest, ImplicitMatchingByTheDistanceOfTheBoundaries) {
    const struct {
        double gap;
        int sets;
    } cases[] = {{0.5, 1}, {0.0, 1}, {0.99, 1}, {1.5, 0}, {3.0, 0}};
    for (const auto& c : cases) {
        SetUp();
        CRhinoObject* a = AddFaces({MatchSetsPatch(0.0, 10.0, 0.0, 10.0)});
        CRhinoObject* b = AddFaces({MatchSetsPatch(10.0 + c.gap, 20.0 + c.gap, 0.0, 10.0)});
        AddDatum(a);
        AddDatum(b);
        m_control->FindImplicitMatchings();
        ASSERT_EQ(Count(), c.sets) << c.gap;
        if (c.sets == 1) {
            EXPECT_EQ(SetObject(0, u"MatchSurfaceOnInput"), Serial(a)) << c.gap;
            EXPECT_EQ(SetObject(0, u"MatchReferenceOnInput"), Serial(b)) << c.gap;
            EXPECT_EQ(Set(0)->GetInt(MatchSetsText(u"MatchContinuity")), 2) << c.gap;
            EXPECT_EQ(Set(0)->GetInt(MatchSetsText(u"MatchDefinitionState")), 3) << c.gap;
            // Found again: already matched.
            m_control->FindImplicitMatchings();
            EXPECT_EQ(Count(), 1) << c.gap;
        }
    }
}

// The shorter boundary lies along the longer one but not the other way
// round: the patch with the shorter boundary is the one to change.
TEST_F(ModelingCmdControllerMatchSetsTest, PairFoundOnlyTheOtherWayRoundIsMatchedTheOtherWayRound) {
    CRhinoObject* a = AddFaces({MatchSetsPatch(0.0, 10.0, 0.0, 10.0)});
    CRhinoObject* b = AddFaces({MatchSetsPatch(10.5, 20.0, 3.0, 6.0)});
    AddDatum(a);
    AddDatum(b);
    m_control->FindImplicitMatchings();
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(SetObject(0, u"MatchSurfaceOnInput"), Serial(b));
    EXPECT_EQ(SetObject(0, u"MatchReferenceOnInput"), Serial(a));
}

TEST_F(ModelingCmdControllerMatchSetsTest, AReversedPairIsNotMatchedTwice) {
    CRhinoObject* a = AddFaces({MatchSetsPatch(0.0, 10.0, 0.0, 10.0)});
    CRhinoObject* b = AddFaces({MatchSetsPatch(10.5, 20.5, 0.0, 10.0)});
    // A set that matches b to a already.
    std::vector<HevKrRefPtr<HevKrBRepAccess>> itemsA;
    std::vector<HevKrRefPtr<HevKrBRepAccess>> itemsB;
    HevKrFeatureInfo::FromObject(a)->GetSubAccesses(itemsA);
    HevKrFeatureInfo::FromObject(b)->GetSubAccesses(itemsB);
    ASSERT_EQ(itemsA.size(), 1u);
    ASSERT_EQ(itemsB.size(), 1u);
    m_control->GetMatchSurfaceInput()->AddBRepAccess(itemsB[0].Get());
    m_control->GetMatchReferenceInput()->AddBRepAccess(itemsA[0].Get());
    m_control->NewMatchSet(2);
    m_control->StoreCurrentMatchInputs();
    ASSERT_EQ(SetObject(0, u"MatchSurfaceOnInput"), Serial(b));
    AddDatum(a);
    AddDatum(b);
    m_control->FindImplicitMatchings();
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(SetObject(0, u"MatchSurfaceOnInput"), Serial(b));
    EXPECT_EQ(SetObject(0, u"MatchReferenceOnInput"), Serial(a));
}

// An object's faces take part one by one: two faces of one polysurface
// that touch are matched, two that are far apart are not.
TEST_F(ModelingCmdControllerMatchSetsTest, FacesOfOneObjectArePairedOneByOne) {
    const struct {
        double secondStart;
        int sets;
    } cases[] = {{10.2, 1}, {30.0, 0}};
    for (const auto& c : cases) {
        SetUp();
        CRhinoObject* both = AddFaces({MatchSetsPatch(0.0, 10.0, 0.0, 10.0),
                                       MatchSetsPatch(c.secondStart, c.secondStart + 10.0, 0.0, 10.0)});
        AddDatum(both);
        m_control->FindImplicitMatchings();
        EXPECT_EQ(Count(), c.sets) << c.secondStart;
        EXPECT_EQ(FilledSets(), c.sets) << c.secondStart;
    }
}

// A poly curve gives one item per segment: consecutive segments touch at
// their ends, the first and the last do not. Single curves take no part.
TEST_F(ModelingCmdControllerMatchSetsTest, PolyCurveSegmentsArePairedAndSingleCurvesAreNot) {
    AddDatum(AddPoly({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {20, 10, 0}}));
    m_control->FindImplicitMatchings();
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(FilledSets(), 2);

    SetUp();
    // Two single lines meeting at an end.
    AddDatum(Doc()->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0))));
    AddDatum(Doc()->AddCurveObject(ON_LineCurve(ON_3dPoint(10, 0, 0), ON_3dPoint(10, 10, 0))));
    m_control->FindImplicitMatchings();
    EXPECT_EQ(Count(), 0);
}

TEST_F(ModelingCmdControllerMatchSetsTest, FewerThanTwoDatumsMakeNoSet) {
    m_control->FindImplicitMatchings();
    EXPECT_EQ(Count(), 0);
    AddDatum(AddFaces({MatchSetsPatch(0.0, 10.0, 0.0, 10.0)}));
    m_control->FindImplicitMatchings();
    EXPECT_EQ(Count(), 0);
}

TEST_F(ModelingCmdControllerMatchSetsTest, ClearingASetEmptiesItsInputsAndTheDialogs) {
    CRhinoObject* a = AddFaces({MatchSetsPatch(0.0, 10.0, 0.0, 10.0)});
    CRhinoObject* b = AddFaces({MatchSetsPatch(10.5, 20.5, 0.0, 10.0)});
    AddDatum(a);
    AddDatum(b);
    m_control->FindImplicitMatchings();
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(m_control->GetMatchSurfaceInput()->GetBRepAccessCount(), 1);
    m_control->ClearMatchSetInputs(0);
    EXPECT_EQ(SetObject(0, u"MatchSurfaceOnInput"), -1);
    EXPECT_EQ(SetObject(0, u"MatchReferenceOnInput"), -1);
    EXPECT_EQ(m_control->GetMatchSurfaceInput()->GetBRepAccessCount(), 0);
    EXPECT_EQ(m_control->GetMatchReferenceInput()->GetBRepAccessCount(), 0);
    EXPECT_EQ(Set(0)->GetInt(MatchSetsText(u"MatchDefinitionState")), 0);
    // A cleared set drops out of the names shown.
    m_control->UpdateMatchNameList();
    EXPECT_TRUE(NameList().empty());
    // An index without a set changes nothing.
    m_control->ClearMatchSetInputs(4);
    EXPECT_EQ(Count(), 1);
}

TEST_F(ModelingCmdControllerMatchSetsTest, MatchObjectsBecomeTheDatumsWithControlPoints) {
    CRhinoObject* a = AddFaces({MatchSetsPatch(0.0, 10.0, 0.0, 10.0)});
    CRhinoObject* b = AddFaces({MatchSetsPatch(10.5, 20.5, 0.0, 10.0)});
    auto itemA = HevKrMakeRef<HevKrBRepAccess>();
    itemA->SetFeatureInfo(HevKrFeatureInfo::FromObject(a).Get());
    auto itemB = HevKrMakeRef<HevKrBRepAccess>();
    itemB->SetFeatureInfo(HevKrFeatureInfo::FromObject(b).Get());
    m_control->GetMatchSurfaceInput()->AddBRepAccess(itemA.Get());
    m_control->GetMatchReferenceInput()->AddBRepAccess(itemB.Get());
    HevKrParUISelInfo* datums = m_control->GetDatumInput();
    // Off and not forced: nothing happens.
    m_control->FillDatumsFromMatchInputs(false);
    EXPECT_EQ(datums->GetBRepAccessCount(), 0);
    // Forced without control points: the datums are only emptied.
    AddDatum(a);
    m_control->FillDatumsFromMatchInputs(true);
    EXPECT_EQ(datums->GetBRepAccessCount(), 0);
    Group()->SetBool(MatchSetsText(u"MatchControlPoints"), true);
    m_control->FillDatumsFromMatchInputs(false);
    ASSERT_EQ(datums->GetBRepAccessCount(), 2);
    EXPECT_EQ(datums->GetBRepAccess(0)->GetFeatureInfo()->GetRuntimeSerialNumber(), Serial(a));
    EXPECT_EQ(datums->GetBRepAccess(1)->GetFeatureInfo()->GetRuntimeSerialNumber(), Serial(b));
}

TEST_F(ModelingCmdControllerMatchSetsTest, RepeatToggleAndDynamicFactors) {
    Group()->SetBool(MatchSetsText(u"MatchRepeatToggle"), true);
    m_control->EndRepeatToggle();
    EXPECT_FALSE(Group()->GetBool(MatchSetsText(u"MatchRepeatToggle")));
    Group()->SetDouble(MatchSetsText(u"DynamicMatchingFactor1"), 0.4);
    Group()->SetDouble(MatchSetsText(u"DynamicMatchingFactor2"), 0.7);
    m_control->ResetDynamicFactors();
    EXPECT_EQ(Group()->GetDouble(MatchSetsText(u"DynamicMatchingFactor1")), 0.0);
    EXPECT_EQ(Group()->GetDouble(MatchSetsText(u"DynamicMatchingFactor2")), 0.0);
    // With dynamic matching the factors go back to 1 and the supports stay
    // hidden while the operator reports none.
    Group()->SetBool(MatchSetsText(u"DynamicMatching"), true);
    m_control->UpdateDynamicMatchingTools();
    EXPECT_EQ(Group()->GetDouble(MatchSetsText(u"DynamicMatchingFactor1")), 1.0);
    EXPECT_EQ(Group()->GetDouble(MatchSetsText(u"DynamicMatchingFactor2")), 1.0);
    EXPECT_FALSE(Group()->GetUIValue(MatchSetsText(u"DynamicMatchingSupport1"))->IsVisible());
}

// Without an operator or a pending freeform the plane matching's end leaves
// the set as it is.
TEST_F(ModelingCmdControllerMatchSetsTest, EndPlaneMatchingNeedsAPendingFreeform) {
    m_control->NewMatchSet(-1);
    Set(0)->SetBool(MatchSetsText(u"MatchPlaneMatching"), true);
    Set(0)->SetBool(MatchSetsText(u"MatchInside"), true);
    m_control->EndPlaneMatching();
    EXPECT_TRUE(Set(0)->GetBool(MatchSetsText(u"MatchPlaneMatching")));
    EXPECT_TRUE(Set(0)->GetBool(MatchSetsText(u"MatchInside")));
}

}  // namespace

namespace {

// The edge a matching starts from follows the pick: the side of the patch
// nearest the picked point, the end of a curve nearer to it.
TEST_F(ModelingCmdControllerMatchSetsTest, PickedEdgesAreStoredWithTheInputs) {
    CRhinoObject* patch = AddFaces({MatchSetsPatch(0.0, 10.0, 0.0, 10.0)});
    CRhinoObject* line = Doc()->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0)));
    const struct {
        Krx3DPoint surfacePick;
        int side;  // 0 x = 0, 1 y = 0, 2 y = 10, 3 x = 10
        Krx3DPoint curvePick;
        int end;
    } cases[] = {{Krx3DPoint(9.5, 5.0, 0.0), 3, Krx3DPoint(9.0, 0.1, 0.0), 1},
                 {Krx3DPoint(0.4, 5.0, 0.0), 0, Krx3DPoint(1.0, 0.0, 0.0), 0},
                 {Krx3DPoint(5.0, 0.2, 1.0), 1, Krx3DPoint(5.0, 0.0, 0.0), 1},
                 {Krx3DPoint(3.0, 9.0, -2.0), 2, Krx3DPoint(-4.0, 3.0, 0.0), 0}};
    m_control->NewMatchSet(-1);
    for (const auto& c : cases) {
        HevKrParUISelInfo* surface = m_control->GetMatchSurfaceInput();
        HevKrParUISelInfo* reference = m_control->GetMatchReferenceInput();
        surface->RemoveAllBRepAccesses();
        reference->RemoveAllBRepAccesses();
        auto surfaceItem = HevKrMakeRef<HevKrBRepAccess>();
        surfaceItem->SetFeatureInfo(HevKrFeatureInfo::FromObject(patch).Get());
        surface->AddBRepAccess(surfaceItem.Get());
        surface->SetItemPickPoint(c.surfacePick, 0);
        auto curveItem = HevKrMakeRef<HevKrBRepAccess>();
        curveItem->SetFeatureInfo(HevKrFeatureInfo::FromObject(line).Get());
        reference->AddBRepAccess(curveItem.Get());
        reference->SetItemPickPoint(c.curvePick, 0);
        m_control->StoreCurrentMatchInputs();
        EXPECT_EQ(Set(0)->GetInt(MatchSetsText(u"MatchSurfaceEdge")), c.side) << c.side;
        EXPECT_EQ(Set(0)->GetInt(MatchSetsText(u"MatchReferenceEdge")), c.end) << c.side;
        EXPECT_EQ(SetObject(0, u"MatchSurfaceOnInput"), Serial(patch));
        EXPECT_EQ(SetObject(0, u"MatchReferenceOnInput"), Serial(line));
    }
    // A surface as the reference leaves the reference edge as it was.
    HevKrParUISelInfo* reference = m_control->GetMatchReferenceInput();
    reference->RemoveAllBRepAccesses();
    auto surfaceItem = HevKrMakeRef<HevKrBRepAccess>();
    surfaceItem->SetFeatureInfo(HevKrFeatureInfo::FromObject(patch).Get());
    reference->AddBRepAccess(surfaceItem.Get());
    reference->SetItemPickPoint(Krx3DPoint(9.5, 5.0, 0.0), 0);
    m_control->StoreCurrentMatchInputs();
    EXPECT_EQ(Set(0)->GetInt(MatchSetsText(u"MatchReferenceEdge")), 0);
    EXPECT_EQ(SetObject(0, u"MatchReferenceOnInput"), Serial(patch));
}

// Each set's matching tool is green when its result meets the tolerances
// and red otherwise.
TEST_F(ModelingCmdControllerMatchSetsTest, MatchingToolsAreColouredByTheirTolerances) {
    for (int i = 0; i < 3; ++i) {
        m_control->NewMatchSet(-1);
    }
    Set(0)->SetInt(MatchSetsText(u"MatchTolerancesOK"), 1);
    Set(1)->SetInt(MatchSetsText(u"MatchTolerancesOK"), 0);
    Set(2)->SetInt(MatchSetsText(u"MatchTolerancesOK"), -1);
    m_control->RefreshMatchSets();
    const int expected[3][3] = {{0, 255, 0}, {255, 0, 0}, {255, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        HevKrRefPtr<HevKrParUIValue> support;
        Set(i)->FindUIValue(MatchSetsText(u"MatchingSupport"), support);
        ASSERT_TRUE(support) << i;
        auto* attributes = support->GetToolAttr<HevKrParUIToolAttr>();
        ASSERT_NE(attributes, nullptr) << i;
        int red = -1, green = -1, blue = -1;
        attributes->GetColor(red, green, blue);
        EXPECT_EQ(red, expected[i][0]) << i;
        EXPECT_EQ(green, expected[i][1]) << i;
        EXPECT_EQ(blue, expected[i][2]) << i;
    }
}

}  // namespace

namespace {

// The controller with its operator cell reachable, as the init event fills
// it.
class MatchSetsOperatorCtrl : public RynUIModelingCmdCtrl {
public:
    using RynUIModelingCmdCtrl::RynUIModelingCmdCtrl;
    void TakeOperator(RynModelingCmdOperator* op) {
        OperatorCell() = HevKrRefPtr<RynModelingCmdOperator>(op);
        SetBuildOperator(HevKrRefPtr<HevKrBuildOperator>(op));
    }
};

// A plane matching made a second freeform (the plane's patch): its end
// deletes that object and switches the set's plane and inside matching
// off; with any other number of freeforms nothing is deleted.
TEST_F(ModelingCmdControllerMatchSetsTest, EndPlaneMatchingDeletesTheSecondFreeform) {
    for (int freeforms : {2, 1}) {
        SetUp();
        auto control = HevKrMakeRef<MatchSetsOperatorCtrl>(m_list.Get(), RynUIModelingCmdCtrl::kMatchingMode);
        control->TakeOperator(m_op.Get());
        control->NewMatchSet(-1);
        HevKrRefPtr<HevKrParList> set;
        ASSERT_TRUE(control->GetMatchArray()->GetElement(0, set));
        set->SetBool(MatchSetsText(u"MatchPlaneMatching"), true);
        set->SetBool(MatchSetsText(u"MatchInside"), true);
        std::vector<HevKrRefPtr<HevKrFeatureInfo>> made;
        for (int i = 0; i < freeforms; ++i) {
            HevKrRefPtr<HevKrTopObject> body;
            ASSERT_TRUE(HevKrFeatureInfo::FromObject(AddFaces({MatchSetsPatch(0.0, 10.0, 20.0 * i, 20.0 * i + 10.0)}))
                            ->MakeTopObject(body));
            made.push_back(m_op->CreateFreeform(body));
            ASSERT_TRUE(made.back()) << freeforms;
        }
        ASSERT_EQ(m_op->GetFreeforms().size(), static_cast<std::size_t>(freeforms));
        control->SetPendingFreeform(made.back());
        control->EndPlaneMatching();
        EXPECT_FALSE(set->GetBool(MatchSetsText(u"MatchPlaneMatching"))) << freeforms;
        EXPECT_FALSE(set->GetBool(MatchSetsText(u"MatchInside"))) << freeforms;
        if (freeforms == 2) {
            EXPECT_TRUE(made[1]->IsDeleted());
            EXPECT_FALSE(made[0]->IsDeleted());
            EXPECT_EQ(Doc()->UndoRecordName(), ON_wString(u"Delete Freeform"));
            EXPECT_EQ(control->GetPendingFreeform(), nullptr);
        } else {
            EXPECT_FALSE(made[0]->IsDeleted());
            EXPECT_NE(control->GetPendingFreeform(), nullptr);
        }
        control.Reset();
    }
}

}  // namespace

namespace {

// Making a set current shows its objects in the dialog's two inputs and its
// options in the dialog's values.
TEST_F(ModelingCmdControllerMatchSetsTest, TheCurrentSetIsShownInTheDialog) {
    CRhinoObject* objects[3] = {AddFaces({MatchSetsPatch(0.0, 10.0, 0.0, 10.0)}),
                                AddFaces({MatchSetsPatch(20.0, 30.0, 0.0, 10.0)}),
                                AddFaces({MatchSetsPatch(40.0, 50.0, 0.0, 10.0)})};
    HevKrParUISelInfo* surface = m_control->GetMatchSurfaceInput();
    HevKrParUISelInfo* reference = m_control->GetMatchReferenceInput();
    const struct {
        int surface;
        int reference;
        int continuity;
        bool exact;
    } sets[] = {{0, 1, 0, true}, {2, 0, 3, false}};
    for (const auto& s : sets) {
        surface->RemoveAllBRepAccesses();
        reference->RemoveAllBRepAccesses();
        auto a = HevKrMakeRef<HevKrBRepAccess>();
        a->SetFeatureInfo(HevKrFeatureInfo::FromObject(objects[s.surface]).Get());
        auto b = HevKrMakeRef<HevKrBRepAccess>();
        b->SetFeatureInfo(HevKrFeatureInfo::FromObject(objects[s.reference]).Get());
        surface->AddBRepAccess(a.Get());
        reference->AddBRepAccess(b.Get());
        m_control->NewMatchSet(s.continuity);
        m_control->StoreCurrentMatchInputs();
        Set(Count() - 1)->SetBool(MatchSetsText(u"MatchExact"), s.exact);
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (int index : {0, 1}) {
            Group()->SetInt(MatchSetsText(u"ExplicitMatching"), index);
            m_control->SyncCurrentMatchSet();
            ASSERT_EQ(m_control->GetCurrentMatchSet(), index);
            ASSERT_EQ(surface->GetBRepAccessCount(), 1) << index;
            ASSERT_EQ(reference->GetBRepAccessCount(), 1) << index;
            EXPECT_EQ(surface->GetBRepAccess(0)->GetFeatureInfo()->GetRuntimeSerialNumber(),
                      Serial(objects[sets[index].surface]))
                << index;
            EXPECT_EQ(reference->GetBRepAccess(0)->GetFeatureInfo()->GetRuntimeSerialNumber(),
                      Serial(objects[sets[index].reference]))
                << index;
            EXPECT_EQ(Group()->GetInt(MatchSetsText(u"MatchContinuity")), sets[index].continuity) << index;
            EXPECT_EQ(Group()->GetBool(MatchSetsText(u"MatchExact")), sets[index].exact) << index;
            EXPECT_TRUE(Set(index)->GetBool(MatchSetsText(u"MatchingToolSel")));
            EXPECT_FALSE(Set(1 - index)->GetBool(MatchSetsText(u"MatchingToolSel")));
        }
    }
}

}  // namespace

namespace {

// The partial-matching and edge tools show only where the operator places
// them: a set whose objects the operator has not read yet gives no place,
// and the tools stay hidden.
TEST_F(ModelingCmdControllerMatchSetsTest, MatchToolsStayHiddenWithoutAPlacement) {
    auto control = HevKrMakeRef<MatchSetsOperatorCtrl>(m_list.Get(), RynUIModelingCmdCtrl::kMatchingMode);
    control->TakeOperator(m_op.Get());
    control->NewMatchSet(-1);
    HevKrParUI* group = control->GetParameterList().Get();
    group->SetBool(MatchSetsText(u"MatchPartly"), true);
    group->SetBool(MatchSetsText(u"MatchEdges"), true);
    for (const char16_t* name : {u"MatchPartlyToolPos1", u"MatchPartlyToolPos2", u"MatchEdgeSupport1",
                                 u"MatchEdgeSupport2"}) {
        group->GetUIValue(MatchSetsText(name))->SetVisible(true);
    }
    control->UpdatePartlyTools();
    control->UpdateEdgeSupportTools();
    for (const char16_t* name : {u"MatchPartlyToolPos1", u"MatchPartlyToolPos2", u"MatchEdgeSupport1",
                                 u"MatchEdgeSupport2"}) {
        EXPECT_FALSE(group->GetUIValue(MatchSetsText(name))->IsVisible()) << MatchSetsNarrow(MatchSetsText(name));
    }
    control.Reset();
}

}  // namespace
