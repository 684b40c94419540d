// Feature-input items with pick points (typed or picked positions) through
// the plug-in data block: every item and every pick point comes back, a
// second write gives the same bytes, blocks written before pick points were
// stored read as they always did, and a damaged pick-point record costs its
// feature alone.
#include "model/document/HevKrPlugInStream.h"
#include "model/document/tests/PlugInStreamSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

// One item as the test writes it.
struct ItemWanted {
    int object;  // 0 none (a typed position), 1 the box's face, 2 the line
    bool pick;
    Krx3DPoint point;
    bool control;
    bool shift;
    int cplane;
};

// One input per feature, in feature order.
struct InputCase {
    const char* name;
    std::vector<ItemWanted> items;
};

const InputCase kInputCases[] = {
    {"two typed positions",
     {{0, true, Krx3DPoint(1.5, -2.25, 3.0), false, false, -1},
      {0, true, Krx3DPoint(101.5, 0.1, 1e-17), false, true, 1}}},
    {"an object with a pick point and one without",
     {{1, true, Krx3DPoint(0.5, 0.25, -1e300), true, false, -1}, {2, false, Krx3DPoint(), false, false, -1}}},
    {"no items", {}},
};

// The size of a "PickPoint" record: tag, three doubles, two flags, index.
constexpr std::size_t kPickRecord = 4 + 9 + 3 * 8 + 2 + 4;

class InputPickPointStream : public PlugInStreamTest::StreamFixture {
protected:
    void BuildModel() {
        box = AddBox();
        line = AddSegment(0);
        for (std::size_t i = 0; i < std::size(kInputCases); ++i) {
            HevKrRefPtr<HevKrFeatureDefinition> feature =
                MakeStreamFeature(static_cast<int>(i) + 1, line, AddSegment(5.0 + static_cast<double>(i)));
            HevKrFeatureInput* input = InputOf(*feature);
            input->RemoveAllBRepAccesses();
            for (const ItemWanted& wanted : kInputCases[i].items) {
                auto item = HevKrMakeRef<HevKrBRepAccess>();
                if (wanted.object == 1) {
                    item->SetFeatureInfo(Ref(box).Get());
                    item->SetReplacementInfo(
                        HevKrFeatureInfo::FromComponent(box, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 2))
                            .Get());
                } else if (wanted.object == 2) {
                    item->SetFeatureInfo(Ref(line).Get());
                }
                if (wanted.pick) {
                    item->SetPickPoint(wanted.point, wanted.control, wanted.shift, wanted.cplane);
                }
                ASSERT_TRUE(input->AddBRepAccess(item.Get())) << kInputCases[i].name;
            }
        }
    }

    static HevKrFeatureInput* InputOf(const HevKrFeatureDefinition& feature) {
        return static_cast<PlugInStreamTest::StreamOperator*>(feature.GetOperator().Get())->input.Get();
    }

    // The items of the restored input against the case, by their own
    // accessors (not the dump the model text uses).
    void ExpectItems(const HevKrFeatureInput* input, const InputCase& c) const {
        ASSERT_EQ(input->GetBRepAccessCount(), static_cast<int>(c.items.size())) << c.name;
        for (std::size_t k = 0; k < c.items.size(); ++k) {
            const ItemWanted& wanted = c.items[k];
            HevKrBRepAccess* item = input->GetBRepAccess(static_cast<int>(k)).Get();
            const CRhinoObject* object = wanted.object == 1 ? box : wanted.object == 2 ? line : nullptr;
            const HevKrFeatureInfo* info = item->GetEffectiveInfo();
            EXPECT_EQ(info != nullptr ? info->GetObject() : nullptr, object) << c.name << " " << k;
            if (wanted.object == 1) {
                ASSERT_NE(item->GetReplacementInfo(), nullptr);
                EXPECT_EQ(item->GetReplacementInfo()->GetComponentNumber(), 2);
            }
            Krx3DPoint point;
            bool control = false;
            bool shift = false;
            ASSERT_EQ(item->GetPickPoint(point, control, shift), wanted.pick) << c.name << " " << k;
            if (wanted.pick) {
                // Exactly: the doubles are stored as they are.
                EXPECT_EQ(point.GetX(), wanted.point.GetX()) << c.name << " " << k;
                EXPECT_EQ(point.GetY(), wanted.point.GetY()) << c.name << " " << k;
                EXPECT_EQ(point.GetZ(), wanted.point.GetZ()) << c.name << " " << k;
                EXPECT_EQ(control, wanted.control) << c.name << " " << k;
                EXPECT_EQ(shift, wanted.shift) << c.name << " " << k;
                EXPECT_EQ(item->GetStoredCPlaneIndex(), wanted.cplane) << c.name << " " << k;
            }
        }
    }

    std::vector<std::string> DefinitionTexts() const {
        std::vector<std::string> out;
        for (const auto& d : Manager().GetDefinitions()) {
            out.push_back(ToUtf8StdString(d->GetName()) + PlugInStreamTest::DumpList(d->GetParameterList()));
        }
        return out;
    }

    CRhinoObject* box = nullptr;
    CRhinoObject* line = nullptr;
};

std::vector<std::uint8_t> WithoutPickRecords(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> out;
    std::size_t from = 0;
    for (std::size_t at : PlugInStreamTest::FindTag(bytes, "PickPoint")) {
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(from),
                   bytes.begin() + static_cast<std::ptrdiff_t>(at));
        from = at + kPickRecord;
    }
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end());
    return out;
}

TEST_F(InputPickPointStream, EveryItemAndPickPointComesBackAndWritesTheSameBytes) {
    BuildModel();
    const std::string model = ModelText();
    bool ok = false;
    const std::vector<std::uint8_t> bytes = WriteBlock(&ok);
    ASSERT_TRUE(ok);
    // One record per pick point, none for the item without one.
    EXPECT_EQ(PlugInStreamTest::FindTag(bytes, "PickPoint").size(), 3u);

    ResetManagers();
    bool read = false;
    EXPECT_TRUE(ReadBlock(bytes, &read).empty());
    EXPECT_TRUE(read);
    ASSERT_EQ(Manager().GetDefinitions().size(), std::size(kInputCases));
    for (std::size_t i = 0; i < std::size(kInputCases); ++i) {
        ExpectItems(InputOf(*Manager().GetDefinitions()[i]), kInputCases[i]);
    }
    EXPECT_EQ(ModelText(), model);
    EXPECT_EQ(WriteBlock(), bytes);
}

TEST_F(InputPickPointStream, BlocksWithoutPickPointRecordsReadAsBefore) {
    BuildModel();
    const std::vector<std::uint8_t> bytes = WriteBlock();
    const std::vector<std::uint8_t> old = WithoutPickRecords(bytes);
    ASSERT_EQ(old.size(), bytes.size() - 3 * kPickRecord);
    // Items without pick points are written in the layout of before: the
    // block with the pick points dropped from the model is the stripped one.
    for (const auto& d : Manager().GetDefinitions()) {
        HevKrFeatureInput* input = InputOf(*d);
        for (int k = 0; k < input->GetBRepAccessCount(); ++k) {
            input->GetBRepAccess(k)->ClearPickPoint();
        }
    }
    EXPECT_EQ(WriteBlock(), old);

    ResetManagers();
    bool read = false;
    EXPECT_TRUE(ReadBlock(old, &read).empty());
    EXPECT_TRUE(read);
    ASSERT_EQ(Manager().GetDefinitions().size(), std::size(kInputCases));
    // As such a block always read: the two positions are two equal empty
    // items, of which the input keeps one; the objects without pick points.
    const InputCase expected[] = {
        {"old two typed positions", {{0, false, Krx3DPoint(), false, false, -1}}},
        {"old objects", {{1, false, Krx3DPoint(), false, false, -1}, {2, false, Krx3DPoint(), false, false, -1}}},
        {"old no items", {}},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        ExpectItems(InputOf(*Manager().GetDefinitions()[i]), expected[i]);
    }
    EXPECT_EQ(InputOf(*Manager().GetDefinitions()[0])->GetBRepAccess(0)->GetStoredCPlaneIndex(), -1);
}

TEST_F(InputPickPointStream, DamagedPickPointRecordLosesOnlyItsFeature) {
    BuildModel();
    const std::vector<std::uint8_t> bytes = WriteBlock();
    const std::vector<std::string> all = DefinitionTexts();
    const std::vector<std::size_t> picks = PlugInStreamTest::FindTag(bytes, "PickPoint");
    ASSERT_EQ(picks.size(), 3u);
    // The second feature's pick record (the object item's).
    const std::size_t at = picks[2];
    const std::size_t body = at + 4 + 9;
    auto withDouble = [&](std::size_t offset, double value) {
        std::vector<std::uint8_t> out = bytes;
        std::memcpy(out.data() + offset, &value, sizeof value);
        return out;
    };
    auto spliced = [&](std::size_t offset, std::size_t remove, const std::vector<std::uint8_t>& insert) {
        std::vector<std::uint8_t> out(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
        out.insert(out.end(), insert.begin(), insert.end());
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset + remove), bytes.end());
        return out;
    };
    const std::vector<std::uint8_t> record(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                           bytes.begin() + static_cast<std::ptrdiff_t>(at + kPickRecord));
    std::vector<std::uint8_t> badFlag = bytes;
    badFlag[body + 24] = 2;
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"x not a number", withDouble(body, std::numeric_limits<double>::quiet_NaN())},
        {"z infinite", withDouble(body + 16, std::numeric_limits<double>::infinity())},
        {"a flag that is no bool", badFlag},
        {"the body missing", spliced(at + 4 + 9, kPickRecord - 4 - 9, {})},
        {"half the body", spliced(at + 4 + 9 + 12, kPickRecord - 4 - 9 - 12, {})},
        {"a second record after the first", spliced(at + kPickRecord, 0, record)},
    };
    for (const auto& c : cases) {
        ResetManagers();
        const auto reports = ReadBlock(c.bytes);
        EXPECT_EQ(PlugInStreamTest::CountReports(reports, "PlugInReadError", 11), 1) << c.name;
        const std::vector<std::string> left = DefinitionTexts();
        ASSERT_EQ(left.size(), 2u) << c.name;
        EXPECT_EQ(left[0], all[0]) << c.name;
        EXPECT_EQ(left[1], all[2]) << c.name;
    }
    // Cut inside the record: the features before it stay, nothing is read
    // beyond the end.
    for (std::size_t length = at; length < at + kPickRecord; ++length) {
        ResetManagers();
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        bool read = true;
        const auto reports = ReadBlock(cut, &read);
        EXPECT_FALSE(read) << length;
        EXPECT_FALSE(reports.empty()) << length;
        const std::vector<std::string> left = DefinitionTexts();
        ASSERT_EQ(left.size(), 1u) << length;
        EXPECT_EQ(left[0], all[0]) << length;
    }
}

// A pick-point record out of its place (at the top of the block) is an
// unknown record there: reported and passed over.
TEST_F(InputPickPointStream, PickPointRecordOutOfPlaceIsReported) {
    BuildModel();
    const std::vector<std::uint8_t> bytes = WriteBlock();
    const std::string model = ModelText();
    const std::size_t pick = PlugInStreamTest::FindTag(bytes, "PickPoint").front();
    const std::vector<std::uint8_t> record(bytes.begin() + static_cast<std::ptrdiff_t>(pick),
                                           bytes.begin() + static_cast<std::ptrdiff_t>(pick + kPickRecord));
    const std::size_t at = PlugInStreamTest::FindTag(bytes, "CPlaneAttr").front();
    std::vector<std::uint8_t> out(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    out.insert(out.end(), record.begin(), record.end());
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
    ResetManagers();
    const auto reports = ReadBlock(out);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].number, HevKrPlugInStream::TagPickPoint);
    EXPECT_EQ(ModelText(), model);
}

}  // namespace
