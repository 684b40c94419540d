// The host side of a 3D handle: the events it publishes, the process-wide
// hovered count, the listening drawable among the alternates, picking only
// objects older than the drag, and a release from the drag-end handler.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrEventsCmd.h"
#include "host/services/HevKrMouseEventListenerRHN.h"
#include "host/services/HevKrUI3DHandleImpl.h"
#include "interaction/tools/HevKrUIContextMenuImpl.h"
#include "platform/host/document/rhinoSdk.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "host/services/tests/TopViewTestSupport.h"

namespace {

// Writes each event it knows as a short word into one list, so that a test can compare both the
// kinds and the order of events in a single check. Other events leave no trace.
class Recorder : public HevKrEventSubscriber {
public:
    void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
        if (dynamic_cast<HevKrUIPreactivateEvent*>(&event) != nullptr) {
            seen.push_back("pre");
        } else if (dynamic_cast<HevKrUIEndPreactivateEvent*>(&event) != nullptr) {
            seen.push_back("endpre");
        } else if (auto* change = dynamic_cast<HevKrUIDlgChangeValueEvent*>(&event)) {
            // The kind becomes part of the word: 1 at the start of a drag, 2 for a step and 3 at
            // its end, so an end reads "change 3".
            seen.push_back("change " + std::to_string(change->kind));
            // The word is stored before the callback runs, so the end is on record whatever the
            // callback does to the sender. The test for an empty onEnd is needed because calling
            // an empty std::function throws.
            if (change->kind == 3 && onEnd) {
                onEnd();
            }
        } else if (dynamic_cast<HevKrUIEditEvent*>(&event) != nullptr) {
            seen.push_back("edit");
        }
    }
    std::vector<std::string> seen;
    std::function<void()> onEnd;
};

// Counts its deletion.
class ProbedImpl : public HevKrUI3DHandleImpl {
public:
    ProbedImpl(int* deleted, int kind1, int kind2)
        : HevKrUI3DHandleImpl(nullptr, HevKrString("Probe"), nullptr, 2, kind1, kind2), m_deleted(deleted) {}
    // Writes through the pointer given to the constructor, so the counter has to outlive the
    // object. The test declares it before the reference that holds the object.
    ~ProbedImpl() override { ++*m_deleted; }

private:
    int* m_deleted;
};

// Subscribes one recorder to the four event types it can name; the temporary events only tell
// which type is meant. When two recorders are put on the same handle, the order of the calls to
// Listen decides which one hears an event first.
void Listen(HevKrUI3DHandleImpl& impl, Recorder& recorder) {
    impl.AddListenerEvent(&recorder, HevKrUIPreactivateEvent());
    impl.AddListenerEvent(&recorder, HevKrUIEndPreactivateEvent());
    impl.AddListenerEvent(&recorder, HevKrUIDlgChangeValueEvent());
    impl.AddListenerEvent(&recorder, HevKrUIEditEvent());
}

class HandleImpl : public ::testing::Test {
protected:
    void SetUp() override {
        zh::App::NewDocument();
        // The count is static and outlives a single handle, so it is set to zero on both sides of
        // a test. Otherwise a hover left over from one test would shift the numbers in the next.
        HevKrUI3DHandleImpl::ResetHoveredCount();
    }
    void TearDown() override { HevKrUI3DHandleImpl::ResetHoveredCount(); }
};

TEST_F(HandleImpl, HoveringCountsOncePerImplementation) {
    auto a = HevKrMakeRef<HevKrUI3DHandleImpl>(nullptr, HevKrString("A"), nullptr, 2, 0, 0);
    auto b = HevKrMakeRef<HevKrUI3DHandleImpl>(nullptr, HevKrString("B"), nullptr, 2, 0, 0);
    auto recorder = HevKrMakeRef<Recorder>();
    Listen(*a, *recorder);
    a->BeginHover(Krx3DPoint(1, 2, 3), Krx3DPoint(4, 5, 6));
    // The repeated hover is published again but not counted again: the count stays at 1 while the
    // list gets a second "pre". The doubled EndHover below behaves the same way, so the count
    // cannot fall below the number of handles still hovered.
    a->BeginHover(Krx3DPoint(1, 2, 3), Krx3DPoint(4, 5, 6));
    EXPECT_EQ(HevKrUI3DHandleImpl::GetHoveredCount(), 1);
    EXPECT_TRUE(a->GetHoverPoint().DistanceTo(Krx3DPoint(1, 2, 3)) == 0.0);
    b->BeginHover(Krx3DPoint(), Krx3DPoint());
    EXPECT_EQ(HevKrUI3DHandleImpl::GetHoveredCount(), 2);
    a->EndHover(Krx3DPoint(), Krx3DPoint());
    a->EndHover(Krx3DPoint(), Krx3DPoint());
    EXPECT_EQ(HevKrUI3DHandleImpl::GetHoveredCount(), 1);
    // The handle b is still hovered here and accounts for the remaining 1. No EndHover is called
    // for it, so the drop to 0 comes from the drag alone.
    b->BeginDrag(Krx3DPoint(), Krx3DPoint());
    b->EndDrag();  // the end of a drag ends the hover
    EXPECT_EQ(HevKrUI3DHandleImpl::GetHoveredCount(), 0);
    // Only a has the recorder, so the hover and drag of b do not show up in this list.
    EXPECT_EQ(recorder->seen, (std::vector<std::string>{"pre", "pre", "endpre", "endpre"}));
    // A hovered implementation that goes away takes its count with it.
    {
        auto c = HevKrMakeRef<HevKrUI3DHandleImpl>(nullptr, HevKrString("C"), nullptr, 2, 0, 0);
        c->BeginHover(Krx3DPoint(), Krx3DPoint());
        EXPECT_EQ(HevKrUI3DHandleImpl::GetHoveredCount(), 1);
    }
    EXPECT_EQ(HevKrUI3DHandleImpl::GetHoveredCount(), 0);
    // The recorder was declared after the handle and is therefore let go first at the end of the
    // scope. The listeners are taken off while both are still there.
    a->RemoveAllListeners();
}

TEST_F(HandleImpl, ADragPublishesBeginStepsAndOneEndAndFeedsTheDirectionFilter) {
    auto impl = HevKrMakeRef<HevKrUI3DHandleImpl>(nullptr, HevKrString("H"), nullptr, 2, 0, 0);
    auto recorder = HevKrMakeRef<Recorder>();
    Listen(*impl, *recorder);
    const unsigned int before = CRhinoObject::NextRuntimeObjectSerialNumber();
    impl->BeginDrag(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0));
    // The drag takes its limit from the running serial numbers of the document's objects. Picking
    // later compares against it, so it must not lie below the number that was next before the
    // drag.
    EXPECT_GE(impl->GetSerialLimit(), before);
    impl->DragStep(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 3, 0));
    impl->DragStep(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 4, 0));
    HevKrRefPtr<HevKrUI3DGeoDirFilterImpl> dir;
    impl->GetDirectionFilter(dir);
    ASSERT_TRUE(dir);
    // The line runs between the two points of the latest step, from (0, 0, 0) to (0, 4, 0). The
    // earlier step of length 3 has been replaced, not added.
    EXPECT_DOUBLE_EQ(dir->GetDragLine().GetLength(), 4.0);
    impl->SetSnapActive(true);
    impl->EndDrag();
    impl->NotifyEdit();
    EXPECT_FALSE(impl->IsSnapActive());
    // Two steps give two entries, and the edit comes only from the explicit NotifyEdit. There is
    // no "endpre", although the recorder listens for it, because this handle was never hovered.
    EXPECT_EQ(recorder->seen, (std::vector<std::string>{"change 1", "change 2", "change 2", "change 3", "edit"}));
    impl->RemoveAllListeners();
}

TEST_F(HandleImpl, ReleasingFromTheDragEndHandlerKeepsItAliveUntilPublished) {
    int deleted = 0;
    auto recorder = HevKrMakeRef<Recorder>();
    auto late = HevKrMakeRef<Recorder>();  // reached after the releasing one
    // Adopt takes over the reference that the new object starts with. That makes held the only
    // owner, so that resetting it in the handler really is the last release from outside.
    HevKrRefPtr<HevKrUI3DHandleImpl> held = HevKrRefPtr<HevKrUI3DHandleImpl>::Adopt(new ProbedImpl(&deleted, 0, 0));
    // A plain pointer is needed for the calls below, since held becomes empty in the middle of
    // EndDrag.
    HevKrUI3DHandleImpl* impl = held.Get();
    Listen(*impl, *late);
    Listen(*impl, *recorder);  // registered last: reached first
    // Runs inside EndDrag, while the event is still on its way to the other recorder. The count of
    // 0 after the reset shows that the implementation outlives its last outside reference for as
    // long as it is publishing.
    recorder->onEnd = [&] {
        impl->ReleaseFromHandle();
        held.Reset();  // the handle lets go of its only reference
        EXPECT_EQ(deleted, 0);
    };
    impl->BeginDrag(Krx3DPoint(), Krx3DPoint());
    impl->EndDrag();
    // The object is gone as soon as EndDrag has returned, so impl must not be used from here on,
    // not even to remove the listeners.
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(late->seen.back(), "change 3");
}

TEST_F(HandleImpl, OneDrawableListensAmongTheAlternates) {
    auto plain = HevKrMakeRef<HevKrUI3DHandleImpl>(nullptr, HevKrString("P"), nullptr, 2, 0, 0);
    EXPECT_EQ(plain->GetFirstAlternate(), nullptr);
    plain->SetFirstAlternateActive(true);  // nothing to switch to
    EXPECT_EQ(plain->ActiveDrawable(), plain->GetPrimary());
    EXPECT_TRUE(plain->GetPrimary()->IsListening());

    // Made with this name and a 1 in place of the first 0, the handle has a first alternate from
    // the start, whereas the plain one above has none. The second alternate exists only after
    // CreateSecondAlternate, whose number is appended to the name.
    auto cursor = HevKrMakeRef<HevKrUI3DHandleImpl>(nullptr, HevKrString("HevKrUI3DCursorCenterHandle"), nullptr, 2,
                                                     1, 0);
    ASSERT_NE(cursor->GetFirstAlternate(), nullptr);
    EXPECT_TRUE(cursor->GetPrimary()->IsListening());
    EXPECT_FALSE(cursor->GetFirstAlternate()->IsListening());
    cursor->CreateSecondAlternate(3);
    ASSERT_NE(cursor->GetSecondAlternate(), nullptr);
    EXPECT_EQ(std::string(cursor->GetSecondAlternate()->GetName().GetData()), "HevKrUI3DCursorCenterHandle3");
    EXPECT_FALSE(cursor->GetSecondAlternate()->IsListening());

    // Reads the three drawables in the order primary, first, second, fetching them anew on each
    // call. It must not be called after Detach, which leaves the primary null.
    auto listening = [&] {
        std::vector<bool> out;
        for (auto* d : {cursor->GetPrimary(), cursor->GetFirstAlternate(), cursor->GetSecondAlternate()}) {
            out.push_back(d->IsListening());
        }
        return out;
    };
    cursor->SetSecondAlternateActive(true);
    EXPECT_EQ(listening(), (std::vector<bool>{false, false, true}));
    // The first while the second is active: the second goes, its flag too.
    cursor->SetFirstAlternateActive(true);
    EXPECT_EQ(listening(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(cursor->ActiveDrawable(), cursor->GetFirstAlternate());
    // With the first switched off the primary takes over and not the second, which shows that the
    // second's request was really dropped above and not just hidden.
    cursor->SetFirstAlternateActive(false);
    EXPECT_EQ(listening(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(cursor->ActiveDrawable(), cursor->GetPrimary());
    for (auto* d : {cursor->GetPrimary(), cursor->GetFirstAlternate(), cursor->GetSecondAlternate()}) {
        EXPECT_FALSE(d->IsSwitching());
    }
    // The second alternate is not the active one at this point, so the tolerance has to reach idle
    // drawables too.
    cursor->SetPickTolerance(4.0);
    EXPECT_DOUBLE_EQ(cursor->GetSecondAlternate()->GetTolerance(), 4.0);
    cursor->SetListening(false);
    EXPECT_EQ(listening(), (std::vector<bool>{false, false, false}));
    cursor->Detach();
    EXPECT_EQ(cursor->GetPrimary(), nullptr);
    cursor->SetAxis(Krx3DAxis());  // nothing left to place: no effect
}

TEST_F(HandleImpl, SmallSettersKeepTheirRules) {
    auto impl = HevKrMakeRef<HevKrUI3DHandleImpl>(nullptr, HevKrString("H"), nullptr, 2, 0, 0);
    impl->SetPickMode(5);
    impl->SetPickMode(1);
    impl->SetPickMode(-2);
    // The pick mode is only seen through picking; the axis key starts at '-'.
    EXPECT_EQ(impl->GetAxisKey(), '-');
    HevKrRefPtr<HevKrUI3DGeoFilterImpl> filter;
    impl->GetGeometryFilter(filter);
    ASSERT_TRUE(filter);
    // The filter fetched above is the one the handle itself works with, so settings made on the
    // handle can be read back from it.
    impl->SetSpecialPointMask(6);
    EXPECT_EQ(filter->GetSpecialPointMask(), 6);
    impl->SetSpecialPointSnapping(true);
    EXPECT_TRUE(filter->GetSpecialPointSnapping());
    // Starts at -1 so that the 0 below proves the call writes the kind even when it returns false.
    int kind = -1;
    Krx3DPoint p;
    EXPECT_FALSE(impl->GetSpecialSnapPoint(p, kind));
    EXPECT_EQ(kind, 0);
    EXPECT_FALSE(impl->HasCurveSnap());
    EXPECT_FALSE(impl->GetCurveSnapPoint(p));
    EXPECT_EQ(impl->ShowContextMenu(1, 1), 0);  // no menu

    // A restricting body: only a single body counts.
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    auto bodyImpl = HevKrMakeRef<HevKrTopBodyImpl>();
    ASSERT_TRUE(bodyImpl->TakeONObject(GeometryRef<ON_Object>::Owning(twins.brep.release())));
    auto body = HevKrMakeRef<HevKrTopBody>(bodyImpl.Get());
    // A restricting body is taken directly as the snap target. It needs no drag before it, unlike
    // objects of the document, which must pass the serial limit.
    impl->SetRestrictingBody({HevKrRefPtr<HevKrTopObject>(body.Get())});
    EXPECT_TRUE(impl->PickObject());
    EXPECT_EQ(filter->GetSnapObject(), body.Get());
    EXPECT_EQ(impl->GetGeometryFilterState(), 2);
    // Two entries lift the restriction, even though both are the same body. The pick then falls
    // back to the document and finds nothing.
    impl->SetRestrictingBody({HevKrRefPtr<HevKrTopObject>(body.Get()), HevKrRefPtr<HevKrTopObject>(body.Get())});
    EXPECT_FALSE(impl->PickObject());  // no drag yet: nothing picked either
}

// Stands in for a real menu, so no window opens. Only Track gives an answer, and it packs both
// coordinates into one number: (3, 4) gives 304, while swapped arguments would give 403.
class MenuPresenter : public HevKrUIContextMenuPresenter {
public:
    void AddKeyedItem(int, const HevKrString&, const HevKrString&, int) override {}
    void AddTextItem(const HevKrWString&, int) override {}
    void AddCommandItem(const HevKrString&, int, int) override {}
    void AddSeparator() override {}
    void SetItemChecked(int, bool) override {}
    void SetItemEnabled(int, bool) override {}
    void Clear() override {}
    int Track(int x, int y) override { return x * 100 + y; }
};

TEST_F(HandleImpl, TheContextMenuShowsAtTheCursorFromTheHandle) {
    // The maker is a static setting shared by all menus, so it has to be in place before the menu
    // is shown and is cleared again at the end of the test. The checks in between are EXPECTs,
    // which do not leave the test early.
    HevKrUIContextMenuImpl::SetPresenterMaker(
        [](const HevKrString&, HevKrUIContextMenuImpl*) { return std::make_unique<MenuPresenter>(); });
    auto impl = HevKrMakeRef<HevKrUI3DHandleImpl>(nullptr, HevKrString("H"), nullptr, 2, 0, 0);
    auto menu = HevKrMakeRef<HevKrUIContextMenuImpl>(HevKrString("Ctx"));
    menu->AddToggleItem("T", "G", 1);
    impl->SetContextMenu(menu.Get());
    EXPECT_EQ(impl->ShowContextMenu(3, 4), 304);
    impl->CloseContextMenu();
    EXPECT_EQ(menu->GetPresenter(), nullptr);
    HevKrUIContextMenuImpl::SetPresenterMaker({});
}

// Picking in a top view over a box in the document.
class HandleImplPick : public HandleImpl {
protected:
    void SetUp() override {
        // Has to come first: it replaces the document, and the view set up below must belong to
        // the new one.
        HandleImpl::SetUp();
        CRhinoDoc* doc = RhinoApp().ActiveDoc();
        ASSERT_TRUE(host_test::LookFromAbove(doc, 12.0, view));
    }
    CRhinoView* view = nullptr;
};

TEST_F(HandleImplPick, AnObjectMadeAfterTheDragBeganIsNeverPicked) {
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    OrvaneTestBreps::Twins old = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    // Added before BeginDrag, so its serial number lies below the limit the drag will set.
    ASSERT_NE(doc->AddBrepObject(*old.brep), nullptr);
    auto impl = HevKrMakeRef<HevKrUI3DHandleImpl>(nullptr, HevKrString("H"), nullptr, 2, 0, 0);
    const Krx3DPoint overOld(1.0, 0.75, 5.0);
    // Before any drag the serial limit is 0: nothing qualifies.
    EXPECT_FALSE(impl->SnapPoint(overOld, false));
    EXPECT_FALSE(impl->WasObjectFound());

    impl->BeginDrag(Krx3DPoint(), Krx3DPoint());
    // A box made during the drag, away from the first one.
    OrvaneTestBreps::Twins made = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    // The box is 2 wide, so the shifted copy covers x from 6 to 8. The point at x = 7 is over its
    // middle and well clear of the first box, which ends at x = 2.
    ON_Xform shift = ON_Xform::TranslationTransformation(ON_3dVector(6, 0, 0));
    made.brep->Transform(shift);
    ASSERT_NE(doc->AddBrepObject(*made.brep), nullptr);
    EXPECT_FALSE(impl->SnapPoint(Krx3DPoint(7.0, 0.75, 5.0), false));
    EXPECT_EQ(impl->GetPickedObject(), nullptr);

    // The same handle in the same drag still finds the older box, so the miss above was due to the
    // age of the object and not to the view or the point.
    EXPECT_TRUE(impl->SnapPoint(overOld, false));
    EXPECT_TRUE(impl->WasObjectFound());
    // The snap ran on the picked box: seen from above, its bottom face.
    HevKrRefPtr<HevKrUI3DGeoFilterImpl> filter;
    impl->GetGeometryFilter(filter);
    EXPECT_EQ(filter->GetState(), 2);
    Krx3DPoint hit;
    filter->GetResultFrame().GetOrigin(hit);
    EXPECT_NEAR(hit.DistanceTo(Krx3DPoint(1.0, 0.75, 0.0)), 0.0, 1e-9);
    // The mask used for the snap was put back.
    EXPECT_EQ(filter->GetSpecialPointMask(), 1);
    // The picked object is held only for the length of the drag; ending it clears the pick.
    impl->EndDrag();
    EXPECT_EQ(impl->GetPickedObject(), nullptr);
}

}  // namespace
