#include "operators/surfaces/HevKrProfileGuideTable.h"

#include <cstring>
#include <new>

namespace {

// One row per guide-1 mode, one pair (s = 0, s = 1) per guide-2 mode.
constexpr unsigned char kGuideTableSnap[5][5][2] = {
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {{1, 0}, {1, 1}, {0, 0}, {1, 0}, {1, 0}},
    {{1, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 1}},
    {{1, 0}, {1, 0}, {0, 0}, {1, 0}, {1, 0}},
    {{1, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 0}},
};

constexpr int kGuideTableTranslation[5][5][2] = {
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {{2, 0}, {2, 2}, {0, 0}, {2, 0}, {2, 0}},
    {{2, 0}, {2, 0}, {0, 0}, {0, 0}, {0, 2}},
    {{0, 0}, {2, 0}, {0, 0}, {2, 0}, {2, 0}},
    {{0, 0}, {2, 0}, {0, 2}, {2, 0}, {2, 0}},
};

constexpr unsigned char kGuideTableRotation[5][5][2] = {
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {{0, 0}, {1, 1}, {0, 0}, {1, 0}, {1, 0}},
    {{1, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 1}},
    {{1, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 0}},
    {{1, 0}, {1, 0}, {0, 1}, {0, 0}, {0, 0}},
};

struct GuideTableCell {
    int g1, g2, s;
};

constexpr GuideTableCell kGuideTableStartSlides[] = {{2, 1, 0}, {4, 0, 0}, {4, 1, 0},
                                                     {4, 2, 1}, {4, 3, 0}, {4, 4, 0}};
constexpr GuideTableCell kGuideTableEndSlides[] = {{1, 1, 0}, {1, 4, 0}, {2, 1, 0},
                                                   {2, 4, 1}, {3, 4, 0}, {4, 4, 0}};

}  // namespace

HevKrProfileGuideTable::HevKrProfileGuideTable() {
    std::memset(m_snap, 0, sizeof(m_snap));
    std::memset(m_translation, 0, sizeof(m_translation));
    std::memset(m_rotation, 0, sizeof(m_rotation));
    std::memset(m_startSlides, 0, sizeof(m_startSlides));
    std::memset(m_endSlides, 0, sizeof(m_endSlides));
    for (int g1 = 0; g1 < kModes; ++g1) {
        for (int g2 = 0; g2 < kModes; ++g2) {
            for (int s = 0; s < 2; ++s) {
                const int k = IndexOf(g1, g2, s);
                m_snap[k] = kGuideTableSnap[g1][g2][s];
                m_translation[k] = kGuideTableTranslation[g1][g2][s];
                m_rotation[k] = kGuideTableRotation[g1][g2][s];
            }
        }
    }
    for (const GuideTableCell& c : kGuideTableStartSlides) m_startSlides[IndexOf(c.g1, c.g2, c.s)] = 1;
    for (const GuideTableCell& c : kGuideTableEndSlides) m_endSlides[IndexOf(c.g1, c.g2, c.s)] = 1;
}

int HevKrProfileGuideTable::IndexOf(int g1, int g2, int s) {
    if (g1 < 0 || g1 >= kModes || g2 < 0 || g2 >= kModes || (s != 0 && s != 1)) return -1;
    return g1 * 10 + g2 * 2 + s;
}

void HevKrProfileGuideTable::GetInstance(HevKrRefPtr<HevKrProfileGuideTable>& out) {
    out.Reset();
    // The process keeps one reference for good; the table never changes
    // after it is filled.
    static HevKrProfileGuideTable* shared = new (std::nothrow) HevKrProfileGuideTable();
    out = shared;
}
