// The over-crowning warnings of the fillet and the flange, posted into the
// group "ZorFlangeDlgWnd", show their texts from the message files in both
// languages, with the raised radius filled into its placeholder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/HevKrConfig.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrString.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrMessageFile.h"
#include "operators/base/HevKrOverCrowning.h"
#include "operators/flange/HevKrRadiusOverCrowning.h"
#include "topology/HevKrTopObject.h"

namespace {

std::filesystem::path FlangeMessagesFolder() {
    const char* data = std::getenv("ORVANE_TEST_DATA");
    const std::filesystem::path tests =
        data != nullptr ? std::filesystem::path(data).parent_path() : std::filesystem::path(__FILE__).parent_path();
    return tests / ".." / ".." / ".." / "Resources" / "NlsFiles";
}

// A flat ruled strip along x over [0, 10], 12 across.
HevKrRefPtr<KrxNurbsDiPar> FlangeMessagesStrip() {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3,
                                         false);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) s->SetControlPoint(i, j, Krx3DPoint(10.0 * i, 12.0 * j, 0.0));
    return s;
}

HevKrRefPtr<HevKrErrorMessage> FlangeMessagesLast(const char* id) {
    std::vector<HevKrRefPtr<HevKrErrorMessage>> all;
    HevKrErrorMsgHandler::Instance()->CollectMessages(0, all);
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if ((*it)->GetId() != nullptr && std::string((*it)->GetId()) == id) {
            return *it;
        }
    }
    return HevKrRefPtr<HevKrErrorMessage>();
}

TEST(FlangeMessages, OvercrowningWarningsShowTheirTexts) {
    for (const char* language : {"english", "german"}) {
        SetNlsFolder(FlangeMessagesFolder() / language);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        // The fillet's circular sections cannot take a radius below half
        // the chord of 12.
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> strips{FlangeMessagesStrip()};
        ApplyOverCrowning(nullptr, 1, kOverCrowningRadius, 1.5, 1.5, false, {0.0}, strips, nullptr, 0.01, 0.0);
        const HevKrRefPtr<HevKrErrorMessage> failed = FlangeMessagesLast("RadiusOverCrowningFailed");
        ASSERT_TRUE(failed) << language;
        HevKrWString raw;
        ASSERT_TRUE(GetNlsText("ZorFlangeDlgWnd", "RadiusOverCrowningFailed", raw)) << language;
        HevKrWString text;
        HevKrWString title;
        GetErrorMessageText(*failed, text, title);
        EXPECT_TRUE(text == raw) << language;
        EXPECT_FALSE(text == u"RadiusOverCrowningFailed") << language;
        HevKrWString warning;
        ASSERT_TRUE(GetNlsText("ZorFeatureNLS", "WarningMessage", warning));
        EXPECT_TRUE(title == warning);

        // The flange's radius 5 over the same chord is raised to 6.
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces{FlangeMessagesStrip()};
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> second;
        ApplyOvercrowning(HevKrMakeRef<HevKrConfig>(), 1, kOvercrowningRadius, 5.0, 5.0, 0, {}, {}, surfaces, second,
                          0.01, 0.0087, 0, 0, 0.0, HevKrRefPtr<HevKrTopObject>(), 1.0);
        const HevKrRefPtr<HevKrErrorMessage> updated = FlangeMessagesLast("RadiusOverCrowningUpdated");
        ASSERT_TRUE(updated) << language;
        ASSERT_TRUE(GetNlsText("ZorFlangeDlgWnd", "RadiusOverCrowningUpdated", raw)) << language;
        GetErrorMessageText(*updated, text, title);
        const std::u16string shown = text.ToStdWString();
        const std::u16string pattern = raw.ToStdWString();
        const std::size_t at = pattern.find(u"/P01");
        ASSERT_NE(at, std::u16string::npos) << language;
        EXPECT_EQ(shown, pattern.substr(0, at) + u"  6.00" + pattern.substr(at + 4)) << language;
        EXPECT_EQ(shown.find(u"/P01"), std::u16string::npos);
    }
    HevKrErrorMsgHandler::Instance()->ClearMessages();
}

}  // namespace
