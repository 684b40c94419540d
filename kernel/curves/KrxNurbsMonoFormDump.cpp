// Curve family: its block of the kernel text dump.
//
// Numbers go through the framework's "C"-locale formatting and parsing, so a
// dump reads back whatever locale the process runs under.
#include "kernel/curves/KrxNurbsMonoForm.h"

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

const char kKey[] = "KrxNurbsMonoForm";
const char kKnotLabel[] = "Form KnotVector";
const char kEndLine[] = "End Of KrxNurbsMonoForm";
const char kValueFormat[] = "%14.12lg, ";

// Bounds on the sizes a block may state: far above any family the kernel
// builds, low enough that a damaged count cannot overflow the array sizes.
constexpr int kMaxReadDimension = 1024;
constexpr long long kMaxReadValues = 100000000LL;

// Smallest weight a division by a weight uses.
constexpr double kMinimalReadWeight = 1e-8;

}  // namespace

void KrxNurbsMonoForm::Write(HevKrFile& file) const {
    const int n = GetNumberOfControlPoints();
    file.WriteLine(kKey);
    file.WriteLine(HevKrFormatC("Number of Forms = %d", m_formCount));
    file.WriteLine(HevKrFormatC("Dimension = %d", m_dimension));
    file.WriteLine(kKnotLabel);
    m_knots.Write(file);
    file.WriteLine(HevKrFormatC("Rational = %d", m_rational ? 1 : 0));
    file.WriteLine(HevKrFormatC("Extrapolation = %d", m_extrapolation ? 1 : 0));
    file.WriteLine(HevKrFormatC("Lambda = %14.12lg", m_lambda));
    file.WriteLine(HevKrFormatC("Number of control points for each form = %d", n));
    std::vector<double> values;
    for (int f = 0; f < m_formCount; ++f) {
        file.WriteLine(HevKrFormatC("Form %d Control Points", f));
        for (int j = 0; j < n; ++j) {
            GetControlPoint(f, j, values);
            file.WriteLine(KrxFormatDumpValueLine(values, m_dimension, kValueFormat));
        }
    }
    file.WriteLine(kEndLine);
}

bool KrxNurbsMonoForm::Read(HevKrFile& file, bool readHeader) {
    KrxDumpLineReader reader(file);
    std::string line;
    if (readHeader) {
        reader.Next(line);
        if (line != kKey) {
            return false;
        }
    }
    // The block is read into local values first and only a consistent block
    // replaces the family: a damaged dump can neither leave a half-read
    // family nor size the array by one count and fill it by another.
    int forms = m_formCount;
    int dimension = m_dimension;
    int value = 0;
    reader.Next(line);
    if (HevKrScanC(line.c_str(), "Number of Forms = %d", &value) == 1) {
        forms = value;
    }
    reader.Next(line);
    if (HevKrScanC(line.c_str(), "Dimension = %d", &value) == 1) {
        dimension = value;
    }
    reader.Next(line);  // the knot vector's label, not examined
    KrxKnotVector knots;
    const bool knotsRead = knots.Read(file);

    bool rational = m_rational;
    bool extrapolation = m_extrapolation;
    double lambda = m_lambda;
    int count = -1;
    reader.Next(line);
    if (HevKrScanC(line.c_str(), "Rational = %d", &value) == 1) {
        rational = value != 0;
    }
    reader.Next(line);
    if (HevKrScanC(line.c_str(), "Extrapolation = %d", &value) == 1) {
        extrapolation = value != 0;
    }
    reader.Next(line);
    double number = 0.0;
    if (HevKrScanC(line.c_str(), "Lambda = %lg", &number) == 1) {
        lambda = number;
    }
    reader.Next(line);
    if (HevKrScanC(line.c_str(), "Number of control points for each form = %d", &value) == 1) {
        count = value;
    }

    // A lambda that is not a number would make every extension point one.
    const int n = knots.GetNumberOfControlPoints();
    bool usable = knotsRead && forms >= 1 && dimension >= 1 && dimension <= kMaxReadDimension &&
                  (!rational || dimension >= 2) && count == n && n >= 1 &&
                  static_cast<long long>(n) * forms * dimension <= kMaxReadValues && std::isfinite(lambda);
    if (!usable) {
        return false;
    }
    // Values in the order of the block: form after form, control point
    // after control point.
    std::vector<double> values;
    for (int f = 0; f < forms && usable; ++f) {
        reader.Next(line);  // "Form %d Control Points"; its number is not used
        for (int j = 0; j < n && usable; ++j) {
            usable = KrxReadDumpValueLine(reader, dimension, values);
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
            values[at] = std::max(values[at], kMinimalReadWeight);
        }
    }

    m_formCount = forms;
    m_dimension = dimension;
    m_knots.MoveFrom(knots);
    m_rational = rational;
    m_extrapolation = extrapolation;
    m_lambda = lambda;
    m_control.Resize(n, forms, dimension, false);
    for (int f = 0; f < forms; ++f) {
        for (int j = 0; j < n; ++j) {
            const std::size_t at = (static_cast<std::size_t>(f) * n + j) * static_cast<std::size_t>(dimension);
            SetControlPointRaw(f, j, values.data() + at);
        }
    }
    return true;
}
