// A fillet run that is asked to trim both supports gives the whole result
// (both trimmed, true) or answers false with the message naming the support
// it could not trim, and hands out nothing. Tests of the fillet surface
// itself then run it once more with no trims asked, where a fillet alone is
// the whole answer.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletSupportPairs.h"

namespace fillet_whole {

inline bool TrimRefusalPosted() {
    return fillet_pairs::Posted("TrimmingSupport1Fails") || fillet_pairs::Posted("TrimmingSupport2Fails") ||
           fillet_pairs::Posted("TrimmingSupportAllFails");
}

// Checks what a refused run leaves: nothing handed out, its reason posted.
inline void ExpectTrimRefused(const HevKrTopFilletOperator310& op, bool ran, int trimmed) {
    EXPECT_FALSE(ran);
    EXPECT_EQ(trimmed, 0);
    EXPECT_FALSE(op.filletResult);
    EXPECT_FALSE(op.assembledResult);
    EXPECT_FALSE(op.support1Trimmed);
    EXPECT_FALSE(op.support2Trimmed);
    std::string said;
    std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
    HevKrErrorMsgHandler::Instance()->CollectMessages(0, messages);
    for (const auto& m : messages) said += std::string(" ") + m->GetId();
    EXPECT_TRUE(TrimRefusalPosted()) << "messages:" << said;
}

// Runs with the trims as set: true with trim status 3, or refused as above.
// A refused run is made again without trims; the answer is whether a fillet
// came, and `refused` says which way it went.
inline bool RunWholeOrWithoutTrims(HevKrTopFilletOperator310& op, int& trimmed, bool* refused = nullptr) {
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    const bool ran = op.Run(trimmed);
    if (refused != nullptr) *refused = !ran;
    if (ran) {
        EXPECT_EQ(trimmed, 3) << "a run that answers true trims both supports";
        return true;
    }
    ExpectTrimRefused(op, ran, trimmed);
    if (!TrimRefusalPosted()) return false;
    op.SetTrimOptions(0, 0, 0);
    const bool again = op.Run(trimmed);
    EXPECT_EQ(trimmed, 0);
    return again;
}

}  // namespace fillet_whole
