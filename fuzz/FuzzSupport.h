// Shared pieces of the dump-reader fuzz targets: reading a text from memory
// or through a real file (which hands out long lines in pieces), writing an
// object into a text, the round-trip check and the evaluation points.
//
// Every target reads the input; when the reader accepts it the object is
// used (evaluated at the domain's ends, inside, beyond it and at a NaN
// parameter), written, read back through a file and written again: the two
// texts must agree and the second read must succeed. A failed check aborts
// with a message, so libFuzzer keeps the input.
#pragma once

#include "framework/HevKrFile.h"
#include "kernel/curves/KrxCurve.h"
#include "testing/OrvaneWrittenText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace OrvaneFuzz {

// Aborts with the message when the condition does not hold.
void Require(bool condition, const char* what);

// The input bytes as text.
std::string Input(const std::uint8_t* data, std::size_t size);

using OrvaneTesting::TextOf;

template <class Reader>
bool ReadFromMemory(const std::string& text, const Reader& read) {
    HevKrRefPtr<HevKrFile> file(HevKrMakeRef<HevKrFileReadBuffer>(text));
    return read(*file);
}

// Path of this process's scratch file.
const std::string& ScratchPath();
// Writes the text to the scratch file.
void WriteScratch(const std::string& text);

template <class Reader>
bool ReadFromFile(const std::string& text, const Reader& read) {
    WriteScratch(text);
    HevKrFile file(ScratchPath().c_str(), true, false, false);
    return read(file);
}

// A line's block holds its points to twelve digits: a line shorter than
// that resolves at its position may read back as points less than 1e-15
// apart, which the line's reader refuses (a limit of the line's block).
bool LineBelowItsDigits(const KrxCurve& curve);

// Parameters to evaluate a domain [a, b] at: the ends, inner points, a
// little and far beyond, and NaN.
std::vector<double> Parameters(double a, double b);

// Evaluates a closed-form curve (line, circle) with three derivatives at
// those parameters and projects each point back onto it.
void EvaluateAndProject(KrxCurve& curve);

}  // namespace OrvaneFuzz
