// The heap a model's plug-in data block takes while it is read, against the
// block's own size, over models of few and many values a feature with short
// and long names; and every value back bit for bit, the block written again
// the same byte for byte.
#include "model/document/tests/PlugInStreamSupport.h"

#include "testing/OrvaneAllocationProbe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using PlugInStreamTest::StreamCreator;
using PlugInStreamTest::StreamOperator;

// The name of the extra value `index`: "W", the index, then letters up to
// the length asked (distinct for every index).
HevKrWString ExtraName(int index, int length) {
    HevKrWString name(u"W");
    name.Append(HevKrWString(index));
    while (name.GetLength() < length) {
        const char16_t letter[2] = {static_cast<char16_t>(u'a' + name.GetLength() % 26), 0};
        name.Append(letter);
    }
    return name;
}

// Makes "Stream" operators with `extra` more stored doubles. It keeps no
// operator of its own, so that the heap measured is the model's alone.
class WideCreator : public StreamCreator {
public:
    WideCreator(int extra, int nameLength) : m_extra(extra), m_nameLength(nameLength) {}

    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString& typeName) override {
        if (typeName != u"Stream") {
            return nullptr;
        }
        auto op = HevKrMakeRef<StreamOperator>();
        for (int i = 0; i < m_extra; ++i) {
            PlugInStreamTest::Value(*op->GetParameterList(), ExtraName(i, m_nameLength).GetData(),
                                    HevKrParKindDouble)
                ->SetDouble(0.0);
        }
        return op;
    }

private:
    int m_extra;
    int m_nameLength;
};

// Bits of a double from a seed: mostly any number, with the edges among
// them (signed zeros, the smallest subnormal, infinities, a quiet NaN with
// a payload). Signalling NaNs are left out: copying one may quieten it.
std::uint64_t BitsOf(std::uint64_t seed) {
    switch (seed % 11) {
        case 0:
            return 0x8000000000000000ull;  // -0.0
        case 1:
            return 0x0000000000000001ull;  // smallest subnormal
        case 2:
            return 0xFFF0000000000000ull;  // -inf
        case 3:
            return 0x7FF8000000ABCDEFull ^ (seed << 20 & 0x0007FFFFFFF00000ull);  // quiet NaN with payload
        default:
            break;
    }
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    if ((z & 0x7FF0000000000000ull) == 0x7FF0000000000000ull && (z & 0x000FFFFFFFFFFFFFull) != 0) {
        z |= 0x0008000000000000ull;  // quiet
    }
    return z;
}

double DoubleOf(std::uint64_t bits) {
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint64_t BitsOfDouble(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::vector<std::uint8_t> WriteModelBlock() {
    zh::MemoryArchive archive;
    HevKrArchiveWriter adapter(RhinoApp().ActiveDoc(), archive);
    HevKrDocumentWriter writer(adapter);
    EXPECT_TRUE(writer.Write());
    return archive.Buffer();
}

using PlugInStreamMemory = PlugInStreamTest::StreamFixture;

TEST_F(PlugInStreamMemory, ReadingTakesHeapInProportionToTheBlockAndGivesEveryValueBack) {
    struct Member {
        int extra;
        int nameLength;
        double bound;  // peak heap over the block's bytes
    };
    // Few and many values a feature; names of two letters and of forty. A
    // feature of few values is the dearest: its lists, inputs, array
    // elements and texts cost more than its values, which the block holds
    // in a few dozen bytes each.
    const Member members[] = {{0, 2, 4.0},   {0, 40, 4.0},   {30, 2, 4.0},
                              {30, 40, 4.0}, {150, 2, 4.0}, {150, 40, 4.0}};
    constexpr int kFeatures = 1000;
    for (const Member& member : members) {
        SCOPED_TRACE(testing::Message() << member.extra << " extra values, names of " << member.nameLength);
        ResetManagers();
        auto creator = HevKrMakeRef<WideCreator>(member.extra, member.nameLength);
        Manager().SetFeatureCreator(creator);
        const CRhinoObject* line = AddSegment(0);
        // The bits each value holds as written, in the order read back.
        std::vector<std::uint64_t> held;
        std::uint64_t seed = 1;
        for (int f = 0; f < kFeatures; ++f) {
            HevKrRefPtr<HevKrBuildOperator> made = creator->CreateOperator(HevKrWString(u"Stream"));
            auto* op = static_cast<StreamOperator*>(made.Get());
            op->input->SetSingleFeatureInfo(HevKrFeatureInfo::FromObject(line).Get());
            HevKrParValue* offset = op->FindValue(u"Offset");
            offset->SetDouble(DoubleOf(BitsOf(seed++)));
            held.push_back(BitsOfDouble(offset->GetDouble()));
            op->Sections()->AddElement(-1, -1, false);
            for (int i = 0; i < member.extra; ++i) {
                HevKrParValue* value = op->FindValue(ExtraName(i, member.nameLength).GetData());
                value->SetDouble(DoubleOf(BitsOf(seed++)));
                held.push_back(BitsOfDouble(value->GetDouble()));
            }
            auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
            definition->Init(made, nullptr, HevKrWString(u"Feature"), HevKrWString(u"Stream"));
            ASSERT_TRUE(Manager().AddFeature(definition.Get()));
        }
        const std::vector<std::uint8_t> block = WriteModelBlock();
        ResetManagers();

        OrvaneTesting::AllocationProbe probe;
        {
            zh::MemoryArchive archive = zh::MemoryArchive::View(block.data(), block.size());
            HevKrArchiveReader adapter(RhinoApp().ActiveDoc(), archive);
            HevKrDocumentReader reader(adapter);
            ASSERT_TRUE(reader.Read());
        }
        const long long peak = probe.PeakBytes();
        EXPECT_LE(static_cast<double>(peak), member.bound * static_cast<double>(block.size()))
            << peak << " heap bytes for a block of " << block.size() << " ("
            << static_cast<double>(peak) / static_cast<double>(block.size()) << " times)";

        ASSERT_EQ(Manager().GetFeatureCount(), kFeatures);
        std::size_t next = 0;
        int differing = 0;
        for (const auto& definition : Manager().GetDefinitions()) {
            auto* op = static_cast<StreamOperator*>(definition->GetOperator().Get());
            differing += BitsOfDouble(op->FindValue(u"Offset")->GetDouble()) != held[next++];
            for (int i = 0; i < member.extra; ++i) {
                const HevKrParValue* value = op->FindValue(ExtraName(i, member.nameLength).GetData());
                differing += value == nullptr || BitsOfDouble(value->GetDouble()) != held[next];
                ++next;
            }
        }
        EXPECT_EQ(differing, 0);
        // What was read writes the same block again.
        EXPECT_TRUE(WriteModelBlock() == block);
    }
}

}  // namespace
