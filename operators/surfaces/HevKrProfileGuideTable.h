// The decision table of the profile sweep: for every combination of how the
// profile is held by guide 1 and by guide 2 and of whether it may scale (or
// blend into an end profile), whether the profile can be snapped at all and
// which variables the snapping problem solves for.
//
// Guide modes: 0 no guide; 1 a guide curve; 2 a guide curve that is also a
// curve on its support (continuity 1 or 2); 3 support faces without a guide
// curve, continuity 0; 4 support faces without a guide curve, continuity 1
// or 2. An entry lives at g1 x 10 + g2 x 2 + s (s the scaling flag, 0 or 1).
//
// Every reader checks its arguments: a mode outside 0-4, a flag other than 0
// or 1, or an index outside the table answers "not snappable" (false, 0)
// without reading anything outside the arrays.
#pragma once

#include "framework/HevKrBaseUnknown.h"

class HevKrProfileGuideTable : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrProfileGuideTable, HevKrBaseUnknown)
public:
    static constexpr int kModes = 5;
    static constexpr int kEntries = 50;

    // The shared table, made and filled on the first call and kept for the
    // life of the process; stored in the holder with a reference added (the
    // holder is emptied first). A failed allocation leaves the holder null.
    static void GetInstance(HevKrRefPtr<HevKrProfileGuideTable>& out);

    // A table filled with the entries (GetInstance hands out a shared one).
    HevKrProfileGuideTable();
    HevKrProfileGuideTable(const HevKrProfileGuideTable&) = delete;
    HevKrProfileGuideTable& operator=(const HevKrProfileGuideTable&) = delete;

    bool HasClassFlag() const override { return true; }

    // g1 x 10 + g2 x 2 + s, or -1 when a mode lies outside 0-4 or the flag is
    // neither 0 nor 1.
    static int IndexOf(int g1, int g2, int s);

    // By modes and flag; out-of-range arguments answer false / 0.
    bool IsSnapPossible(int g1, int g2, int s) const { return SnapAt(IndexOf(g1, g2, s)); }
    int GetTranslationFreedom(int g1, int g2, int s) const { return TranslationAt(IndexOf(g1, g2, s)); }
    bool HasRotationFreedom(int g1, int g2, int s) const { return RotationAt(IndexOf(g1, g2, s)); }
    bool StartSlides(int g1, int g2, int s) const { return StartSlidesAt(IndexOf(g1, g2, s)); }
    bool EndSlides(int g1, int g2, int s) const { return EndSlidesAt(IndexOf(g1, g2, s)); }

    // By table index (0 to 49); any other index answers false / 0.
    bool SnapAt(int index) const { return InTable(index) && m_snap[index] != 0; }
    int TranslationAt(int index) const { return InTable(index) ? m_translation[index] : 0; }
    bool RotationAt(int index) const { return InTable(index) && m_rotation[index] != 0; }
    bool StartSlidesAt(int index) const { return InTable(index) && m_startSlides[index] != 0; }
    bool EndSlidesAt(int index) const { return InTable(index) && m_endSlides[index] != 0; }

private:
    static bool InTable(int index) { return index >= 0 && index < kEntries; }

    unsigned char m_snap[kEntries];
    int m_translation[kEntries];
    unsigned char m_rotation[kEntries];
    unsigned char m_startSlides[kEntries];
    unsigned char m_endSlides[kEntries];
};
