// Fuzz target: the flat points store's reader of the highlight analysis'
// stored parameters ("FlatResultInts", "FlatResultDoubles"). The input is a
// 32-bit count of ints, the ints, then doubles for the rest. Every record the
// reader keeps must be well formed, and what it keeps is written back to a
// stored form that reads again without refusals to the same records.
//
// Built with ZH_FLAT_POINTS_SEEDS, the same source is a program that writes
// the seed inputs (stored forms from the store's writer) into the folder given.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "framework/HevKrParValue.h"
#include "operators/base/HevKrTopFlatPoints.h"

namespace {

// Ends the process on a failed check, which is how the fuzzer learns that the input is worth
// keeping.
[[maybe_unused]] void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// Both parameters are created anew with each instance. The target uses a separate one for the
// input and for each write, so nothing left from an earlier step can hide a loss.
struct Stored {
    HevKrRefPtr<HevKrParValue> ints = HevKrMakeRef<HevKrParValue>(HevKrWString(u"FlatResultInts"), HevKrParKindInts);
    HevKrRefPtr<HevKrParValue> doubles =
        HevKrMakeRef<HevKrParValue>(HevKrWString(u"FlatResultDoubles"), HevKrParKindDoubles);
};

// Must mirror the decoding in the fuzz entry: a 4-byte count, the ints, then the doubles, all in
// the machine's byte order. Four ints and two doubles give 4 + 16 + 16 = 36 bytes.
[[maybe_unused]] std::string Encode(const std::vector<std::int32_t>& ints, const std::vector<double>& doubles) {
    const std::uint32_t count = static_cast<std::uint32_t>(ints.size());
    std::string bytes(reinterpret_cast<const char*>(&count), sizeof count);
    bytes.append(reinterpret_cast<const char*>(ints.data()), ints.size() * sizeof(std::int32_t));
    bytes.append(reinterpret_cast<const char*>(doubles.data()), doubles.size() * sizeof(double));
    return bytes;
}

}  // namespace

#ifndef ZH_FLAT_POINTS_SEEDS

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(std::uint32_t)) {
        return 0;
    }
    std::uint32_t count = 0;
    // Copied instead of read through a cast pointer, because the input has no guaranteed
    // alignment; the ints and doubles below are copied for the same reason.
    std::memcpy(&count, data, sizeof count);
    data += sizeof count;
    size -= sizeof count;
    // The count can be any 32-bit number, so it is capped by the bytes present. With 20 bytes
    // left, a count of 1000 yields 5 ints and no doubles, while a count of 3 yields 3 ints and one
    // double.
    const std::size_t intCount = std::min<std::size_t>(count, size / sizeof(std::int32_t));
    std::vector<std::int32_t> ints(intCount);
    if (intCount > 0) {
        std::memcpy(ints.data(), data, intCount * sizeof(std::int32_t));
    }
    data += intCount * sizeof(std::int32_t);
    size -= intCount * sizeof(std::int32_t);
    // A tail shorter than one double is ignored.
    std::vector<double> doubles(size / sizeof(double));
    if (!doubles.empty()) {
        std::memcpy(doubles.data(), data, doubles.size() * sizeof(double));
    }

    Stored input;
    input.ints->SetInts(ints);
    input.doubles->SetDoubles(doubles);
    HevKrTopFlatPoints store;
    const int refused = store.ReadFromParameters(input.ints.Get(), input.doubles.Get());
    // Bounds kept and refused records together by the number of ints: 7 ints allow at most 7 / 2 +
    // 1 = 4.
    Require(refused >= 0 && refused + store.GetRecordCount() <= static_cast<int>(ints.size() / 2 + 1),
            "more records than the ints name");

    Stored written;
    store.WriteToParameters(written.ints.Get(), written.doubles.Get());
    HevKrTopFlatPoints again;
    // The first read may refuse records, but the store's own output may not be refused at all.
    Require(again.ReadFromParameters(written.ints.Get(), written.doubles.Get()) == 0, "a written record is refused");
    Require(again.GetRecordCount() == store.GetRecordCount(), "records lost on the way back");
    Stored rewritten;
    again.WriteToParameters(rewritten.ints.Get(), rewritten.doubles.Get());
    Require(rewritten.ints->GetInts() == written.ints->GetInts(), "ints changed on the way back");
    const std::vector<double>& a = written.doubles->GetDoubles();
    const std::vector<double>& b = rewritten.doubles->GetDoubles();
    // Compares bits and not values, so even 0.0 turning into -0.0 fails. The empty case is split
    // off because data() may then be null.
    Require(a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0),
            "doubles changed on the way back");
    // Input doubles are raw bit patterns and can be NaN or infinite. The bitwise comparison would
    // accept an unchanged NaN, so finiteness needs its own check.
    for (const double value : a) {
        Require(std::isfinite(value), "a kept value is not finite");
    }
    return 0;
}

#else

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // Puts keys into different states for one seed: key 0 holds values, key 1 is reset after being
    // selected, key 4 holds points and key 9 is selected without anything added.
    HevKrTopFlatPoints store;
    store.SelectKey(0, false, 12);
    store.AddValue(0, 3, 1.25);
    store.AddValue(0, 11, 4.5);
    store.SelectKey(1, false, 6);
    store.ResetKey(1);
    store.SelectKey(4, true, 0);
    store.AddPoint(4, 1.0, -2.0, 3.5);
    store.AddPoint(4, 0.0, 0.5, 7.0);
    store.SelectKey(9, false, 3);
    int n = 0;
    auto seed = [&](const HevKrTopFlatPoints& s) {
        Stored stored;
        s.WriteToParameters(stored.ints.Get(), stored.doubles.Get());
        std::ofstream out(std::string(argv[1]) + "/seed-" + std::to_string(n++), std::ios::binary);
        out << Encode(stored.ints->GetInts(), stored.doubles->GetDoubles());
    };
    seed(store);
    HevKrTopFlatPoints one;
    one.SelectKey(0, true, 2);
    one.AddValue(0, 1, 0.75);
    seed(one);
    // A store with nothing in it, so the corpus also has the writer's empty form.
    seed(HevKrTopFlatPoints());
    return 0;
}

#endif
