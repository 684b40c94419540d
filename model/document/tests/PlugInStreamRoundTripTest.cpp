// Models of few and many values a feature, of every stored value type, with
// short and long names, at 1,000 and 10,000 features: read, written and read
// again, every value comes back bit for bit and the block is written again
// byte for byte.
#include "model/document/tests/PlugInStreamSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using PlugInStreamTest::StreamCreator;
using PlugInStreamTest::StreamOperator;

// The stored kinds the extra values cycle through: flag, number, double,
// text, point, frame, int pair, flags, numbers, doubles, texts.
constexpr int kKinds[] = {HevKrParKindBool,   HevKrParKindInt,     HevKrParKindDouble, HevKrParKindWString,
                          HevKrParKindPoint,  HevKrParKindFrame,   HevKrParKindIntPair, HevKrParKindBools,
                          HevKrParKindInts,   HevKrParKindDoubles, HevKrParKindWStrings};
// Eleven kinds. The creator, the filling loop and the comparing loop each take kKinds[i %
// kKindCount], so value 11 is a flag again like value 0. The three must keep the same expression,
// or a value would be filled or read as a kind it was not made with.
constexpr int kKindCount = static_cast<int>(sizeof kKinds / sizeof kKinds[0]);

// The length is a minimum: index 0 with length 2 gives "X0", while index 21 gives "X21", already
// longer and left whole. Names stay distinct because the first letter after the digits ends the
// index, so "X1C..." and "X12D..." cannot meet.
HevKrWString ExtraName(int index, int length) {
    HevKrWString name(u"X");
    name.Append(HevKrWString(index));
    while (name.GetLength() < length) {
        // The letter follows from the length so far: at length 2 it is 'C', at 25 'Z', and at 26
        // it starts over with 'A'. The second unit is the terminating zero Append needs to see the
        // end of the text.
        const char16_t letter[2] = {static_cast<char16_t>(u'A' + name.GetLength() % 26), 0};
        name.Append(letter);
    }
    return name;
}

// Makes "Stream" operators with `extra` more stored values of the kinds
// above, in turn. Keeps no operator of its own.
class MixedCreator : public StreamCreator {
public:
    MixedCreator(int extra, int nameLength) : m_extra(extra), m_nameLength(nameLength) {}

    // The test calls this to build a model, and the manager holds the same creator when the block
    // is read, so both sides have lists with the same names, kinds and order.
    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString& typeName) override {
        if (typeName != u"Stream") {
            return nullptr;
        }
        auto op = HevKrMakeRef<StreamOperator>();
        // The extra values come after the operator's own and are stored by the default of Value().
        // They get no content here; Fill gives it later, so after a read whatever differs from a
        // fresh operator came from the block.
        for (int i = 0; i < m_extra; ++i) {
            PlugInStreamTest::Value(*op->GetParameterList(), ExtraName(i, m_nameLength).GetData(),
                                    kKinds[i % kKindCount]);
        }
        return op;
    }

private:
    int m_extra;
    int m_nameLength;
};

// A small generator of test contents.
struct Source {
    std::uint64_t state;
    // The splitmix64 generator: the state moves by a fixed step and a copy of it is mixed, with
    // unsigned arithmetic that wraps. The same starting state gives the same sequence, so a
    // failing model can be built again exactly.
    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Any bits, the edges among them; signalling NaNs quietened (a copy may
    // quieten one).
    double Double() {
        static const std::uint64_t edges[] = {0x8000000000000000ull, 0x0000000000000001ull, 0xFFF0000000000000ull,
                                              0x7FF0000000000000ull, 0x7FF800000012ABCDull, 0x7FEFFFFFFFFFFFFFull};
        std::uint64_t bits = Next();
        // One draw in five becomes an edge. Bits from the ninth up choose which, so that the
        // choice does not hang on the low byte alone.
        if (bits % 5 == 0) {
            bits = edges[(bits >> 8) % 6];
        } else if ((bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull && (bits & 0x000FFFFFFFFFFFFFull) != 0) {
            // Setting the top mantissa bit turns a signalling NaN into a quiet one and leaves the
            // rest of its payload as drawn. Infinities have a zero mantissa and do not come here.
            bits |= 0x0008000000000000ull;
        }
        double value = 0.0;
        // Copying the bytes keeps the pattern as it is; a numeric conversion would make a
        // different double of it.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    std::int32_t Int() {
        const std::uint64_t r = Next();
        // One draw in seven gives an extreme, the smallest or the largest int by one further bit.
        // The others take 32 bits from the middle of the draw, so negative numbers are as likely
        // as positive ones.
        if (r % 7 == 0) {
            return (r >> 8) % 2 == 0 ? std::numeric_limits<std::int32_t>::min()
                                     : std::numeric_limits<std::int32_t>::max();
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(r >> 16));
    }
    // Empty, short and long texts with letters beyond Latin-1 and pairs of
    // surrogates; no zero unit (a text ends at its first).
    HevKrWString Text() {
        // A quarter of the texts are empty. Of the others a third have 60 to 139 units and the
        // rest 0 to 11. Each condition and each length takes its own draw, and only the branch
        // reached draws, so changing this line shifts all contents that follow.
        const int length = static_cast<int>(Next() % 4 == 0 ? 0 : Next() % 3 == 0 ? 60 + Next() % 80 : Next() % 12);
        std::u16string units;
        while (static_cast<int>(units.size()) < length) {
            const std::uint64_t r = Next();
            switch (r % 4) {
                case 0: units.push_back(static_cast<char16_t>(u'a' + (r >> 8) % 26)); break;
                case 1: units.push_back(static_cast<char16_t>(0x00C0 + (r >> 8) % 0x100)); break;
                case 2: units.push_back(static_cast<char16_t>(0x4E00 + (r >> 8) % 0x1000)); break;
                default:
                    // Both halves of a pair go in together, so no text holds a lone surrogate. The
                    // loop checks the size only between characters, so a text meant to have 5
                    // units ends with 6 when a pair starts at the fifth.
                    units.push_back(static_cast<char16_t>(0xD800 + (r >> 8) % 0x400));
                    units.push_back(static_cast<char16_t>(0xDC00 + (r >> 20) % 0x400));
                    break;
            }
        }
        return HevKrWString(units.c_str(), static_cast<int>(units.size()));
    }
    // The bound is included: Count(9) gives 0 to 9, so empty arrays are among the contents.
    std::size_t Count(std::size_t most) { return static_cast<std::size_t>(Next() % (most + 1)); }
};

// The value's content as bytes: the oracle of "bit for bit", read through the
// getters alone.
std::string BytesOf(const HevKrParValue& value, int kind) {
    std::string out;
    // Doubles are compared as raw bytes because == would not do: a NaN is unequal to itself, and
    // -0.0 equals 0.0 although their bits differ.
    auto put = [&out](const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); };
    // The length goes in front of the units so that the borders between texts count: {"ab", "c"}
    // and {"a", "bc"} have the same letters but different bytes. An empty text still adds four
    // zero bytes, so {""} differs from {}.
    auto putText = [&](const HevKrWString& text) {
        const std::int32_t n = text.GetLength();
        put(&n, sizeof n);
        put(text.GetData(), sizeof(char16_t) * static_cast<std::size_t>(n));
    };
    switch (kind) {
        case HevKrParKindBool: out.push_back(value.GetBool() ? '1' : '0'); break;
        case HevKrParKindInt: {
            const std::int32_t v = value.GetInt();
            put(&v, sizeof v);
            break;
        }
        case HevKrParKindDouble: {
            const double v = value.GetDouble();
            put(&v, sizeof v);
            break;
        }
        case HevKrParKindWString: putText(value.GetWString()); break;
        case HevKrParKindBools:
            for (bool b : value.GetBools()) {
                out.push_back(b ? '1' : '0');
            }
            break;
        case HevKrParKindIntPair:
        case HevKrParKindInts:
            // No count is written, as each number takes four bytes and the total length tells how
            // many there are. Flags above work alike with one character each.
            for (std::int32_t v : value.GetInts()) {
                put(&v, sizeof v);
            }
            break;
        case HevKrParKindWStrings:
            for (const HevKrWString& s : value.GetWStrings()) {
                putText(s);
            }
            break;
        // Points, frames and free doubles share GetDoubles: a point gives 3 numbers or 24 bytes, a
        // frame 12 or 96 bytes.
        default:
            for (double v : value.GetDoubles()) {
                put(&v, sizeof v);
            }
            break;
    }
    return out;
}

// Gives the value a content of its kind from the source.
void Fill(HevKrParValue& value, int kind, Source& source) {
    switch (kind) {
        case HevKrParKindBool: value.SetBool(source.Next() % 2 == 1); break;
        case HevKrParKindInt: value.SetInt(source.Int()); break;
        case HevKrParKindDouble: value.SetDouble(source.Double()); break;
        case HevKrParKindWString: value.SetWString(source.Text()); break;
        // A braced list is evaluated from left to right, so the three draws fall in a fixed order.
        // As plain function arguments their order would be left to the compiler.
        case HevKrParKindPoint: value.SetDoubles({source.Double(), source.Double(), source.Double()}); break;
        case HevKrParKindIntPair: value.SetInts(std::vector<std::int32_t>{source.Int(), source.Int()}); break;
        case HevKrParKindBools: {
            std::vector<bool> flags(source.Count(9));
            for (std::size_t i = 0; i < flags.size(); ++i) {
                // Set by index because the elements of vector<bool> are proxies that a loop over
                // auto& cannot bind to.
                flags[i] = source.Next() % 2 == 1;
            }
            value.SetBools(flags);
            break;
        }
        case HevKrParKindInts: {
            std::vector<std::int32_t> numbers(source.Count(7));
            for (auto& n : numbers) {
                n = source.Int();
            }
            value.SetInts(numbers);
            break;
        }
        case HevKrParKindWStrings: {
            std::vector<HevKrWString> texts(source.Count(4));
            for (auto& t : texts) {
                t = source.Text();
            }
            value.SetWStrings(texts);
            break;
        }
        default: {
            // Frames and free vectors of doubles.
            std::vector<double> numbers(kind == HevKrParKindFrame ? 12 : source.Count(6));
            for (auto& d : numbers) {
                d = source.Double();
            }
            value.SetDoubles(numbers);
            break;
        }
    }
}

using PlugInStreamRoundTrip = PlugInStreamTest::StreamFixture;

// For each member the test builds a model while noting every value's bytes in `held`, writes it,
// and then reads twice: first the block written, then the block written from what was read. `held`
// carries no names; values are matched by position alone, so the building and the comparing loops
// must visit them in the same order.
TEST_F(PlugInStreamRoundTrip, EveryValueOfEveryTypeReadsBackBitForBitAndWritesTheSameBlockAgain) {
    struct Member {
        int features;
        int extra;
        int nameLength;
    };
    // Few values (the test feature's own twenty) at 10,000 features, every
    // type twice with short names and ten times with long ones at 1,000.
    const Member members[] = {{1000, 22, 2}, {1000, 110, 40}, {10000, 0, 2}};
    for (const Member& member : members) {
        SCOPED_TRACE(testing::Message() << member.features << " features, " << member.extra
                                        << " extra values, names of " << member.nameLength);
        ResetManagers();
        auto creator = HevKrMakeRef<MixedCreator>(member.extra, member.nameLength);
        Manager().SetFeatureCreator(creator);
        const CRhinoObject* line = AddSegment(0);
        // Each member gets its own seed, 1000222, 1001140 and 10000002, so each has its own
        // contents and the same ones in every run.
        Source source{static_cast<std::uint64_t>(member.features * 1000 + member.extra * 10 + member.nameLength)};
        // What each value holds as set, feature by feature, in the list's order.
        std::vector<std::string> held;
        for (int f = 0; f < member.features; ++f) {
            HevKrRefPtr<HevKrBuildOperator> made = creator->CreateOperator(HevKrWString(u"Stream"));
            auto* op = static_cast<StreamOperator*>(made.Get());
            op->input->SetSingleFeatureInfo(HevKrFeatureInfo::FromObject(line).Get());
            HevKrParValue* offset = op->FindValue(u"Offset");
            offset->SetDouble(source.Double());
            // Noted through the getter after the set, not from the number drawn, so the comparison
            // measures only what writing and reading change, not what the setter does.
            held.push_back(BytesOf(*offset, HevKrParKindDouble));
            HevKrParValue* label = op->FindValue(u"Label");
            label->SetWString(source.Text());
            held.push_back(BytesOf(*label, HevKrParKindWString));
            // Even features get one section and odd ones two, so neighbouring features differ in
            // array length and a count carried over from the one before would show.
            for (int e = 0; e < 1 + f % 2; ++e) {
                op->Sections()->AddElement(-1, -1, false);
            }
            for (int i = 0; i < member.extra; ++i) {
                HevKrParValue* value = op->FindValue(ExtraName(i, member.nameLength).GetData());
                ASSERT_NE(value, nullptr);
                Fill(*value, kKinds[i % kKindCount], source);
                held.push_back(BytesOf(*value, kKinds[i % kKindCount]));
            }
            auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
            definition->Init(made, nullptr, HevKrWString(u"Feature"), HevKrWString(u"Stream"));
            ASSERT_TRUE(Manager().AddFeature(definition.Get()));
        }
        const std::vector<std::uint8_t> first = WriteBlock();

        // Read, compare, write, read the second block and compare again.
        std::vector<std::uint8_t> second;
        // The order of the passes matters: `second` is empty until the end of pass 0, which writes
        // it from the managers as just read.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(testing::Message() << "read " << pass + 1);
            // Emptied before the read, so that what is compared below can only have come from the
            // block.
            ResetManagers();
            bool read = false;
            const auto reports = ReadBlock(pass == 0 ? first : second, &read);
            ASSERT_TRUE(read);
            EXPECT_TRUE(reports.empty());
            // This must stop the test: with more features than were written, the loop below would
            // index past the end of `held`.
            ASSERT_EQ(Manager().GetFeatureCount(), member.features);
            std::size_t next = 0;
            int differing = 0;
            int f = 0;
            for (const auto& definition : Manager().GetDefinitions()) {
                auto* op = static_cast<StreamOperator*>(definition->GetOperator().Get());
                // Differences are counted, not checked one by one, so a broken reader gives one
                // failure and not up to 112,000 of them (1,000 features with 112 values each).
                differing += BytesOf(*op->FindValue(u"Offset"), HevKrParKindDouble) != held[next++];
                differing += BytesOf(*op->FindValue(u"Label"), HevKrParKindWString) != held[next++];
                differing += op->Sections()->GetCount() != 1 + f % 2;
                for (int i = 0; i < member.extra; ++i) {
                    const HevKrParValue* value = op->FindValue(ExtraName(i, member.nameLength).GetData());
                    differing += value == nullptr || BytesOf(*value, kKinds[i % kKindCount]) != held[next];
                    // Advanced on its own line because || skips the comparison when the value is
                    // missing; an increment inside it would be skipped too and every later value
                    // would be held against the wrong entry.
                    ++next;
                }
                ++f;
            }
            EXPECT_EQ(next, held.size());
            EXPECT_EQ(differing, 0);
            if (pass == 0) {
                // Written while the managers still hold what pass 0 read; the reset at the start
                // of pass 1 empties them.
                second = WriteBlock();
                EXPECT_TRUE(second == first) << "the block read writes the same bytes again";
            }
        }
    }
}

}  // namespace
