// Kernel surface: its block of the kernel text dump.
//
// Numbers go through the framework's "C"-locale formatting and parsing, so a
// dump reads back whatever locale the process runs under.
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include "framework/HevKrFile.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrString.h"
#include "kernel/curves/KrxDumpText.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

const char kKey[] = "KrxNurbsDiPar";
const char kEndLine[] = "End Of KrxNurbsDiPar";
// Field width of the numbers; each is written with the digits that read it
// back exactly.
constexpr int kValueWidth = 20;

// Values a block reserves room for before it has read them: a damaged count
// must not claim memory that the block's lines cannot fill.
constexpr std::size_t kMaxReserve = std::size_t{1} << 16;

// Bounds on what a block may state: far above any surface the kernel builds,
// low enough that a damaged count cannot overflow the net's size.
constexpr int kMaxReadDimension = 1024;
constexpr long long kMaxReadValues = 100000000LL;

// Reads one control-point line of `count` values, each followed by ", ".
// False when the values are not all there or one is not finite.
bool ReadValueLine(KrxDumpLineReader& reader, int count, std::vector<double>& out) {
    return KrxReadDumpValueLine(reader, count, out);
}

}  // namespace

void KrxNurbsDiPar::Write(const HevKrRefPtr<HevKrFile>& file) const {
    if (file) {
        WriteDump(*file);
    }
}

bool KrxNurbsDiPar::Read(const HevKrRefPtr<HevKrFile>& file) {
    if (!file) {
        return false;
    }
    return ReadDump(*file);
}

void KrxNurbsDiPar::WriteDump(HevKrFile& file) const {
    file.WriteLine(kKey);
    file.WriteLine(HevKrFormatC("Dimension = %d", m_dimension));
    file.WriteLine(HevKrFormatC("Rational = %d", m_rational ? 1 : 0));
    file.WriteLine("U KnotVector");
    m_knotsU.Write(file);
    file.WriteLine("V KnotVector");
    m_knotsV.Write(file);
    file.WriteLine(HevKrFormatC("Extrapolation = %d", m_extrapolation ? 1 : 0));
    file.WriteLine("LambdaU = " + KrxFormatDumpNumber(m_lambdaU, kValueWidth));
    file.WriteLine("LambdaV = " + KrxFormatDumpNumber(m_lambdaV, kValueWidth));
    file.WriteLine(HevKrFormatC("DegenerationOrNotIsSet = %d", m_degenerationSet ? 1 : 0));
    file.WriteLine(HevKrFormatC("DegeneratedEdge = %d", m_degeneratedEdge));
    file.WriteLine("DegeneratedZoneSize = " + KrxFormatDumpNumber(m_degeneratedZoneSize, kValueWidth));
    const int nU = GetNumberOfControlPointsU();
    const int nV = GetNumberOfControlPointsV();
    std::vector<double> values;
    for (int r = 0; r < nV; ++r) {
        file.WriteLine(HevKrFormatC("Control Points Row %d", r));
        for (int i = 0; i < nU; ++i) {
            GetControlPoint(i, r, values);
            file.WriteLine(KrxFormatDumpValueLineExact(values, m_dimension, kValueWidth));
        }
    }
    file.WriteLine(kEndLine);
}

bool KrxNurbsDiPar::ReadDump(HevKrFile& file) {
    // The box is stale after any read attempt, whatever its outcome.
    m_boundingBoxValid = false;
    ++m_editSerial;
    KrxDumpLineReader reader(file);
    std::string line;
    reader.Next(line);
    if (line != kKey) {
        return false;
    }
    // The block is read into local values first and only a consistent block
    // replaces the surface: a damaged dump can neither leave a half-read
    // surface nor size the net by one count and fill it by another.
    int dimension = m_dimension;
    bool rational = m_rational;
    int value = 0;
    double number = 0.0;
    reader.Next(line);
    if (HevKrScanC(line.c_str(), "Dimension = %d", &value) == 1) {
        dimension = value;
    }
    reader.Next(line);
    if (HevKrScanC(line.c_str(), "Rational = %d", &value) == 1) {
        rational = value != 0;
    }
    reader.Next(line);  // "U KnotVector", not examined
    KrxKnotVector knotsU;
    const bool readU = knotsU.Read(file);
    if (!readU) {
        return false;
    }
    reader.Next(line);  // "V KnotVector", not examined
    KrxKnotVector knotsV;
    if (!knotsV.Read(file)) {
        return false;
    }

    bool extrapolation = m_extrapolation;
    double lambdaU = m_lambdaU;
    double lambdaV = m_lambdaV;
    bool degenerationSet = m_degenerationSet;
    int degeneratedEdge = m_degeneratedEdge;
    double zoneSize = m_degeneratedZoneSize;
    reader.Next(line);
    if (HevKrScanC(line.c_str(), "Extrapolation = %d", &value) == 1) {
        extrapolation = value != 0;
    }
    reader.Next(line);
    if (HevKrScanC(line.c_str(), "LambdaU = %lg", &number) == 1) {
        lambdaU = number;
    }
    reader.Next(line);
    if (HevKrScanC(line.c_str(), "LambdaV = %lg", &number) == 1) {
        lambdaV = number;
    }
    reader.Next(line);
    if (HevKrScanC(line.c_str(), "DegenerationOrNotIsSet = %d", &value) == 1) {
        degenerationSet = value != 0;
    }
    reader.Next(line);
    if (HevKrScanC(line.c_str(), "DegeneratedEdge = %d", &value) == 1) {
        degeneratedEdge = value;
    }
    reader.Next(line);
    if (HevKrScanC(line.c_str(), "DegeneratedZoneSize = %lg", &number) == 1) {
        zoneSize = number;
    }

    const int nU = knotsU.GetNumberOfControlPoints();
    const int nV = knotsV.GetNumberOfControlPoints();
    bool usable = dimension >= 1 && dimension <= kMaxReadDimension && (!rational || dimension >= 2) && nU >= 1 &&
                  nV >= 1 && static_cast<long long>(nU) * nV * dimension <= kMaxReadValues &&
                  std::isfinite(lambdaU) && std::isfinite(lambdaV) && std::isfinite(zoneSize);
    if (!usable) {
        return false;
    }
    // Values in the order of the block: row after row (V index), point after
    // point along U within a row.
    std::vector<double> values;
    values.reserve(std::min(static_cast<std::size_t>(nU) * nV * dimension, kMaxReserve));
    for (int r = 0; r < nV && usable; ++r) {
        reader.Next(line);  // "Control Points Row %d"; its number is not used
        for (int i = 0; i < nU && usable; ++i) {
            usable = ReadValueLine(reader, dimension, values);
        }
    }
    if (!usable) {
        return false;
    }
    reader.Next(line);  // the end line, not examined
    // A weight below the smallest one any division uses is raised to it, as
    // the evaluators take it: then every weight is positive, and so is the
    // weight function inside the domain.
    if (rational) {
        for (std::size_t at = static_cast<std::size_t>(dimension) - 1; at < values.size();
             at += static_cast<std::size_t>(dimension)) {
            values[at] = std::max(values[at], kMinimalWeight);
        }
    }

    m_dimension = dimension;
    m_rational = rational;
    m_knotsU = std::move(knotsU);
    m_knotsV = std::move(knotsV);
    m_extrapolation = extrapolation;
    m_lambdaU = lambdaU;
    m_lambdaV = lambdaV;
    m_degenerationSet = degenerationSet;
    m_degeneratedEdge = degeneratedEdge;
    m_degeneratedZoneSize = zoneSize;
    m_net.Resize(nU, nV, dimension, false);
    for (int r = 0; r < nV; ++r) {
        for (int i = 0; i < nU; ++i) {
            const std::size_t at = (static_cast<std::size_t>(r) * nU + i) * static_cast<std::size_t>(dimension);
            SetControlPointRaw(i, r, values.data() + at);
        }
    }
    m_boundingBoxValid = false;
    ++m_editSerial;
    // The grid is not part of the dump and was built on the former geometry.
    ResetSpanBoxGrid();
    return true;
}
