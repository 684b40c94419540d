// Circle: its block of the kernel text dump.
//
// Numbers go through the framework's "C"-locale formatting and parsing, so a
// dump reads back whatever locale the process runs under.
#include "kernel/curves/KrxCircle.h"

#include "framework/HevKrFile.h"
#include "framework/HevKrNumberText.h"
#include "kernel/curves/KrxDumpText.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

const char kKey[] = "KrxCircle";
const char kEndLine[] = "End Of KrxCircle";
constexpr int kWidth = 20;

// Angles a circle keeps lie within a few turns of 0; a block whose angles
// lie further out is damaged (folding such an angle into the arc's range
// would take a step per turn).
constexpr double kMaxAngle = 16.0 * M_PI;

// "Name = v0, v1, ..., " with every value written exactly.
std::string NamedValues(const char* name, const double* values, int count) {
    const std::vector<double> list(values, values + count);
    return std::string(name) + " = " + KrxFormatDumpValueLineExact(list, count, kWidth);
}

// The values of a line written by NamedValues; false when the name or any
// value is missing or a value is not finite.
bool ReadNamedValues(KrxDumpLineReader& reader, const char* name, double* values, int count) {
    std::string line;
    reader.Next(line);
    const std::string head = std::string(name) + " = ";
    if (line.compare(0, head.size(), head) != 0) {
        return false;
    }
    std::vector<double> out;
    if (!KrxParseDumpValues(line.c_str() + head.size(), count, out)) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        values[i] = out[static_cast<std::size_t>(i)];
    }
    return true;
}

bool ReadFlag(KrxDumpLineReader& reader, const char* format, bool& flag) {
    std::string line;
    reader.Next(line);
    int value = 0;
    if (HevKrScanC(line.c_str(), format, &value) != 1) {
        return false;
    }
    flag = value != 0;
    return true;
}

}  // namespace

void KrxCircle::Write(HevKrFile& file) const {
    const double radius = m_radius;
    const double angles[2] = {m_startAngle, m_endAngle};
    const double parameter[2] = {m_parameterOffset, m_parameterScale};
    file.WriteLine(kKey);
    file.WriteLine(NamedValues("Center", m_center, 3));
    file.WriteLine(NamedValues("XAxis", m_xAxis, 3));
    file.WriteLine(NamedValues("YAxis", m_yAxis, 3));
    file.WriteLine(NamedValues("Radius", &radius, 1));
    file.WriteLine(NamedValues("Angles", angles, 2));
    file.WriteLine(NamedValues("Parameter", parameter, 2));
    file.WriteLine(HevKrFormatC("Closed = %d", m_closed ? 1 : 0));
    file.WriteLine(HevKrFormatC("Valid = %d", m_valid ? 1 : 0));
    file.WriteLine(HevKrFormatC("Extrapolation = %d", m_extrapolate ? 1 : 0));
    file.WriteLine(kEndLine);
}

bool KrxCircle::Read(HevKrFile& file, bool readHeader) {
    KrxDumpLineReader reader(file);
    std::string line;
    if (readHeader) {
        reader.Next(line);
        if (line != kKey) {
            return false;
        }
    }
    // Read into local values first: only a whole, usable block replaces
    // the circle.
    double center[3] = {};
    double xAxis[3] = {};
    double yAxis[3] = {};
    double radius = 0.0;
    double angles[2] = {};
    double parameter[2] = {};
    bool closed = false;
    bool valid = false;
    bool extrapolate = false;
    bool usable = ReadNamedValues(reader, "Center", center, 3) && ReadNamedValues(reader, "XAxis", xAxis, 3) &&
                  ReadNamedValues(reader, "YAxis", yAxis, 3) && ReadNamedValues(reader, "Radius", &radius, 1) &&
                  ReadNamedValues(reader, "Angles", angles, 2) && ReadNamedValues(reader, "Parameter", parameter, 2) &&
                  ReadFlag(reader, "Closed = %d", closed) && ReadFlag(reader, "Valid = %d", valid) &&
                  ReadFlag(reader, "Extrapolation = %d", extrapolate);
    if (!usable) {
        return false;
    }
    reader.Next(line);
    // The end line closes the block; without it the block was cut short.
    // The parameter scale is divided by, and the angles must stay within a
    // few turns.
    if (line != kEndLine || parameter[1] == 0.0 || !(std::fabs(angles[0]) <= kMaxAngle) ||
        !(std::fabs(angles[1]) <= kMaxAngle)) {
        return false;
    }
    DropKnotVector();
    for (int i = 0; i < 3; ++i) {
        m_center[i] = center[i];
        m_xAxis[i] = xAxis[i];
        m_yAxis[i] = yAxis[i];
    }
    m_radius = radius;
    m_startAngle = angles[0];
    m_endAngle = angles[1];
    m_parameterOffset = parameter[0];
    m_parameterScale = parameter[1];
    m_closed = closed;
    m_valid = valid;
    m_extrapolate = extrapolate;
    return true;
}
