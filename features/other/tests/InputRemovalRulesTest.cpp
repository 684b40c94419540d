// What each feature operator says when one of its input objects is deleted
// (KeepsRequiredInputs): the deletion applied to the operator's own list,
// the list as it was given; a table of the inputs and the object deleted,
// for the operators whose inputs shape the result together (the trim's
// cutters, the fill's loop, the morphing's source, target and guides, the
// transformation's origin and target, the extrapolation's surfaces by their
// place) and for one of the others (the surface offset), which keeps its
// required inputs while one is left.
#include "features/other/RynExtrapolationOperator.h"
#include "features/other/RynFillOperator.h"
#include "features/other/RynMorphingOperator.h"
#include "features/other/RynOffsetOperator.h"
#include "features/other/RynTransformationOperator.h"
#include "features/other/RynTrimOperator.h"
#include "model/document/tests/FeatureTreeSupport.h"
#include "model/parameters/HevKrFeatureInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

class InputRemovalRules : public FeatureTreeTest::FeatureTreeFixture {
protected:
    // The objects of a case by their letter.
    std::map<char, const CRhinoObject*> objects;

    const CRhinoObject* Segment(char name, const ON_3dPoint& a, const ON_3dPoint& b) {
        objects[name] = AddLine(a, b);
        return objects[name];
    }

    // The operator's answer when the object of the letter is deleted.
    bool KeepsWithout(HevKrBuildOperator& op, char deleted) {
        HevKrParList* list = op.GetParameterList();
        HevKrRefPtr<HevKrParBase> before;
        list->Clone(before, 0);
        const HevKrModificationList records{HevKrModificationInfo(HevKrModDeleted, Ref(objects.at(deleted)), nullptr)};
        op.ApplyModificationInfoToInputs(records, nullptr);
        return op.KeepsRequiredInputs(*dynamic_cast<HevKrParList*>(before.Get()));
    }

    void Fill(HevKrBuildOperator& op, const char16_t* input, const std::string& letters) {
        HevKrFeatureInput* in = HevKrFindFeatureInput(op.GetParameterList(), input);
        ASSERT_NE(in, nullptr) << ToUtf8StdString(HevKrWString(input));
        HevKrFeatureInput::InfoList infos;
        for (char c : letters) infos.push_back(Ref(objects.at(c)));
        in->SetFeatureInfos(infos);
    }
};

template <class Op>
HevKrRefPtr<Op> WithList() {
    auto op = HevKrMakeRef<Op>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    return op;
}

TEST_F(InputRemovalRules, TheTrimNeedsACutterWhenItHadOne) {
    Segment('s', ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0));
    Segment('t', ON_3dPoint(0, 1, 0), ON_3dPoint(10, 1, 0));
    Segment('c', ON_3dPoint(5, -1, 0), ON_3dPoint(5, 2, 0));
    Segment('d', ON_3dPoint(7, -1, 0), ON_3dPoint(7, 2, 0));
    const struct {
        const char* what;
        std::string surfaces, cutters;
        char deleted;
        bool keeps;
    } cases[] = {
        {"the only cutter", "s", "c", 'c', false},
        {"one of two cutters", "s", "cd", 'c', true},
        {"one of two trimmed surfaces", "st", "c", 's', true},
        {"the only trimmed surface", "s", "c", 's', false},
        {"the surface of an iso trim", "st", "", 't', true},
    };
    for (const auto& c : cases) {
        auto op = WithList<RynTrimOperator>();
        Fill(*op, u"Surface", c.surfaces);
        Fill(*op, u"Reference", c.cutters);
        EXPECT_EQ(KeepsWithout(*op, c.deleted), c.keeps) << c.what;
    }
}

TEST_F(InputRemovalRules, TheFillKeepsAClosedLoopOrABridge) {
    // A square a b c d of touching sides, a dangling e off it, a triangle
    // f g h, and two curves i j apart.
    Segment('a', ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0));
    Segment('b', ON_3dPoint(10, 0, 0), ON_3dPoint(10, 10, 0));
    Segment('c', ON_3dPoint(10, 10, 0), ON_3dPoint(0, 10, 0));
    Segment('d', ON_3dPoint(0, 10, 0), ON_3dPoint(0, 0, 0));
    Segment('e', ON_3dPoint(20, 0, 0), ON_3dPoint(30, 0, 0));
    Segment('f', ON_3dPoint(40, 0, 0), ON_3dPoint(50, 0, 0));
    Segment('g', ON_3dPoint(50, 0, 0), ON_3dPoint(45, 8, 0));
    Segment('h', ON_3dPoint(45, 8, 0), ON_3dPoint(40, 0, 0));
    Segment('i', ON_3dPoint(0, 50, 0), ON_3dPoint(10, 50, 0));
    Segment('j', ON_3dPoint(0, 60, 5), ON_3dPoint(10, 60, 5));
    const struct {
        const char* what;
        std::string curves;
        char deleted;
        bool keeps;
    } cases[] = {
        {"a side of the closed square", "abcd", 'b', false},
        {"a curve beside a closed triangle", "fghe", 'e', true},
        {"a side of the triangle", "fgh", 'g', false},
        {"one of a bridge's two curves", "ij", 'i', false},
        {"a third curve beside two apart", "ije", 'e', true},
    };
    for (const auto& c : cases) {
        auto op = WithList<RynFillOperator>();
        Fill(*op, u"Curves", c.curves);
        EXPECT_EQ(KeepsWithout(*op, c.deleted), c.keeps) << c.what;
    }
}

TEST_F(InputRemovalRules, TheMorphingKeepsItsSourceTargetAndGuides) {
    for (char c : std::string("gmrtuv")) Segment(c, ON_3dPoint(c, 0, 0), ON_3dPoint(c, 1, 0));
    const struct {
        const char* what;
        char deleted;
        bool keeps;
    } cases[] = {
        {"one of two objects to deform", 'g', true},
        {"the source", 'r', false},
        {"the target", 't', false},
        {"a source guide", 'u', false},
        {"a target guide", 'v', false},
    };
    for (const auto& c : cases) {
        auto op = WithList<RynMorphingOperator>();
        Fill(*op, u"Geometry", "gm");
        Fill(*op, u"AnaGeometry", "r");
        Fill(*op, u"RefGeometry", "t");
        Fill(*op, u"AnaGeoGuide", "u");
        Fill(*op, u"RefGeoGuide", "v");
        EXPECT_EQ(KeepsWithout(*op, c.deleted), c.keeps) << c.what;
    }
    auto alone = WithList<RynMorphingOperator>();
    Fill(*alone, u"Geometry", "g");
    Fill(*alone, u"AnaGeometry", "r");
    Fill(*alone, u"RefGeometry", "t");
    EXPECT_FALSE(KeepsWithout(*alone, 'g')) << "the only object to deform";
}

TEST_F(InputRemovalRules, TheTransformationKeepsItsOriginAndTarget) {
    for (char c : std::string("abot")) Segment(c, ON_3dPoint(c, 0, 0), ON_3dPoint(c, 1, 0));
    const struct {
        const char* what;
        std::string inputs;
        char deleted;
        bool keeps;
    } cases[] = {
        {"one of two objects", "ab", 'a', true},
        {"the only object", "a", 'a', false},
        {"an object the origin picks", "ab", 'o', false},
        {"an object the target picks", "ab", 't', false},
    };
    for (const auto& c : cases) {
        auto op = WithList<RynTransformationOperator>();
        Fill(*op, u"Input", c.inputs);
        Fill(*op, u"Origin", "o");
        Fill(*op, u"Target", "t");
        EXPECT_EQ(KeepsWithout(*op, c.deleted), c.keeps) << c.what;
    }
}

TEST_F(InputRemovalRules, TheExtrapolationKeepsEverySurfaceAndTheOffsetOneOfThem) {
    Segment('a', ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    Segment('b', ON_3dPoint(0, 1, 0), ON_3dPoint(1, 1, 0));
    auto extrapolation = WithList<RynExtrapolationOperator>();
    Fill(*extrapolation, u"InputSurface", "ab");
    EXPECT_FALSE(KeepsWithout(*extrapolation, 'b')) << "the others would take its factors";
    auto offset = WithList<RynOffsetOperator>();
    Fill(*offset, u"Input", "ab");
    EXPECT_TRUE(KeepsWithout(*offset, 'b'));
    EXPECT_FALSE(KeepsWithout(*offset, 'a'));
}

}  // namespace
