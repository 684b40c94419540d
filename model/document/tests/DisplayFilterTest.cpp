// The display filter: curves, surfaces and meshes hidden by kind and shown
// again exactly as they were, following the document's replacements.
#include "model/document/HevKrDisplayGlobalAttributes.h"

#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using DisplayFilterInfoList = HevKrDisplayGlobalAttributes::InfoList;

bool Visible(const CRhinoObject* object) { return object->Attributes().IsVisible(); }

// The host objects a list refers to, in list order.
std::vector<const CRhinoObject*> ObjectsOf(const DisplayFilterInfoList& list) {
    std::vector<const CRhinoObject*> out;
    for (const auto& info : list) {
        out.push_back(info ? info->GetObject() : nullptr);
    }
    return out;
}

std::vector<const CRhinoObject*> Sorted(std::vector<const CRhinoObject*> objects) {
    std::sort(objects.begin(), objects.end());
    return objects;
}

class DisplayFilterTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        const ON_3dmObjectAttributes hidden = Attributes(false);
        curveA = AddLine({0, 0, 0}, {1, 0, 0});
        curveB = AddPolyline();
        hiddenCurve = AddLine({0, 1, 0}, {1, 1, 0}, &hidden);
        box = AddBox();
        surface = AddPlaneSurface(TiltedPlane());
        hiddenBox = AddBox(&hidden);
        mesh = AddMesh();
        hiddenMesh = AddMesh(&hidden);
        point = AddPoint(4, 4, 4);
        for (const CRhinoObject* object : {curveA, curveB, hiddenCurve, box, surface, hiddenBox, mesh, hiddenMesh,
                                           point}) {
            ASSERT_NE(object, nullptr);
        }
    }

    std::vector<const CRhinoObject*> All() const {
        return {curveA, curveB, hiddenCurve, box, surface, hiddenBox, mesh, hiddenMesh, point};
    }

    // Visibility of every object of the fixture, in All() order.
    std::vector<bool> Visibility() const {
        std::vector<bool> out;
        for (const CRhinoObject* object : All()) {
            out.push_back(Visible(object));
        }
        return out;
    }

    HevKrDisplayGlobalAttributes filter;
    const CRhinoObject* curveA = nullptr;
    const CRhinoObject* curveB = nullptr;
    const CRhinoObject* hiddenCurve = nullptr;
    const CRhinoObject* box = nullptr;
    const CRhinoObject* surface = nullptr;
    const CRhinoObject* hiddenBox = nullptr;
    const CRhinoObject* mesh = nullptr;
    const CRhinoObject* hiddenMesh = nullptr;
    const CRhinoObject* point = nullptr;
};

TEST_F(DisplayFilterTest, OneInstancePerProcessStartingInactive) {
    HevKrDisplayGlobalAttributes& instance = HevKrDisplayGlobalAttributes::GetInstance();
    EXPECT_EQ(&instance, &HevKrDisplayGlobalAttributes::GetInstance());
    EXPECT_FALSE(filter.IsFilterActive());
    EXPECT_FALSE(filter.IsShadedMode());
    filter.SetShadedMode(true);
    EXPECT_TRUE(filter.IsShadedMode());
}

// While not in force every kind answers shown, whatever its switch holds;
// in force the switches answer.
TEST_F(DisplayFilterTest, SwitchesAnswerOnlyWhileInForce) {
    struct Kind {
        const char* name;
        std::function<void(bool)> set;
        std::function<bool()> shown;
    } kinds[] = {
        {"curves", [&](bool v) { filter.SetCurvesShown(v); }, [&] { return filter.IsCurvesShown(); }},
        {"surfaces", [&](bool v) { filter.SetSurfacesShown(v); }, [&] { return filter.IsSurfacesShown(); }},
        {"meshes", [&](bool v) { filter.SetMeshesShown(v); }, [&] { return filter.IsMeshesShown(); }},
        {"surface edges", [&](bool v) { filter.SetSurfaceEdgesShown(v); },
         [&] { return filter.IsSurfaceEdgesShown(); }},
    };
    const std::vector<bool> before = Visibility();
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        kind.set(false);
        EXPECT_TRUE(kind.shown());
    }
    // Switches set while not in force hide nothing.
    EXPECT_EQ(Visibility(), before);
    filter.SetFilterActive(true);
    EXPECT_TRUE(filter.IsFilterActive());
    // Switching on hides nothing by itself.
    EXPECT_EQ(Visibility(), before);
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        EXPECT_FALSE(kind.shown());
    }
    filter.ResetFilter();
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        EXPECT_TRUE(kind.shown());
    }
}

// Each kind hides exactly its visible objects and lists them; switched on,
// exactly those come back and the objects the user had hidden stay hidden.
TEST_F(DisplayFilterTest, EachKindHidesItsVisibleObjectsAndShowsExactlyThoseAgain) {
    struct Kind {
        const char* name;
        std::function<void(bool)> set;
        std::function<const DisplayFilterInfoList&()> list;
        std::vector<const CRhinoObject*> expected;
    } kinds[] = {
        {"curves", [&](bool v) { filter.SetCurvesShown(v); }, [&]() -> const DisplayFilterInfoList& {
             return filter.GetHiddenCurves();
         }, {curveA, curveB}},
        {"surfaces", [&](bool v) { filter.SetSurfacesShown(v); }, [&]() -> const DisplayFilterInfoList& {
             return filter.GetHiddenSurfaces();
         }, {box, surface}},
        {"meshes", [&](bool v) { filter.SetMeshesShown(v); }, [&]() -> const DisplayFilterInfoList& {
             return filter.GetHiddenMeshes();
         }, {mesh}},
    };
    filter.SetFilterActive(true);
    const std::vector<bool> before = Visibility();
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        kind.set(false);
        EXPECT_EQ(Sorted(ObjectsOf(kind.list())), Sorted(kind.expected));
        const std::vector<const CRhinoObject*> all = All();
        for (size_t i = 0; i < all.size(); ++i) {
            const bool listed = std::count(kind.expected.begin(), kind.expected.end(), all[i]) != 0;
            EXPECT_EQ(Visible(all[i]), listed ? false : bool(before[i])) << "object " << i;
        }
        kind.set(true);
        EXPECT_TRUE(kind.list().empty());
        EXPECT_EQ(Visibility(), before);
    }
}

TEST_F(DisplayFilterTest, AReplacedHiddenCurveIsShownInItsNewForm) {
    filter.SetFilterActive(true);
    filter.SetCurvesShown(false);
    ASSERT_FALSE(Visible(curveA));
    ASSERT_EQ(filter.GetHiddenCurves().size(), 2u);

    // A feature update replaces the hidden curve; the host keeps it hidden.
    const CRhinoObject* replaced = Doc()->ReplaceObject(CRhinoObjRef(curveA), ON_LineCurve({0, 0, 0}, {2, 0, 0}));
    ASSERT_NE(replaced, nullptr);
    ASSERT_FALSE(Visible(replaced));
    HevKrModificationList records{
        HevKrModificationInfo(1, nullptr, HevKrFeatureInfo::FromObject(point)),
        HevKrModificationInfo(3, HevKrFeatureInfo::FromObject(curveA), HevKrFeatureInfo::FromObject(replaced)),
        HevKrModificationInfo(4, HevKrFeatureInfo::FromObject(curveB), HevKrFeatureInfo::FromObject(curveB)),
        HevKrModificationInfo(2, nullptr, nullptr),
    };
    filter.ApplyFilterModifications(records);
    // The other entry keeps its place; the new curve is appended.
    EXPECT_EQ(ObjectsOf(filter.GetHiddenCurves()), (std::vector<const CRhinoObject*>{curveB, replaced}));
    EXPECT_TRUE(filter.GetHiddenSurfaces().empty());

    filter.SetCurvesShown(true);
    EXPECT_TRUE(Visible(replaced));
    EXPECT_TRUE(Visible(curveB));
    EXPECT_FALSE(Visible(hiddenCurve));
}

TEST_F(DisplayFilterTest, ADeletedObjectIsForgotten) {
    filter.SetFilterActive(true);
    filter.SetSurfacesShown(false);
    ASSERT_EQ(filter.GetHiddenSurfaces().size(), 2u);
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(box)));
    filter.ApplyFilterModifications({HevKrModificationInfo(2, HevKrFeatureInfo::FromObject(box), nullptr)});
    EXPECT_EQ(ObjectsOf(filter.GetHiddenSurfaces()), std::vector<const CRhinoObject*>{surface});
    filter.SetSurfacesShown(true);
    EXPECT_TRUE(Visible(surface));
    EXPECT_TRUE(box->IsDeleted());
}

// A deletion the filter was not told about: showing skips the object.
TEST_F(DisplayFilterTest, ShowingSkipsObjectsThatNoLongerExist) {
    filter.SetFilterActive(true);
    filter.SetMeshesShown(false);
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(mesh)));
    filter.SetMeshesShown(true);
    EXPECT_TRUE(filter.GetHiddenMeshes().empty());
    EXPECT_TRUE(mesh->IsDeleted());
}

TEST_F(DisplayFilterTest, MeshesRefreshAlsoWhenTheSwitchIsUnchanged) {
    filter.SetFilterActive(true);
    filter.SetMeshesShown(false);
    ASSERT_EQ(ObjectsOf(filter.GetHiddenMeshes()), std::vector<const CRhinoObject*>{mesh});
    // The second run finds no visible mesh to add.
    filter.SetMeshesShown(false);
    EXPECT_EQ(ObjectsOf(filter.GetHiddenMeshes()), std::vector<const CRhinoObject*>{mesh});
    // It does run: a mesh added since is hidden and listed.
    const CRhinoObject* added = AddMesh();
    filter.SetMeshesShown(false);
    EXPECT_EQ(ObjectsOf(filter.GetHiddenMeshes()), (std::vector<const CRhinoObject*>{mesh, added}));
    EXPECT_FALSE(Visible(added));
    // Curves do not refresh for an unchanged value: a new curve stays visible.
    filter.SetCurvesShown(false);
    const CRhinoObject* line = AddLine({5, 5, 5}, {6, 5, 5});
    filter.SetCurvesShown(false);
    EXPECT_TRUE(Visible(line));
    filter.RefreshFilters();
    EXPECT_FALSE(Visible(line));
}

// An object the user showed again while it was listed is listed once.
TEST_F(DisplayFilterTest, AnObjectShownByTheUserIsListedOnce) {
    filter.SetFilterActive(true);
    filter.SetCurvesShown(false);
    HevKrFeatureInfo::FromObject(curveA)->SetAttributeVisible(true);
    filter.RefreshCurves();
    EXPECT_EQ(Sorted(ObjectsOf(filter.GetHiddenCurves())), Sorted({curveA, curveB}));
    EXPECT_FALSE(Visible(curveA));
}

TEST_F(DisplayFilterTest, ResetForgetsWithoutShowing) {
    filter.SetFilterActive(true);
    filter.SetCurvesShown(false);
    filter.SetMeshesShown(false);
    filter.ResetFilter();
    EXPECT_FALSE(filter.IsFilterActive());
    EXPECT_TRUE(filter.GetHiddenCurves().empty());
    EXPECT_TRUE(filter.GetHiddenMeshes().empty());
    EXPECT_FALSE(Visible(curveA));
    EXPECT_FALSE(Visible(mesh));
    filter.ShowAllHidden();
    EXPECT_FALSE(Visible(curveA));
}

// Switching the filter off applies the switches once more; ShowAllHidden
// then brings every hidden object back, in force or not.
TEST_F(DisplayFilterTest, SwitchingOffReappliesAndShowAllHiddenBringsBack) {
    filter.SetFilterActive(true);
    const std::vector<bool> before = Visibility();
    filter.SetCurvesShown(false);
    filter.SetSurfacesShown(false);
    filter.SetMeshesShown(false);
    const CRhinoObject* late = AddLine({0, 0, 9}, {1, 0, 9});
    filter.SetFilterActive(false);
    EXPECT_FALSE(Visible(late));
    EXPECT_TRUE(filter.IsCurvesShown());
    filter.SetFilterActive(false);  // unchanged: nothing happens
    filter.ShowAllHidden();
    EXPECT_TRUE(Visible(late));
    EXPECT_EQ(Visibility(), before);
    EXPECT_TRUE(filter.GetHiddenCurves().empty());
    EXPECT_TRUE(filter.GetHiddenSurfaces().empty());
    EXPECT_TRUE(filter.GetHiddenMeshes().empty());
}

TEST_F(DisplayFilterTest, RefreshFiltersActsOnlyInForce) {
    filter.SetCurvesShown(false);
    filter.RefreshFilters();
    EXPECT_TRUE(Visible(curveA));
    filter.SetFilterActive(true);
    EXPECT_TRUE(Visible(curveA));
    filter.RefreshFilters();
    EXPECT_FALSE(Visible(curveA));
    EXPECT_FALSE(Visible(curveB));
    EXPECT_TRUE(Visible(box));
    EXPECT_TRUE(Visible(mesh));
}

TEST_F(DisplayFilterTest, HideAllHidesTheListedObjects) {
    filter.HideAll({HevKrFeatureInfo::FromObject(box), nullptr, HevKrFeatureInfo::FromObject(point),
                    HevKrMakeRef<HevKrFeatureInfo>()});
    EXPECT_FALSE(Visible(box));
    EXPECT_FALSE(Visible(point));
    EXPECT_TRUE(Visible(curveA));
    EXPECT_TRUE(filter.GetHiddenSurfaces().empty());
}

// The objects a filter hid go with their document when it closes: the filter
// drops the references without touching them.
TEST_F(DisplayFilterTest, ReferencesIntoAClosedDocumentAreDropped) {
    filter.SetFilterActive(true);
    filter.SetCurvesShown(false);
    filter.SetSurfacesShown(false);
    ASSERT_FALSE(filter.GetHiddenCurves().empty());
    CRhinoDoc* next = zh::App::NewDocument();
    const CRhinoObject* line = next->AddCurveObject(ON_LineCurve({0, 0, 0}, {1, 0, 0}));
    filter.ApplyFilterModifications({HevKrModificationInfo(2, HevKrFeatureInfo::FromObject(line), nullptr)});
    EXPECT_TRUE(filter.GetHiddenCurves().empty());
    EXPECT_TRUE(filter.GetHiddenSurfaces().empty());
    // The new document's curves are filtered as usual.
    filter.RefreshFilters();
    EXPECT_EQ(ObjectsOf(filter.GetHiddenCurves()), std::vector<const CRhinoObject*>{line});
    EXPECT_FALSE(Visible(line));
    filter.ShowAllHidden();
    EXPECT_TRUE(Visible(line));
}

}  // namespace
