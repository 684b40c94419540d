// The data check over small models whose orders, spans, edge lengths and
// areas are known from their construction.
#include "features/other/RynTopologyOperator.h"

#include "framework/HevKrParList.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrMessageFile.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrParFactory.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

// A planar rectangle [x0, x0 + w] x [y0, y0 + h] at height z as a clamped
// B-spline of the given orders and uniform span counts.
std::unique_ptr<ON_NurbsSurface> Rectangle(double x0, double y0, double w, double h, double z, int orderU = 4,
                                           int orderV = 4, int spansU = 1, int spansV = 1) {
    const int countU = orderU + spansU - 1;
    const int countV = orderV + spansV - 1;
    auto s = std::make_unique<ON_NurbsSurface>(3, false, orderU, orderV, countU, countV);
    auto knots = [](ON_NurbsSurface& surface, int dir, int order, int spans) {
        int k = 0;
        for (int i = 0; i < order - 1; ++i) surface.SetKnot(dir, k++, 0.0);
        for (int i = 1; i < spans; ++i) surface.SetKnot(dir, k++, double(i));
        for (int i = 0; i < order - 1; ++i) surface.SetKnot(dir, k++, double(spans));
    };
    knots(*s, 0, orderU, spansU);
    knots(*s, 1, orderV, spansV);
    // Control points at the Greville abscissae keep the map linear.
    auto greville = [](const ON_NurbsSurface& surface, int dir, int order, int i) {
        double sum = 0.0;
        for (int k = i; k < i + order - 1; ++k) sum += surface.Knot(dir, k);
        return sum / (order - 1);
    };
    for (int i = 0; i < countU; ++i) {
        for (int j = 0; j < countV; ++j) {
            const double gu = greville(*s, 0, orderU, i) / spansU;
            const double gv = greville(*s, 1, orderV, j) / spansV;
            s->SetCV(i, j, ON_3dPoint(x0 + w * gu, y0 + h * gv, z));
        }
    }
    return s;
}

class TopologyOperatorTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        op = HevKrMakeRef<RynTopologyOperator>();
        list = op->GetParameterListCell();
        ASSERT_TRUE(list);
        list->SetBool(u"InputAll", true);
    }

    CRhinoObject* AddFaces(const std::vector<ON_NurbsSurface*>& surfaces, bool visible = true) {
        ON_Brep brep;
        for (ON_NurbsSurface* s : surfaces) {
            EXPECT_NE(brep.NewFace(*s), nullptr);
            delete s;
        }
        brep.SetTolerancesBoxesAndFlags();
        ON_3dmObjectAttributes attributes = Attributes(visible);
        return Doc()->AddBrepObject(brep, &attributes);
    }
    CRhinoObject* AddFace(std::unique_ptr<ON_NurbsSurface> s, bool visible = true) {
        return AddFaces({s.release()}, visible);
    }

    static std::string Text(const HevKrParList* l, const char16_t* name) {
        return HevKrString(l->GetWString(name)).GetData();
    }

    std::string Run() {
        EXPECT_EQ(op->Execute(0), 0);
        return Text(list.Get(), u"InvalidOrder") + " " + Text(list.Get(), u"InvalidSegments") + " " +
               Text(list.Get(), u"InvalidEdges") + " " + Text(list.Get(), u"InvalidArea") + " " +
               Text(list.Get(), u"InvalidDoubles");
    }

    void Only(const char16_t* check) {
        for (const char16_t* name : {u"Order", u"Segments", u"Edges", u"Area", u"Doubles"}) {
            list->SetBool(name, std::u16string(name) == check);
        }
    }

    HevKrRefPtr<RynTopologyOperator> op;
    HevKrRefPtr<HevKrParList> list;
};

TEST_F(TopologyOperatorTest, TheRecordAndItsDefaults) {
    EXPECT_EQ(std::string(HevKrString(op->GetFeatureType()).GetData()), "ZorTopology");
    EXPECT_TRUE(op->HasRequiredInputs());
    auto fresh = HevKrMakeRef<RynTopologyOperator>();
    HevKrParList* l = fresh->GetParameterList();
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(l->GetBool(u"InputAll"));
    EXPECT_EQ(l->GetInt(u"MaxOrder"), 8);
    EXPECT_EQ(l->GetInt(u"MaxSegments"), 1);
    EXPECT_DOUBLE_EQ(l->GetDouble(u"MinEdges"), 1.0);
    EXPECT_DOUBLE_EQ(l->GetDouble(u"MinArea"), 100.0);
    EXPECT_EQ(l->GetInt(u"TypeDoubles"), 0);
    EXPECT_TRUE(l->GetBool(u"Surfaces"));
    EXPECT_TRUE(l->GetBool(u"Curves"));
    for (const char16_t* name : {u"InvalidOrder", u"InvalidSegments", u"InvalidEdges", u"InvalidArea", u"InvalidDoubles"}) {
        EXPECT_EQ(Text(l, name), "NN");
    }
    // Each operator holds its own copy.
    l->SetInt(u"MaxOrder", 3);
    EXPECT_EQ(list->GetInt(u"MaxOrder"), 8);
}

TEST_F(TopologyOperatorTest, AllSwitchesOffReadNN) {
    AddFace(Rectangle(0, 0, 5, 5, 0));
    Only(u"");
    EXPECT_EQ(Run(), "NN NN NN NN NN");
}

TEST_F(TopologyOperatorTest, OrdersAndSpansAgainstTheirLimits) {
    AddFace(Rectangle(0, 0, 50, 50, 0, 4, 9));                // order 9 in v
    AddFace(Rectangle(100, 0, 50, 50, 0, 4, 4, 3, 2));        // 3 spans in u
    Doc()->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0)));  // one span
    ON_NurbsCurve twoSpans(3, false, 3, 4);
    const double knots[5] = {0, 0, 1, 2, 2};
    for (int i = 0; i < 5; ++i) twoSpans.SetKnot(i, knots[i]);
    for (int i = 0; i < 4; ++i) twoSpans.SetCV(i, ON_3dPoint(10.0 * i, 5.0, 0.0));
    Doc()->AddCurveObject(twoSpans);
    struct Case {
        int maxOrder, maxSegments;
        bool surfaces, curves;
        const char* expected;
    };
    const Case cases[] = {
        {8, 1, true, true, "1 2 NN NN NN"},   // the order-9 face; the 3-span face and the 2-span curve
        {9, 1, true, true, "0 2 NN NN NN"},
        {8, 2, true, true, "1 1 NN NN NN"},   // only the 3-span face
        {8, 3, true, true, "1 0 NN NN NN"},
        {8, 1, false, true, "0 1 NN NN NN"},  // the curves alone
        {8, 1, true, false, "1 1 NN NN NN"},  // the surfaces alone
        {2, 1, false, true, "1 1 NN NN NN"},  // the order-3 curve above order 2
    };
    list->SetBool(u"Order", true);
    list->SetBool(u"Segments", true);
    for (const Case& c : cases) {
        list->SetInt(u"MaxOrder", c.maxOrder);
        list->SetInt(u"MaxSegments", c.maxSegments);
        list->SetBool(u"Surfaces", c.surfaces);
        list->SetBool(u"Curves", c.curves);
        EXPECT_EQ(Run(), c.expected) << c.maxOrder << " " << c.maxSegments << " " << c.surfaces << c.curves;
    }
}

TEST_F(TopologyOperatorTest, EdgeLengthsAtTheLimit) {
    // Three unit segments on the curve side, a 2 x 30 rectangle on the face side.
    Doc()->AddCurveObject(*MakePolyline());
    AddFace(Rectangle(0, 0, 2, 30, 0));
    Only(u"Edges");
    struct Case {
        double minEdges;
        const char* expected;
    };
    const Case cases[] = {{1.0 - 1e-7, "NN NN 0 NN NN"},
                          {1.0 + 1e-7, "NN NN 3 NN NN"},
                          {2.0 - 1e-7, "NN NN 3 NN NN"},
                          {2.0 + 1e-7, "NN NN 5 NN NN"},  // and the two short sides of the rectangle
                          {30.0 + 1e-7, "NN NN 7 NN NN"}};
    for (const Case& c : cases) {
        list->SetDouble(u"MinEdges", c.minEdges);
        EXPECT_EQ(Run(), c.expected) << c.minEdges;
    }
}

TEST_F(TopologyOperatorTest, AreasAgainstTheirClosedForms) {
    AddFace(Rectangle(0, 0, 8, 12, 0));      // 96
    AddFace(Rectangle(50, 0, 10, 10.5, 0));  // 105
    AddFace(Rectangle(100, 0, 2, 50, 0, 5, 3, 2, 3));  // 100, as a higher-order surface
    Only(u"Area");
    const std::pair<double, const char*> cases[] = {
        {96.0 - 1e-4, "NN NN NN 0 NN"}, {96.0 + 1e-4, "NN NN NN 1 NN"}, {100.0 + 1e-4, "NN NN NN 2 NN"},
        {105.0 + 1e-4, "NN NN NN 3 NN"}};
    for (const auto& c : cases) {
        list->SetDouble(u"MinArea", c.first);
        EXPECT_EQ(Run(), c.second) << c.first;
    }
}

TEST_F(TopologyOperatorTest, DoubleSurfaces) {
    Only(u"Doubles");
    // Two identical surfaces as two objects: both count.
    AddFace(Rectangle(0, 0, 40, 40, 0));
    AddFace(Rectangle(0, 0, 40, 40, 0, 5, 5, 2, 1));  // the same square, another parametrisation
    // A small face on a large one, elsewhere: only with "TypeDoubles" 1, and
    // only the small one.
    AddFace(Rectangle(200, 0, 100, 100, 0));
    AddFace(Rectangle(230, 30, 20, 20, 0));
    // Two identical faces within one object are never compared.
    AddFaces({Rectangle(500, 0, 10, 10, 0).release(), Rectangle(500, 0, 10, 10, 0).release()});
    list->SetInt(u"TypeDoubles", 0);
    EXPECT_EQ(Run(), "NN NN NN NN 2");
    list->SetInt(u"TypeDoubles", 1);
    EXPECT_EQ(Run(), "NN NN NN NN 3");
    // A face lifted by more than the tolerance is no double.
    AddFace(Rectangle(700, 0, 10, 10, 0));
    AddFace(Rectangle(700, 0, 10, 10, 0.01));
    EXPECT_EQ(Run(), "NN NN NN NN 3");
    EXPECT_TRUE(op->IsFaceOnFace(nullptr, nullptr) == false);
}

TEST_F(TopologyOperatorTest, TheObjectsComeFromTheInputOrTheDocument) {
    Only(u"Area");
    CRhinoObject* small = AddFace(Rectangle(0, 0, 5, 5, 0));
    AddFace(Rectangle(10, 0, 5, 5, 0));
    AddFace(Rectangle(20, 0, 5, 5, 0), false);  // hidden
    EXPECT_EQ(Run(), "NN NN NN 2 NN");
    list->SetBool(u"Hidden", true);
    EXPECT_EQ(Run(), "NN NN NN 3 NN");
    // With "InputAll" off, only the input's objects.
    list->SetBool(u"InputAll", false);
    EXPECT_EQ(Run(), "NN NN NN 0 NN");
    HevKrRefPtr<HevKrParBase> found = list->FindParameter(HevKrWString(u"Input"));
    ASSERT_TRUE(HevKrIsA<HevKrFeatureInput>(found.Get()));
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(HevKrFeatureInfo::FromObject(small).Get());
    static_cast<HevKrFeatureInput*>(found.Get())->AddBRepAccess(item.Get());
    EXPECT_EQ(Run(), "NN NN NN 1 NN");
    // Objects without topology (a point) are skipped.
    list->SetBool(u"InputAll", true);
    AddPoint(1, 2, 3);
    list->SetBool(u"Hidden", false);
    EXPECT_EQ(Run(), "NN NN NN 2 NN");
}

TEST_F(TopologyOperatorTest, OffendersAreMarkedAndTheMarksGoWithTheNextRun) {
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    ASSERT_NE(container, nullptr);
    AddFace(Rectangle(0, 0, 5, 5, 0));
    Only(u"Area");
    EXPECT_EQ(Run(), "NN NN NN 1 NN");
    EXPECT_GT(container->GetElementCount(), 0);
    Only(u"");
    Run();
    EXPECT_EQ(container->GetElementCount(), 0);
}

// The texts of the marks, in drawing order.
std::vector<std::string> MarkTexts() {
    std::vector<std::string> texts;
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    for (int i = 0; i < container->GetElementCount(); ++i) {
        HevKrRefPtr<HevKrTmpDataElement> element;
        container->GetElement(i, element);
        if (auto* text = dynamic_cast<HevKrTmpDataText*>(element.Get())) {
            texts.push_back(ToUtf8StdString(text->GetWideText()));
        }
    }
    return texts;
}

// A mark names its check and the limit the element breaks, in the language
// of the message files.
TEST_F(TopologyOperatorTest, EachMarkSaysWhichCheckAndWhichLimit) {
    const std::filesystem::path before = GetNlsFolder();
    const std::filesystem::path messages =
        std::filesystem::path(__FILE__).parent_path() / ".." / ".." / ".." / "Resources" / "NlsFiles";
    AddFace(Rectangle(0, 0, 5, 5, 0, 4, 4, 3, 1));  // order 4, 3 spans in u, area 25, sides 5
    AddFace(Rectangle(0, 0, 5, 5, 0));              // the same square again: a double
    struct Case {
        const char* language;
        const char *order, *segments, *edge, *area, *doubled;
    };
    const Case cases[] = {
        {"english", "Order 4 > 3", "Segments 3 > 1", "Edge 5.00 < 6.00", "Area 25.0 < 100", "Double"},
        {"german", "Ordnung 4 > 3", "Segmente 3 > 1", "Kante 5.00 < 6.00", "Fläche 25.0 < 100", "Doppelt"},
    };
    for (const char16_t* check : {u"Order", u"Segments", u"Edges", u"Area", u"Doubles"}) list->SetBool(check, true);
    list->SetInt(u"MaxOrder", 3);
    list->SetInt(u"MaxSegments", 1);
    list->SetDouble(u"MinEdges", 6.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SetNlsFolder(messages / c.language);
        EXPECT_EQ(Run(), "2 1 8 2 2");
        // Per object: order, segments, its four sides, area, double; no
        // other text (a short edge is drawn alone, never with numbered
        // control points, which would stand as bare numbers on the model).
        std::vector<std::string> expected;
        for (int object = 0; object < 2; ++object) {
            expected.push_back(c.order);
            if (object == 0) expected.push_back(c.segments);
            expected.insert(expected.end(), 4, c.edge);
            expected.push_back(c.area);
            expected.push_back(c.doubled);
        }
        EXPECT_EQ(MarkTexts(), expected);
    }
    SetNlsFolder(before);
}

TEST_F(TopologyOperatorTest, NotANumberLimitsCountNothing) {
    AddFace(Rectangle(0, 0, 5, 5, 0));
    Doc()->AddCurveObject(*MakePolyline());
    Only(u"Edges");
    list->SetBool(u"Area", true);
    list->SetDouble(u"MinEdges", std::nan(""));
    list->SetDouble(u"MinArea", std::nan(""));
    EXPECT_EQ(Run(), "NN NN 0 0 NN");
    list->SetInt(u"MaxOrder", -5);  // every order is above it
    list->SetBool(u"Order", true);
    list->SetBool(u"Edges", false);
    list->SetBool(u"Area", false);
    EXPECT_EQ(Run(), "4 NN NN NN NN");  // the face and the three segments
}

TEST_F(TopologyOperatorTest, AnEmptyModelCountsZero) {
    for (const char16_t* name : {u"Order", u"Segments", u"Edges", u"Area", u"Doubles"}) list->SetBool(name, true);
    EXPECT_EQ(Run(), "0 0 0 0 0");
    list->SetBool(u"InputAll", false);
    EXPECT_EQ(Run(), "0 0 0 0 0");
}

}  // namespace
