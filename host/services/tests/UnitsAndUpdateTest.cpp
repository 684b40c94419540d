// Unit texts of labels and the update-output signal.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/HevKrEventsPar.h"
#include "host/services/HevKrUpdateValueControlImpl.h"
#include "testing/OrvaneTesting.h"

namespace {

std::string Text(int kind, double value) {
    // Starting from a non-empty text shows that FormatValue replaces it and does not append.
    HevKrWString text(u"old");
    HevKrUIDlgUnitImpl(kind).FormatValue(value, text);
    return ToUtf8StdString(text);
}

TEST(DialogUnits, LabelsByUnitKind) {
    // 0.5 rad * 57.29578 = 28.648, printed with two decimals.
    EXPECT_EQ(Text(2, 0.5), "28.65 deg");
    EXPECT_EQ(Text(1, 12.5), "12.50 mm");
    EXPECT_EQ(Text(3, 7), "7.00");
    // The percentage is not scaled: 33.333 stays 33.33 and does not become 3333.30.
    EXPECT_EQ(Text(4, 33.333), "33.33 %");
    EXPECT_EQ(Text(2, M_PI), "180.00 deg");
}

TEST(DialogUnits, LabelsReadBackToTheirValue) {
    const HevKrUIDlgUnitImpl angle(2);
    HevKrWString text;
    angle.FormatValue(0.5, text);
    // Degrees go back to radians (within the two printed decimals).
    EXPECT_NEAR(angle.ParseValue(text), 0.5, 0.005 / 57.29577951308232 + 1e-15);
    EXPECT_NEAR(angle.ParseValue(HevKrWString(u"180 deg")), M_PI, 1e-15);
    EXPECT_EQ(HevKrUIDlgUnitImpl(1).ParseValue(HevKrWString(u"12.50 mm")), 12.5);
    // Text without a number reads as 0.
    EXPECT_EQ(HevKrUIDlgUnitImpl(1).ParseValue(HevKrWString(u"mm")), 0.0);
}

TEST(DialogUnits, NumbersIgnoreTheProcessLocale) {
    ORVANE_REQUIRE_COMMA_LOCALE(german);
    // A locale-bound formatter would print 12,50 here, and a locale-bound parser would stop at the
    // point below and read 12.
    EXPECT_EQ(Text(1, 12.5), "12.50 mm");
    EXPECT_EQ(HevKrUIDlgUnitImpl(1).ParseValue(HevKrWString(u"12.5 mm")), 12.5);
}

TEST(UpdateValueControl, OneEventPerBurst) {
    struct Listener : HevKrEventSubscriber {
        int updates = 0;
        int invalidations = 0;
        void OnUpdate(HevKrParUIUpdateOutput&, HevKrEventSender&, int) { ++updates; }
        void OnInvalidate(HevKrInvalidateEvent&, HevKrEventSender&, int) { ++invalidations; }
    } listener;
    HevKrUpdateValueControlImpl& control = HevKrUpdateValueControlImpl::Instance();
    EXPECT_TRUE(control.HasClassFlag());
    // Publishing sends the event only while an update is pending, and sending clears that mark, so
    // the second of the two calls below stays silent.
    control.MarkPending();
    listener.Subscribe(&control, HevKrParUIUpdateOutput(), &Listener::OnUpdate, 0);
    listener.Subscribe(&control, HevKrInvalidateEvent(), &Listener::OnInvalidate, 0);
    control.PublishUpdateOutput();
    control.PublishUpdateOutput();
    EXPECT_EQ(listener.updates, 1);
    EXPECT_FALSE(control.IsPending());
    control.MarkPending();
    control.PublishUpdateOutput();
    EXPECT_EQ(listener.updates, 2);
    control.Reset();
    EXPECT_EQ(listener.invalidations, 1);
    // Reset has sent its one invalidate event; after it even a pending update no longer reaches
    // this listener, and the count stays at 2.
    control.MarkPending();
    control.PublishUpdateOutput();
    EXPECT_EQ(listener.updates, 2);
}

}  // namespace
