/*
 * Checks the state HevKrDspMapping keeps for its subclasses: flags, serial number, bounds and two
 * triples. A small derived class fills the protected range members in computeMapping, and the
 * tests read them back through the base getters. ResetRange and ToggleFlag are then checked for
 * what they leave alone as well as for what they change.
 */
#include "framework/HevKrDspMapping.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// A mapping of the kind the shading analyses derive: it gathers a range
// while it computes (here, of the vertices' z) and writes (s, 0) per vertex.
class RangeMapping : public HevKrDspMapping {
    // The declared name is longer than the class's own. Descriptors are compared by name, so two
    // classes declared under the same name would pass for each other.
    HEVKR_DECLARE_CLASS(DspMappingTestRangeMapping, HevKrDspMapping)
    void computeMapping(int, int, const float*, int vertexCount, const float* vertices, int, const double*,
                        float* textureCoordinates, int, HevKrTopFace*) override {
        // Starting at infinity lets the first finite z become the lower bound whatever its sign.
        m_lowerBound = std::numeric_limits<double>::infinity();
        m_upperBound = 0.0;
        m_hasRange = false;
        for (int i = 0; i < vertexCount; ++i) {
            const double z = vertices[3 * i + 2];
            // The comparison is strict, so among vertices of equal z the first one keeps its place
            // in the triple.
            if (z < m_lowerBound) {
                m_lowerBound = z;
                m_firstTriple[0] = vertices[3 * i];
                m_firstTriple[1] = vertices[3 * i + 1];
                m_firstTriple[2] = z;
            }
            if (z > m_upperBound) {
                m_upperBound = z;
                m_secondTriple[0] = vertices[3 * i];
                m_secondTriple[1] = vertices[3 * i + 1];
                m_secondTriple[2] = z;
            }
            m_hasRange = true;
            // The output array may be null; the range is still gathered then.
            if (textureCoordinates) {
                textureCoordinates[2 * i] = 0.5f;
                textureCoordinates[2 * i + 1] = 0.0f;
            }
        }
    }
};

}  // namespace

TEST(DspMapping, FreshMappingState) {
    RangeMapping m;
    EXPECT_FALSE(m.GetFirstFlag());
    EXPECT_TRUE(m.GetSecondFlag());
    EXPECT_FALSE(m.GetThirdFlag());
    EXPECT_EQ(m.GetLowerBound(), 0.0);
    EXPECT_EQ(m.GetUpperBound(), 0.0);
    EXPECT_FALSE(m.HasRange());
    EXPECT_TRUE(m.HasClassFlag());
    EXPECT_FALSE(m.UpdateForView());
    EXPECT_FALSE(m.IsViewDependent());
    EXPECT_FALSE(m.TakeWorldFrameChange());
    EXPECT_TRUE(HevKrIsA<HevKrDspMapping>(&m));
    EXPECT_GE(m.GetSerialNumber(), 0);
}

TEST(DspMapping, ConsecutiveMappingsHaveConsecutiveSerialNumbers) {
    RangeMapping a;
    RangeMapping b;
    auto c = HevKrMakeRef<RangeMapping>();
    // Holds only while no other mapping is made in between, on this thread or another, because the
    // numbers come from one running count.
    EXPECT_EQ(b.GetSerialNumber(), a.GetSerialNumber() + 1);
    EXPECT_EQ(c->GetSerialNumber(), b.GetSerialNumber() + 1);
    // Never reused: one made after another is destroyed still counts on.
    const int last = c->GetSerialNumber();
    c.Reset();
    RangeMapping d;
    EXPECT_EQ(d.GetSerialNumber(), last + 1);
}

TEST(DspMapping, TriplesComeBackAsThreeValuesWhateverTheVectorHeld) {
    RangeMapping m;
    // Empty, too short and too long: the getter must leave three values each time, with nothing of
    // the old content.
    for (std::vector<double> v : {std::vector<double>{}, std::vector<double>{9.0}, std::vector<double>(7, 4.0)}) {
        m.GetFirstTriple(v);
        EXPECT_EQ(v, (std::vector<double>{0.0, 0.0, 0.0}));
        // The first getter left the vector at three values, so it is filled with five again to
        // give the second getter a wrong size too.
        v.assign(5, 1.0);
        m.GetSecondTriple(v);
        EXPECT_EQ(v, (std::vector<double>{0.0, 0.0, 0.0}));
    }
}

TEST(DspMapping, ComputedRangeAndResetRange) {
    RangeMapping m;
    // Both flags start as false and are set here so that a ResetRange that cleared them would be
    // noticed.
    m.SetFirstFlag(true);
    m.SetThirdFlag(true);
    const float vertices[] = {0.f, 0.f, 2.f, 1.f, 2.f, -3.f, 4.f, 5.f, 6.f};
    float uv[6] = {};
    // The z values are 2, -3 and 6. The first sets both bounds to 2, the second lowers one to -3
    // and the third raises the other to 6, each taking its vertex along as the triple.
    m.computeMapping(0, 0, nullptr, 3, vertices, 0, nullptr, uv, 0, nullptr);
    EXPECT_TRUE(m.HasRange());
    EXPECT_EQ(m.GetLowerBound(), -3.0);
    EXPECT_EQ(m.GetUpperBound(), 6.0);
    std::vector<double> first, second;
    m.GetFirstTriple(first);
    m.GetSecondTriple(second);
    EXPECT_EQ(first, (std::vector<double>{1.0, 2.0, -3.0}));
    EXPECT_EQ(second, (std::vector<double>{4.0, 5.0, 6.0}));

    m.ResetRange();
    EXPECT_EQ(m.GetLowerBound(), 0.0);
    EXPECT_EQ(m.GetUpperBound(), 0.0);
    EXPECT_FALSE(m.HasRange());
    // Triples and flags stay.
    std::vector<double> firstAfter, secondAfter;
    m.GetFirstTriple(firstAfter);
    m.GetSecondTriple(secondAfter);
    EXPECT_EQ(firstAfter, first);
    EXPECT_EQ(secondAfter, second);
    EXPECT_TRUE(m.GetFirstFlag());
    EXPECT_TRUE(m.GetSecondFlag());
    EXPECT_TRUE(m.GetThirdFlag());
}

TEST(DspMapping, ToggleFlagActsOnlyWhenTheThirdFlagIsSet) {
    RangeMapping m;
    // While the third flag is false the call refuses: it returns false and the second flag keeps
    // its true.
    EXPECT_FALSE(m.ToggleFlag());
    EXPECT_TRUE(m.GetSecondFlag());
    m.SetThirdFlag(true);
    EXPECT_TRUE(m.ToggleFlag());
    EXPECT_FALSE(m.GetSecondFlag());
    // The result says that a toggle took place, not the new value: both calls return true while
    // the flag goes to false and back.
    EXPECT_TRUE(m.ToggleFlag());
    EXPECT_TRUE(m.GetSecondFlag());
    EXPECT_FALSE(m.GetFirstFlag());
    EXPECT_TRUE(m.GetThirdFlag());
}
