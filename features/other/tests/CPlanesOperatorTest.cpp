// The construction-plane manager's operator on the stand-in document (four
// views: three view planes, then the named planes): its template, the
// mirror of the planes in "WorkPlanes", and the services that refuse to
// change view planes.
#include "features/other/RynCPlanesOperator.h"

#include "framework/HevKrParList.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrParArray.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test drives the operator through a parameter list that it creates itself, then compares
// three places: the list's entries, the construction-plane manager singleton and the document's
// named planes. Rows 0 to 2 are view planes and rows 3 and 4 are the named planes added in the
// fixture, so row 3 is named plane 0. "WorkPlanes" starts empty and is filled by a refresh, so
// tests that read its elements refresh first.
HevKrWString CpOpW(const char16_t* text) { return HevKrWString(text); }

class CPlanesOperatorTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        for (double x : {1.0, 2.0}) {
            // The plane spans y and z, and its origin's x is 1 for "One" and 2 for "Two", so that
            // one coordinate tells which plane a row holds.
            ON_3dmConstructionPlane cplane(ON_Plane(ON_3dPoint(x, 0, 0), ON_3dVector(0, 1, 0), ON_3dVector(0, 0, 1)));
            cplane.m_name = x == 1.0 ? u"One" : u"Two";
            Doc()->Properties().AddNamedConstructionPlane(cplane);
        }
        // The manager is a singleton that outlives a test, so its state is reset here; -1 leaves
        // no plane current.
        HevKrCPlanesManagerImpl::Instance().SetState(-1, {}, true);
        op = HevKrMakeRef<RynCPlanesOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on an operator
        // without a list.
        ASSERT_TRUE(list);
        op->SetParameterList(list);
    }
    int Refresh() { return op->RefreshPlanes(names, flags); }
    // Reads the mirrored element, not the manager's plane; op->GetPlane gives the other side of
    // the comparison. The check is an EXPECT because gtest's ASSERT macros can't be used in a
    // function that returns a value.
    KrxMatPlane ElementPlane(int index) {
        HevKrRefPtr<HevKrParList> element;
        EXPECT_TRUE(op->GetWorkPlanes()->GetElement(index, element));
        HevKrParValueAccess access(element.Get(), CpOpW(u"WorkPlanePlane"));
        return access.GetPlane();
    }
    static double OriginX(const KrxMatPlane& plane) {
        Krx3DPoint o;
        plane.GetOrigin(o);
        return o.GetX();
    }

    HevKrRefPtr<RynCPlanesOperator> op;
    std::vector<HevKrWString> names;
    std::vector<std::uint8_t> flags;
};

TEST_F(CPlanesOperatorTest, TheTemplateHoldsTheDialogsValuesAndNoneIsStored) {
    HevKrParList* list = op->GetParameterList();
    EXPECT_EQ(op->GetFeatureType(), CpOpW(u"ZorCPlanes"));
    EXPECT_EQ(op->Execute(3), 0);
    const struct {
        const char16_t* name;
        int kind;
    // The visible flags are an int vector (0 or 1 per row), the kind the
    // table's icon column reads.
    } values[] = {{u"PlaneNameList", 24}, {u"PlaneTableModification", 0}, {u"CurrentPlaneIndex", 1},
                  {u"ExplicitObject", 1}, {u"WorkingObject", 1},          {u"PlaneVisibleList", 19},
                  {u"Direction", 14},     {u"WorkPlanes", 27},            {u"FeatureVisible", 0}};
    for (const auto& v : values) {
        HevKrRefPtr<HevKrParBase> found;
        list->FindChild(CpOpW(v.name), found);
        ASSERT_TRUE(found) << HevKrString(CpOpW(v.name)).GetData();
        EXPECT_EQ(found->GetKind(), v.kind) << HevKrString(CpOpW(v.name)).GetData();
    }
    // -1 stands for no row, since 0 is already the first view plane.
    EXPECT_EQ(list->GetInt(CpOpW(u"ExplicitObject")), -1);
    EXPECT_EQ(list->GetInt(CpOpW(u"CurrentPlaneIndex")), -1);
    EXPECT_EQ(op->GetWorkPlanes()->GetCount(), 0);
}

TEST_F(CPlanesOperatorTest, RefreshMirrorsEveryPlaneAndMarksTheCurrentOne) {
    HevKrCPlanesManagerImpl::Instance().Select(3, false);
    // The second selection replaces the first: after the refresh row 4 alone is marked, not rows 3
    // and 4.
    HevKrCPlanesManagerImpl::Instance().Select(4, false);
    EXPECT_EQ(Refresh(), 3);
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(HevKrString(names[3]).GetData(), std::string("One"));
    ASSERT_EQ(flags.size(), 5u);
    ASSERT_EQ(op->GetWorkPlanes()->GetCount(), 5);
    for (int i = 0; i < 5; ++i) {
        HevKrRefPtr<HevKrParList> element;
        ASSERT_TRUE(op->GetWorkPlanes()->GetElement(i, element));
        EXPECT_EQ(element->GetBool(CpOpW(u"WorkPlaneSelected")), i == 4) << i;
    }
    EXPECT_DOUBLE_EQ(OriginX(ElementPlane(3)), 1.0);
    EXPECT_DOUBLE_EQ(OriginX(ElementPlane(4)), 2.0);
    EXPECT_FALSE(HevKrCPlanesManagerImpl::Instance().GetShowPlanes());
    // An invalid row gives the default plane.
    EXPECT_DOUBLE_EQ(OriginX(op->GetPlane(99)), 0.0);
}

TEST_F(CPlanesOperatorTest, AViewPlaneTakesNoNameNoOrientationAndIsNotDeleted) {
    Refresh();
    // Taken before the edits, as the reference for the view's plane afterwards.
    KrxMatPlane viewPlane = op->GetPlane(1);
    op->SelectPlane(1);
    // The list holds one name per row, so for current row 1 the candidate is "b".
    op->RenameCurrentPlane({CpOpW(u"a"), CpOpW(u"b"), CpOpW(u"c")});
    HevKrParValueAccess(op->GetParameterList(), CpOpW(u"Direction"))
        .SetPlane(KrxMatPlane(Krx3DPoint(9, 9, 9), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0)));
    op->SetPlaneFromDirection(1);
    // The element follows "Direction", the view's plane does not.
    EXPECT_DOUBLE_EQ(OriginX(ElementPlane(1)), 9.0);
    EXPECT_DOUBLE_EQ(OriginX(op->GetPlane(1)), OriginX(viewPlane));
    op->DeleteCurrentPlane();
    Refresh();
    EXPECT_EQ(names.size(), 5u);
    EXPECT_NE(HevKrString(names[1]).GetData(), std::string("b"));
}

TEST_F(CPlanesOperatorTest, RenameNeedsACurrentPlaneInsideTheNames) {
    Refresh();
    // Entry 3 exists, but no row is current yet, so "One" keeps its name.
    op->RenameCurrentPlane({CpOpW(u"x"), CpOpW(u"x"), CpOpW(u"x"), CpOpW(u"Renamed")});
    EXPECT_EQ(std::u16string(Doc()->Properties().NamedConstructionPlane(0)->m_name.Array()), u"One");
    op->SelectPlane(3);
    // Row 3 is current but three names end at index 2, so nothing is renamed; the fourth name in
    // the next call makes index 3 valid.
    op->RenameCurrentPlane({CpOpW(u"x"), CpOpW(u"x"), CpOpW(u"x")});
    EXPECT_EQ(std::u16string(Doc()->Properties().NamedConstructionPlane(0)->m_name.Array()), u"One");
    op->RenameCurrentPlane({CpOpW(u"x"), CpOpW(u"x"), CpOpW(u"x"), CpOpW(u"Renamed")});
    EXPECT_EQ(std::u16string(Doc()->Properties().NamedConstructionPlane(0)->m_name.Array()), u"Renamed");
}

TEST_F(CPlanesOperatorTest, DeletingTheCurrentNamedPlaneRemovesItsElementAndLeavesNoneSelected) {
    // Selecting before the refresh marks element 3, so the later check that no element is selected
    // has a mark to lose.
    HevKrCPlanesManagerImpl::Instance().Select(3, false);
    Refresh();
    op->SelectPlane(3);
    op->DeleteCurrentPlane();
    EXPECT_EQ(Doc()->Properties().NamedConstructionPlaneCount(), 1);
    ASSERT_EQ(op->GetWorkPlanes()->GetCount(), 4);
    // "Two" has moved up from row 4 to row 3, hence x = 2.
    EXPECT_DOUBLE_EQ(OriginX(ElementPlane(3)), 2.0);
    for (int i = 0; i < 4; ++i) {
        HevKrRefPtr<HevKrParList> element;
        op->GetWorkPlanes()->GetElement(i, element);
        EXPECT_FALSE(element->GetBool(CpOpW(u"WorkPlaneSelected")));
    }
    EXPECT_EQ(op->GetCurrentPlaneIndex(), -1);
    // Negative rows are ignored.
    op->DeletePlane(-1);
    op->AddPlaneCopy(-1);
    EXPECT_EQ(Doc()->Properties().NamedConstructionPlaneCount(), 1);
}

TEST_F(CPlanesOperatorTest, VisibilityFlagsReachTheManager) {
    Refresh();
    // One int per row, in row order; the manager hands them back as bools.
    op->SetPlaneVisibility({1, 0, 1, 0, 1});
    EXPECT_EQ(HevKrCPlanesManagerImpl::Instance().GetVisibilities(),
              (std::vector<bool>{true, false, true, false, true}));
    op->ShowPlanes();
    EXPECT_TRUE(HevKrCPlanesManagerImpl::Instance().GetShowPlanes());
}

}  // namespace
