// EDF writer and reader on surfaces of 10^4, 10^5 and 10^6 control points,
// against plain scans of the same numbers: the writer against std::to_chars
// into the same lines (9 values a line), the reader against a std::from_chars
// scan of the same text. And hostile texts of 10^7 and 10^8 bytes: a run of
// "ENT CP" keywords (refused once it holds too many records) and unknown
// bytes (read, one pass).
#include "features/edf/HevKrEDFEntity.h"
#include "features/edf/HevKrEDFReader.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A cubic NURBS surface of side x side control points on a waved sheet.
HevKrEDFContent Sheet(int side) {
    const int spans = side - 3;
    std::vector<double> knots;
    std::vector<int> mults;
    for (int i = 0; i <= spans; ++i) {
        knots.push_back(i);
        mults.push_back(i == 0 || i == spans ? 4 : 1);
    }
    KrxKnotVector k(4, spans + 1, std::move(knots), std::move(mults), 0.001);
    HevKrRefPtr<KrxNurbsDiPar> s = HevKrMakeRef<KrxNurbsDiPar>(k, k, 3, false);
    for (int u = 0; u < side; ++u) {
        for (int v = 0; v < side; ++v) {
            const double values[3] = {u * 1.25, v * 0.75, 10.0 * std::sin(0.1 * u) * std::cos(0.07 * v)};
            s->SetControlPointRaw(u, v, values);
        }
    }
    HevKrEDFContent c;
    c.surfaces.emplace_back(s, kEdfSurfaceNurbs);
    return c;
}

int Side(std::int64_t points) { return static_cast<int>(std::lround(std::sqrt(static_cast<double>(points)))); }

void BM_EdfWrite(benchmark::State& state) {
    const HevKrEDFContent c = Sheet(Side(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = c.ToText();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}

// The same reals, shortest text by std::to_chars, each with a blank, 9 a line.
void BM_ToCharsLines(benchmark::State& state) {
    const HevKrEDFContent c = Sheet(Side(state.range(0)));
    const std::vector<double>& values = c.surfaces[0].GetNR();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text;
        text.reserve(values.size() * 14);
        char buffer[32];
        int inLine = 0;
        for (double v : values) {
            if (inLine == 9) {
                text += '\n';
                inLine = 0;
            }
            const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, v);
            text.append(buffer, r.ptr);
            text += ' ';
            ++inLine;
        }
        text += '\n';
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}

void BM_EdfRead(benchmark::State& state) {
    const std::string text = Sheet(Side(state.range(0))).ToText();
    for (auto _ : state) {
        HevKrEDFContent c;
        ParseEdfText(text, c);
        benchmark::DoNotOptimize(c.surfaces.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(text.size()) * state.iterations());
}

// The numbers of the same text read by std::from_chars: white space skipped,
// words skipped, every number appended (as the lists hold them).
void BM_FromCharsScan(benchmark::State& state) {
    const std::string text = Sheet(Side(state.range(0))).ToText();
    for (auto _ : state) {
        std::vector<double> values;
        const char* p = text.data();
        const char* end = p + text.size();
        while (p < end) {
            if (*p == ' ' || *p == '\n') {
                ++p;
                continue;
            }
            double v;
            const std::from_chars_result r = std::from_chars(p, end, v);
            if (r.ec == std::errc()) {
                values.push_back(v);
                p = r.ptr;
            } else {
                while (p < end && *p != ' ' && *p != '\n' && *p != '=') {
                    ++p;
                }
                ++p;
            }
        }
        benchmark::DoNotOptimize(values.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(text.size()) * state.iterations());
}

void BM_EdfHostileKeywords(benchmark::State& state) {
    std::string text;
    text.reserve(static_cast<std::size_t>(state.range(0)));
    while (text.size() + 6 <= static_cast<std::size_t>(state.range(0))) {
        text += "ENT CP";
    }
    for (auto _ : state) {
        HevKrEDFContent c;
        HevKrEDFReadStatus status;
        benchmark::DoNotOptimize(ParseEdfText(text, c, status));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(text.size()) * state.iterations());
}

void BM_EdfHostileBytes(benchmark::State& state) {
    std::string text(static_cast<std::size_t>(state.range(0)), 'N');
    for (std::size_t i = 0; i < text.size(); i += 7) {
        text[i] = static_cast<char>(0x80 + i % 100);
    }
    for (auto _ : state) {
        HevKrEDFContent c;
        benchmark::DoNotOptimize(ParseEdfText(text, c));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(text.size()) * state.iterations());
}

BENCHMARK(BM_EdfWrite)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToCharsLines)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EdfRead)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromCharsScan)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EdfHostileKeywords)->Arg(10000000)->Arg(100000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_EdfHostileBytes)->Arg(10000000)->Arg(100000000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
