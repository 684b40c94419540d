#include <gtest/gtest.h>

#include <vector>

#include "framework/HevKrColor.h"
#include "framework/HevKrEventsPar.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "testing/OrvaneTesting.h"

namespace {

HevKrRefPtr<HevKrTmpDataElement> NewPoint(double x = 0.0) {
    return HevKrRefPtr<HevKrTmpDataElement>::Adopt(new HevKrTmpDataPoint(Krx3DPoint(x, 0, 0)));
}

// Adds a point under the given group and returns a second holder of it.
HevKrRefPtr<HevKrTmpDataElement> AddInGroup(HevKrTmpDataContainer& c, int group) {
    c.SetCurrentGroup(group);
    HevKrRefPtr<HevKrTmpDataElement> e = NewPoint(group);
    HevKrRefPtr<HevKrTmpDataElement> kept(e);
    c.AddElement(e);
    return kept;
}

std::vector<int> Groups(const HevKrTmpDataContainer& c) {
    std::vector<int> groups;
    for (int n = 0; n < c.GetElementCount(); ++n) {
        HevKrRefPtr<HevKrTmpDataElement> e;
        c.GetElement(n, e);
        groups.push_back(e ? e->GetGroup() : 999);
    }
    return groups;
}

class ModifyCounter : public HevKrEventSubscriber {
public:
    void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
        if (HevKrIsA<HevKrParModifyEvent>(&event)) {
            auto& modify = static_cast<HevKrParModifyEvent&>(event);
            EXPECT_FALSE(modify.flag);
            EXPECT_EQ(modify.index, -1);
            ++count;
        }
    }
    int count = 0;
};

HevKrRefPtr<HevKrTmpDataContainer> FreshContainer() { return HevKrMakeRef<HevKrTmpDataContainer>(); }

}  // namespace

TEST(TmpDataColorTest, PackingAndDecoding) {
    EXPECT_EQ(MakeTmpDataColor(300, 0, 0), 255 * 65536 + 256);
    EXPECT_EQ(GetTmpDataColorFirst(MakeTmpDataColor(300, 0, 0)), 255);
    EXPECT_EQ(GetTmpDataColorSecond(MakeTmpDataColor(300, 0, 0)), 0);
    EXPECT_EQ(GetTmpDataColorThird(MakeTmpDataColor(300, 0, 0)), 0);
    // Every colour decodes to its components, is packed and never collides
    // with the palette indices or the no-colour range.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 5) {
                const int v = MakeTmpDataColor(r, g, b);
                ASSERT_EQ(GetTmpDataColorFirst(v), r);
                ASSERT_EQ(GetTmpDataColorSecond(v), g);
                ASSERT_EQ(GetTmpDataColorThird(v), b);
                ASSERT_TRUE(IsPackedTmpDataColor(v));
                ASSERT_FALSE(IsPaletteTmpDataColor(v));
                ASSERT_EQ(v, HevKrColor(r, g, b).ToPackedRgb());
            }
    EXPECT_EQ(MakeTmpDataColor(255, 255, 255), 255 * 65536 + 255 * 256 + 255 + 256);
    // Components above 255 are limited, negative ones reduced to their low byte.
    EXPECT_EQ(MakeTmpDataColor(1000, 256, 255), MakeTmpDataColor(255, 255, 255));
    EXPECT_EQ(GetTmpDataColorThird(MakeTmpDataColor(0, 0, -1)), 255);
}

TEST(TmpDataColorTest, PaletteNoColourAndPackedRanges) {
    EXPECT_EQ(kTmpDataPaletteSize, 17);
    for (int v = 0; v <= 16; ++v) {
        EXPECT_TRUE(IsPaletteTmpDataColor(v));
        EXPECT_FALSE(IsPackedTmpDataColor(v));
    }
    for (int v : {17, 100, 255}) {
        EXPECT_FALSE(IsPaletteTmpDataColor(v));
        EXPECT_FALSE(IsPackedTmpDataColor(v));
    }
    EXPECT_FALSE(IsPaletteTmpDataColor(-1));
    EXPECT_TRUE(IsPackedTmpDataColor(256));
    EXPECT_EQ(MakeTmpDataColor(0, 0, 0), 256);
}

TEST(TmpDataContainerTest, ElementDefaults) {
    HevKrRefPtr<HevKrTmpDataElement> e = NewPoint();
    EXPECT_TRUE(e->IsChanged());
    EXPECT_TRUE(e->IsVisible());
    EXPECT_FALSE(e->IsVisibilityChanged());
    EXPECT_EQ(e->color, 0);
    EXPECT_EQ(e->lineWidth, 2);
    EXPECT_EQ(e->linePattern, 1);
    EXPECT_EQ(e->pointStyle, 6);
    EXPECT_EQ(e->GetGroup(), -1);
    EXPECT_FALSE(e->IsKept());
    EXPECT_FALSE(e->GetSwitch());
    EXPECT_EQ(e->GetName().GetLength(), 0);
    e->ClearChanged();
    e->SetVisible(true);  // same value: no change
    EXPECT_FALSE(e->IsChanged());
    e->SetSwitch(true);
    EXPECT_TRUE(e->IsChanged());
    EXPECT_FALSE(e->IsVisibilityChanged());
    e->ClearChanged();
    e->SetVisible(false);
    EXPECT_TRUE(e->IsChanged());
    EXPECT_TRUE(e->IsVisibilityChanged());
    EXPECT_TRUE(HevKrIsA<HevKrTmpDataElement>(e.Get()));
    EXPECT_TRUE(HevKrIsA<HevKrTmpDataPoint>(e.Get()));
    EXPECT_FALSE(HevKrIsA<HevKrTmpDataLine>(e.Get()));
}

TEST(TmpDataContainerTest, AddTakesOverAndMarksTheElement) {
    auto c = FreshContainer();
    c->SetCurrentGroup(4);
    c->SetNewElementMarks(true, true);
    c->SetName("preview");
    c->SetNameNew(true);
    HevKrRefPtr<HevKrTmpDataElement> e = NewPoint();
    HevKrTmpDataElement* raw = e.Get();
    c->SetModified(false);
    c->AddElement(e);
    EXPECT_FALSE(e);  // the caller's holder is empty
    EXPECT_EQ(raw->GetRefCount(), 1);
    EXPECT_TRUE(c->IsModified());
    EXPECT_EQ(raw->GetGroup(), 4);
    EXPECT_TRUE(raw->IsKept());
    EXPECT_TRUE(raw->IsAlwaysVisible());
    EXPECT_TRUE(raw->GetName() == "preview");

    // Holders of an element kind are taken over too.
    HevKrRefPtr<HevKrTmpDataLine> line = MakeTmpDataLine(Krx3DPoint(), Krx3DPoint(1, 0, 0));
    c->AddElement(line);
    EXPECT_FALSE(line);
    EXPECT_EQ(c->GetElementCount(), 2);

    HevKrRefPtr<HevKrTmpDataElement> out;
    c->GetElement(0, out);
    EXPECT_EQ(out.Get(), raw);
    EXPECT_EQ(raw->GetRefCount(), 2);
    HevKrRefPtr<HevKrTmpDataElement> untouched(out);
    c->GetElement(5, untouched);
    EXPECT_EQ(untouched.Get(), raw);
    c->GetElement(-1, untouched);
    EXPECT_EQ(untouched.Get(), raw);
}

TEST(TmpDataContainerTest, LockedContainerReleasesAddedElement) {
    auto c = FreshContainer();
    c->SetLocked(true);
    HevKrRefPtr<HevKrTmpDataElement> e = NewPoint();
    HevKrRefPtr<HevKrTmpDataElement> watcher(e);
    c->AddElement(e);
    EXPECT_FALSE(e);
    EXPECT_EQ(c->GetElementCount(), 0);
    EXPECT_EQ(watcher->GetRefCount(), 1);  // only the watcher holds it
}

TEST(TmpDataContainerTest, ClearCurrentGroupAndSpareKept) {
    auto c = FreshContainer();
    AddInGroup(*c, 7);
    AddInGroup(*c, -1);
    AddInGroup(*c, 3);
    c->SetCurrentGroup(7);
    c->Clear(true, false);
    EXPECT_EQ(Groups(*c), (std::vector<int>{3}));

    auto d = FreshContainer();
    d->SetNewElementMarks(true, false);
    AddInGroup(*d, 7);
    d->SetNewElementMarks(false, false);
    AddInGroup(*d, -1);
    AddInGroup(*d, 3);
    d->SetCurrentGroup(7);
    d->GetFirstIdList().push_back(1);
    d->GetSecondIdList().push_back(2);
    d->Clear(false, true);
    EXPECT_EQ(Groups(*d), (std::vector<int>{7, 3}));
    EXPECT_TRUE(d->GetFirstIdList().empty());
    EXPECT_TRUE(d->GetSecondIdList().empty());
}

TEST(TmpDataContainerTest, LockRefusesRemovalsButNotTheFullClear) {
    auto c = FreshContainer();
    AddInGroup(*c, 7);
    AddInGroup(*c, -1);
    c->SetLocked(true);
    c->Clear(true, false);
    c->Clear(true, true);
    c->RemoveGroup(7, false, false);
    c->RemoveUnkeptOfCurrentGroup();
    c->RemoveAt(0);
    EXPECT_EQ(Groups(*c), (std::vector<int>{7, -1}));

    // The full clear empties a locked container too.
    c->SetName("n");
    c->SetNameNew(true);
    c->Clear(false, false);
    EXPECT_EQ(c->GetElementCount(), 0);
    EXPECT_TRUE(c->IsLocked());
    EXPECT_FALSE(c->GetNameNew());
    EXPECT_EQ(c->GetName().GetLength(), 0);
}

TEST(TmpDataContainerTest, SwitchingTheGroupEndsTheLockAndNaming) {
    auto c = FreshContainer();
    c->SetCurrentGroup(5);
    c->SetLocked(true);
    c->SetName("n");
    c->SetNameNew(true);
    c->SetCurrentGroup(5);  // the same group: nothing happens
    EXPECT_TRUE(c->IsLocked());
    EXPECT_TRUE(c->GetNameNew());
    c->SetCurrentGroup(6);
    EXPECT_FALSE(c->IsLocked());
    EXPECT_FALSE(c->GetNameNew());
    EXPECT_EQ(c->GetName().GetLength(), 0);
}

TEST(TmpDataContainerTest, CurrentGroupDecidesVisibility) {
    auto c = FreshContainer();
    auto seven = AddInGroup(*c, 7);
    c->SetNewElementMarks(true, true);
    auto sevenAlways = AddInGroup(*c, 7);
    c->SetNewElementMarks(false, false);
    auto any = AddInGroup(*c, -1);
    auto three = AddInGroup(*c, 3);
    c->SetCurrentGroup(3);
    EXPECT_FALSE(seven->IsVisible());
    EXPECT_TRUE(seven->IsVisibilityChanged());
    EXPECT_TRUE(sevenAlways->IsVisible());
    EXPECT_TRUE(any->IsVisible());
    EXPECT_TRUE(three->IsVisible());
    c->SetCurrentGroup(7);
    EXPECT_TRUE(seven->IsVisible());
    EXPECT_FALSE(three->IsVisible());
}

TEST(TmpDataContainerTest, RemoveGroupAndRemoveAt) {
    auto c = FreshContainer();
    c->SetNewElementMarks(true, false);
    AddInGroup(*c, 2);
    c->SetNewElementMarks(false, false);
    AddInGroup(*c, 2);
    AddInGroup(*c, -1);
    AddInGroup(*c, 9);
    c->RemoveGroup(2, true, false);  // kept ones of group 2 (and of negative groups)
    EXPECT_EQ(Groups(*c), (std::vector<int>{2, -1, 9}));
    c->RemoveGroup(2, false, true);
    EXPECT_EQ(Groups(*c), (std::vector<int>{9}));

    auto d = FreshContainer();
    auto first = AddInGroup(*d, 1);
    AddInGroup(*d, 1);
    d->SetModified(false);
    d->RemoveAt(0);
    EXPECT_EQ(d->GetElementCount(), 2);
    EXPECT_EQ(first->GetRefCount(), 1);
    HevKrRefPtr<HevKrTmpDataElement> slot = NewPoint();
    d->GetElement(0, slot);
    EXPECT_FALSE(slot);
    EXPECT_TRUE(d->IsModified());
    d->SetModified(false);
    d->RemoveAt(10);
    EXPECT_TRUE(d->IsModified());
    EXPECT_EQ(d->GetElementCount(), 2);

    d->SetNewElementMarks(true, false);
    AddInGroup(*d, 1);
    d->RemoveUnkeptOfCurrentGroup();
    EXPECT_EQ(Groups(*d), (std::vector<int>{999, 1}));
}

TEST(TmpDataContainerTest, NewElementMarks) {
    auto c = FreshContainer();
    c->SetNewElementMarks(false, true);
    EXPECT_FALSE(c->GetAlwaysVisibleNew());
    c->SetNewElementMarks(true, true);
    EXPECT_TRUE(c->GetKeepNew());
    EXPECT_TRUE(c->GetAlwaysVisibleNew());
}

TEST(TmpDataContainerTest, PublishesModification) {
    auto c = FreshContainer();
    auto listener = HevKrMakeRef<ModifyCounter>();
    c->AddListenerEvent(listener.Get(), HevKrParModifyEvent());
    c->NotifyModified();  // modified at construction
    EXPECT_EQ(listener->count, 1);
    c->SetModified(false);
    c->NotifyModified();
    EXPECT_EQ(listener->count, 1);
    c->SetCurrentGroup(12);
    EXPECT_EQ(listener->count, 2);
    EXPECT_TRUE(c->IsModified());
    c->SetCurrentGroup(12);
    EXPECT_EQ(listener->count, 2);

    // Releasing the listeners drops the links, also those of the elements.
    auto element = AddInGroup(*c, 12);
    auto elementListener = HevKrMakeRef<ModifyCounter>();
    element->AddListenerEvent(elementListener.Get(), HevKrParModifyEvent());
    c->ReleaseAllListeners();
    EXPECT_TRUE(c->GetListenerEntries().empty());
    EXPECT_TRUE(element->GetListenerEntries().empty());
}

TEST(TmpDataContainerTest, ProcessWideInstance) {
    HevKrTmpDataContainer* c = HevKrTmpDataContainer::GetInstance();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c, HevKrTmpDataContainer::GetInstance());
    EXPECT_TRUE(HevKrIsA<HevKrEventSubscriber>(c));
}

// ------------------------------------------------------------------ elements

TEST(TmpDataElementTest, PolyLinePoints) {
    HevKrRefPtr<HevKrTmpDataPolyLine> poly =
        HevKrMakeRef<HevKrTmpDataPolyLine>(std::vector<double>{0, 0, 0, 1, 0, 0, 1, 1, 0}, 0, 2, 1.0);
    EXPECT_EQ(poly->GetPointCount(), 3);
    Krx3DPoint p;
    ASSERT_TRUE(poly->GetPoint(2, p));
    EXPECT_EQ(p, Krx3DPoint(1, 1, 0));
    EXPECT_FALSE(poly->GetPoint(3, p));
    EXPECT_FALSE(poly->GetPoint(-1, p));
    EXPECT_EQ(p, Krx3DPoint(1, 1, 0));

    HevKrRefPtr<HevKrTmpDataPolyLine> partial = HevKrMakeRef<HevKrTmpDataPolyLine>(1, 0, 1.0);
    partial->AddCoordinates({1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(partial->GetPointCount(), 2);
    EXPECT_FALSE(partial->GetPoint(2, p));
    partial->AddPoint(Krx3DPoint(8, 9, 10));
    std::vector<double> coordinates;
    partial->GetCoordinates(coordinates);
    EXPECT_EQ(coordinates.size(), 10u);
    partial->ClearPoints();
    EXPECT_EQ(partial->GetPointCount(), 0);
}

TEST(TmpDataElementTest, LineFromKernelLine) {
    const Krx3DLine line(Krx3DPoint(1, 1, 1), Krx3DVector(0, 5, 0));
    HevKrRefPtr<HevKrTmpDataLine> element = HevKrMakeRef<HevKrTmpDataLine>(line);
    Krx3DPoint start, end;
    element->GetPoints(start, end);
    EXPECT_EQ(start, Krx3DPoint(1, 1, 1));
    EXPECT_EQ(end, Krx3DPoint(1, 6, 1));
    Krx3DLine back;
    element->GetLine(back);
    EXPECT_DOUBLE_EQ(back.GetLength(), 5.0);
}

TEST(TmpDataElementTest, TextDefaultsAndSetters) {
    HevKrRefPtr<HevKrTmpDataText> text = HevKrMakeRef<HevKrTmpDataText>(Krx3DPoint(), HevKrString("abc"), 2);
    EXPECT_EQ(text->GetSize(), 5.0);
    EXPECT_TRUE(text->IsFramed());
    EXPECT_TRUE(text->HasLeaderLine());
    EXPECT_EQ(text->GetDirection(), Krx3DDirection(1, 0, 0));
    EXPECT_FALSE(text->IsNumber());
    text->SetDirection(Krx3DDirection(0, 1, 0));
    EXPECT_EQ(text->GetKind(), 6);

    HevKrRefPtr<HevKrTmpDataText> number = HevKrMakeRef<HevKrTmpDataText>(Krx3DPoint(), 2.5, 3, 1);
    EXPECT_TRUE(number->IsNumber());
    number->SetText(HevKrString("shown"), 4);
    EXPECT_FALSE(number->IsNumber());
    EXPECT_TRUE(number->GetText() == "shown");
    number->SetNumber(1.5, 2, 0);
    double value = 0;
    int digits = 0;
    number->GetNumber(value, digits);
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(digits, 2);
    EXPECT_TRUE(number->IsNumber());
}

// ------------------------------------------------------------------ showing at points and lines

class TmpShowTest : public ::testing::Test {
protected:
    void SetUp() override {
        c = HevKrTmpDataContainer::GetInstance();
        c->SetLocked(false);
        c->Clear(false, false);
        c->SetNewElementMarks(false, false);
    }
    void TearDown() override { c->Clear(false, false); }

    template <class T>
    HevKrRefPtr<T> Last() {
        HevKrRefPtr<HevKrTmpDataElement> e;
        c->GetElement(c->GetElementCount() - 1, e);
        EXPECT_TRUE(HevKrIsA<T>(e.Get()));
        return HevKrRefPtr<T>(static_cast<T*>(e.Get()));
    }

    HevKrTmpDataContainer* c = nullptr;
};

TEST_F(TmpShowTest, IntegerAndNumberTexts) {
    HevKrTmpShow::Integer(Krx3DPoint(1, 2, 3), 42, 5);
    auto integer = Last<HevKrTmpDataText>();
    EXPECT_TRUE(integer->GetWideText() == HevKrWString(u"    42"));
    EXPECT_EQ(integer->GetKind(), 4);
    EXPECT_EQ(integer->color, 5);
    EXPECT_EQ(integer->GetPosition(), Krx3DPoint(1, 2, 3));

    HevKrTmpShow::IntegerPair(Krx3DPoint(), 42, -7, 1);
    EXPECT_TRUE(Last<HevKrTmpDataText>()->GetWideText() == HevKrWString(u"    42,     -7"));

    HevKrTmpShow::Number(Krx3DPoint(), 3.14159, 2, 0, 1, nullptr, 7.0);
    auto number = Last<HevKrTmpDataText>();
    EXPECT_TRUE(number->GetWideText() == HevKrWString(u" 3.142"));
    EXPECT_FALSE(number->IsNumber());
    EXPECT_EQ(number->GetSize(), 7.0);

    const Krx3DDirection up(0, 0, 1);
    HevKrTmpShow::Number(Krx3DPoint(), 3.14159, 2, 4, 6, &up, 5.0);
    auto numeric = Last<HevKrTmpDataText>();
    EXPECT_TRUE(numeric->IsNumber());
    EXPECT_EQ(numeric->GetKind(), 6);
    EXPECT_EQ(numeric->GetDirection(), up);
    EXPECT_EQ(c->GetElementCount(), 4);
}

TEST_F(TmpShowTest, NumberTextIgnoresTheLocale) {
    ORVANE_REQUIRE_COMMA_LOCALE(guard);
    HevKrTmpShow::Number(Krx3DPoint(), 3.14159, 2, 0, 1, nullptr, 5.0);
    EXPECT_TRUE(Last<HevKrTmpDataText>()->GetWideText() == HevKrWString(u" 3.142"));
}

TEST_F(TmpShowTest, TextsPointsLinesAndArrows) {
    const Krx3DDirection along(0, 1, 0);
    HevKrTmpShow::Text(Krx3DPoint(), HevKrWString(u"w"), 3, 9.0, 6, &along);
    auto wide = Last<HevKrTmpDataText>();
    EXPECT_EQ(wide->GetDirection(), along);
    EXPECT_EQ(wide->GetSize(), 9.0);
    HevKrTmpShow::Text(Krx3DPoint(), 3, HevKrString("n"), 9.0, 2, &along, true);
    auto narrow = Last<HevKrTmpDataText>();
    EXPECT_EQ(narrow->GetKind(), 2);  // a direction counts only with kind 6
    EXPECT_TRUE(narrow->GetSwitch());
    EXPECT_TRUE(narrow->GetText() == "n");

    HevKrTmpShow::Point(Krx3DPoint(4, 5, 6), MakeTmpDataColor(10, 20, 30));
    auto point = Last<HevKrTmpDataPoint>();
    EXPECT_EQ(point->GetPoint(), Krx3DPoint(4, 5, 6));
    EXPECT_EQ(GetTmpDataColorSecond(point->color), 20);

    HevKrTmpShow::Line(Krx3DPoint(), Krx3DPoint(1, 1, 1), 4, 7);
    EXPECT_EQ(Last<HevKrTmpDataLine>()->lineWidth, 7);
    HevKrTmpShow::Line(Krx3DPoint(), Krx3DPoint(1, 1, 1), 4);
    EXPECT_EQ(Last<HevKrTmpDataLine>()->lineWidth, 2);

    // A zero direction shows along (1, 0, 0).
    HevKrTmpShow::Arrow(Krx3DPoint(1, 0, 0), Krx3DVector(), 2.0, 1);
    auto arrow = Last<HevKrTmpDataArrow>();
    EXPECT_EQ(arrow->GetDirection(), Krx3DDirection(1, 0, 0));
    EXPECT_EQ(arrow->GetLength(), 2.0);

    HevKrRefPtr<HevKrTmpDataArrow> made = MakeTmpDataArrow(Krx3DPoint(), Krx3DVector(0, 0, 3), 4.0);
    EXPECT_EQ(made->GetDirection(), Krx3DDirection(0, 0, 1));
    EXPECT_EQ(made->GetRefCount(), 1);
    const int count = c->GetElementCount();
    HevKrRefPtr<HevKrTmpDataLine> line = MakeTmpDataLine(Krx3DPoint(), Krx3DPoint(0, 0, 1));
    EXPECT_EQ(c->GetElementCount(), count);  // made, not added
}
