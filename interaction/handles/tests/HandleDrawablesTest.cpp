// The text label and edge-arrow drawables on the host's drawables: which
// items they hold after each change, the head ratio and length of the arrow,
// the two texts of a label, and contours only while the environment allows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/services/HevKrUI3DHandleRepImpl.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "interaction/tools/HevKrUI3DToolCont.h"
#include "model/document/HevKrMessageFile.h"

namespace {

class HandleDrawables : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrInstallUIHostServices();
        container = HevKrMakeRef<HevKrUI3DToolCont>(0, true);
    }
    void TearDown() override {
        container.Reset();
        HevKrRemoveUIHostServices();
        unsetenv("_GRAPHICS_TEXT_WITHOUT_CONTOUR");
    }
    static HevKrUI3DContRepRHN* Items(HevKrUI3DHandleRep& rep) {
        auto* impl = dynamic_cast<HevKrUI3DHandleRepImpl*>(rep.GetImpl());
        return impl != nullptr ? impl->GetDrawableContainer() : nullptr;
    }
    static const HevKrUI3DFixedPointTxtLineRHN* Text(HevKrUI3DHandleRep& rep) {
        return dynamic_cast<const HevKrUI3DFixedPointTxtLineRHN*>(Items(rep)->GetAt(0));
    }
    HevKrRefPtr<HevKrUI3DToolCont> container;
};

TEST_F(HandleDrawables, EdgeArrowKeepsLengthAndRatioWhenMovedOrTurned) {
    const auto held = HevKrMakeRef<HevKrUI3DExtrapolHandleRep>(container.Get(), HevKrUI3DHandleAttrImpl());
    HevKrUI3DExtrapolHandleRep& rep = *held;
    ASSERT_NE(Items(rep), nullptr);
    ASSERT_EQ(Items(rep)->GetCount(), 2);
    auto arrow = [&] { return dynamic_cast<const HevKrUI3DFixedArrowRHN*>(Items(rep)->GetAt(1)); };
    auto point = [&] { return dynamic_cast<const HevKrUI3DPointRHN*>(Items(rep)->GetAt(0)); };
    ASSERT_NE(arrow(), nullptr);
    ASSERT_NE(point(), nullptr);
    // The host keeps shaft and head 1.5 times the given lengths: 6 and 6 * 0.3.
    EXPECT_NEAR(arrow()->headLength / arrow()->shaftLength, 0.3, 1e-6);
    EXPECT_NEAR(arrow()->shaftLength, 1.5 * 6.0, 1e-5);
    rep.SetPosition(Krx3DPoint(1, 2, 3));
    rep.SetDirection(Krx3DVector(0, 1, 0));
    EXPECT_EQ(point()->position, Krx3DPoint(1, 2, 3));
    EXPECT_EQ(arrow()->start, Krx3DPoint(1, 2, 3));
    EXPECT_NEAR((arrow()->direction - Krx3DVector(0, 1, 0)).Length(), 0.0, 1e-12);
    EXPECT_NEAR(arrow()->headLength / arrow()->shaftLength, 0.3, 1e-6);
    EXPECT_NEAR(arrow()->shaftLength, 1.5 * 6.0, 1e-5);
    rep.SetLength(10.0);
    EXPECT_NEAR(arrow()->shaftLength, 1.5 * 10.0, 1e-5);
    EXPECT_EQ(arrow()->start, Krx3DPoint(1, 2, 3));
    // Hiding hides both items, not the whole drawable.
    rep.Show(false);
    EXPECT_FALSE(point()->IsVisible());
    EXPECT_FALSE(arrow()->IsVisible());
    EXPECT_TRUE(rep.IsShown());
    rep.Show(true);
    EXPECT_TRUE(arrow()->IsVisible());
}

TEST_F(HandleDrawables, LabelTextsAndDirection) {
    const auto rep =
        HevKrMakeRef<HevKrUI3DTextHandleRep>(container.Get(), HevKrUI3DHandleAttrImpl(), 0, 1, true, false);
    ASSERT_NE(Items(*rep), nullptr);
    ASSERT_EQ(Items(*rep)->GetCount(), 1);
    EXPECT_EQ(Text(*rep)->text, HevKrWString(u"-"));
    rep->SetLabel(HevKrString(" 4"));
    rep->SetPosition(Krx3DPoint(5, 0, 0));
    EXPECT_EQ(Text(*rep)->text, HevKrWString(u" 4"));
    EXPECT_EQ(Items(*rep)->GetCount(), 1);
    // An empty main text keeps the previous one; the second text follows it.
    rep->SetLabel(HevKrString());
    rep->SetText(HevKrWString(u"mm"));
    EXPECT_EQ(Text(*rep)->text, HevKrWString(u" 4 mm"));
    rep->SetText(HevKrWString());
    EXPECT_EQ(Text(*rep)->text, HevKrWString(u" 4"));
    EXPECT_EQ(rep->GetMainText(), HevKrString(" 4"));
    // Along a direction the label asks for its contour, which is drawn.
    rep->SetTextDirection(Krx3DVector(1, 0, 0), 0);
    EXPECT_TRUE(Text(*rep)->dotMode);
    EXPECT_NEAR((Text(*rep)->direction - Krx3DVector(1, 0, 0)).Length(), 0.0, 1e-12);
    EXPECT_EQ(Text(*rep)->position, Krx3DPoint(5, 0, 0));
}

// A label that is a key of the drawable's message table (its name) is drawn
// as the table's text; a number, a read-out or a key the table lacks is
// drawn as it stands (not cut at its last dot).
TEST_F(HandleDrawables, ALabelKeyOfItsMessageTableShowsTheTablesText) {
    const std::filesystem::path before = GetNlsFolder();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("orvane-handle-labels-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "HandleLabelTable.ZorNls") << "Labels of a test\n\nPick.Surface1 = \"Surface 1\"\n";
    SetNlsFolder(folder);
    const auto rep =
        HevKrMakeRef<HevKrUI3DTextHandleRep>(container.Get(), HevKrUI3DHandleAttrImpl(), 0, 1, true, false);
    rep->SetName(HevKrString("HandleLabelTable"));
    struct Case {
        const char* label;
        const char16_t* drawn;
    };
    const Case cases[] = {
        {"Pick.Surface1", u"Surface 1"}, {"Pick.Surface2", u"Pick.Surface2"}, {"1.5", u"1.5"},
        {" 5.00 mm", u" 5.00 mm"},       {"Text", u"Text"},                   {"X", u"X"},
    };
    for (const Case& c : cases) {
        rep->SetLabel(HevKrString(c.label));
        EXPECT_EQ(Text(*rep)->text, HevKrWString(c.drawn)) << c.label;
        EXPECT_EQ(rep->GetShownText(), HevKrWString(c.drawn)) << c.label;
        EXPECT_EQ(rep->GetMainText(), HevKrString(c.label)) << "the key itself is kept";
    }
    // The second text follows the table's text.
    rep->SetLabel(HevKrString("Pick.Surface1"));
    rep->SetText(HevKrWString(u"(2)"));
    EXPECT_EQ(Text(*rep)->text, HevKrWString(u"Surface 1 (2)"));
    SetNlsFolder(before);
    std::filesystem::remove_all(folder);
}

TEST_F(HandleDrawables, NoTextHasAContourWhileTheEnvironmentSaysSo) {
    setenv("_GRAPHICS_TEXT_WITHOUT_CONTOUR", "1", 1);
    const auto rep =
        HevKrMakeRef<HevKrUI3DTextHandleRep>(container.Get(), HevKrUI3DHandleAttrImpl(), 0, 1, true, false);
    rep->SetTextDirection(Krx3DVector(0, 1, 0), 0);
    rep->SetLabel(HevKrString("12"));
    EXPECT_FALSE(Text(*rep)->dotMode);
    const auto held = HevKrMakeRef<HevKrUI3DHandleRep>(container.Get(), false, HevKrUI3DHandleAttrImpl(), 0, 0);
    HevKrUI3DHandleRep& plain = *held;
    plain.AddTextLine(Krx3DPoint(), Krx3DVector(1, 0, 0), HevKrString("Key"), true, false, nullptr, 1.0);
    plain.ReplacePointTextLine(0, Krx3DPoint(), Krx3DVector(1, 0, 0), HevKrWString(u"x"), true, HevKrWString());
    EXPECT_FALSE(Text(plain)->dotMode);
}

TEST_F(HandleDrawables, PixelSizedItemsCanBeSwitchedForAFewItems) {
    const auto rep = HevKrMakeRef<HevKrUI3DHandleRep>(container.Get(), false, HevKrUI3DHandleAttrImpl(), 1, 0);
    rep->AddArrow(Krx3DPoint(), Krx3DVector(1, 0, 0), 2.0, 0.3);
    rep->PushPixelSized(false);
    rep->AddArrow(Krx3DPoint(1, 0, 0), Krx3DVector(1, 0, 0), 2.0, 0.3);
    rep->PopPixelSized();
    rep->AddArrow(Krx3DPoint(2, 0, 0), Krx3DVector(1, 0, 0), 2.0, 0.3);
    ASSERT_EQ(Items(*rep)->GetCount(), 3);
    auto point = [&](int i) { return dynamic_cast<const HevKrUI3DFixedArrowRHN*>(Items(*rep)->GetAt(i)); };
    EXPECT_TRUE(point(0)->pixelScaled);
    EXPECT_FALSE(point(1)->pixelScaled);
    EXPECT_TRUE(point(2)->pixelScaled);
    // Items by index: hidden, then removed.
    rep->ShowItem(1, false);
    EXPECT_FALSE(point(1)->IsVisible());
    rep->RemoveItem(0);
    EXPECT_EQ(Items(*rep)->GetCount(), 2);
}

}  // namespace
