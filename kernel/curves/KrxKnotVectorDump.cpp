// Knot vector: its block of the kernel text dump.
#include "kernel/curves/KrxKnotVector.h"

#include "framework/HevKrFile.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrString.h"
#include "kernel/curves/KrxDumpText.h"

#include <cmath>
#include <string>
#include <utility>

namespace {

const char kKey[] = "KrxKnotVector";
const char kEndLine[] = "End Of KrxKnotVector";

// Largest order a dump may state: far above any order the kernel builds, and
// low enough that a damaged count cannot ask for huge work storage.
constexpr int kMaxReadOrder = 1024;

const char* Text(const HevKrString& line) { return line.GetData() != nullptr ? line.GetData() : ""; }

}  // namespace

void KrxKnotVector::Write(HevKrFile& file) const {
    file.WriteLine(kKey);
    file.WriteLine(HevKrFormatC("Order = %d", m_order));
    file.WriteLine(HevKrFormatC("NumberOfKnots = %d", m_knotCount));
    file.WriteLine(HevKrFormatC("NumberOfControlPoints = %d", m_controlPointCount));
    file.WriteLine(HevKrFormatC("Periodic = %d", m_periodic ? 1 : 0));
    // Each knot with as many digits as read it back exactly: two knots one
    // unit in the last place apart must not be written alike.
    for (int i = 0; i < m_knotCount; ++i) {
        const std::string knot = KrxFormatDumpNumber(m_knots[static_cast<std::size_t>(i)], 20);
        file.WriteLine(HevKrFormatC("knot %d = %s, mult = %d", i, knot.c_str(),
                                    m_multiplicities[static_cast<std::size_t>(i)]));
    }
    file.WriteLine(kEndLine);
}

void KrxKnotVector::WriteTo(HevKrFile* const& file) const {
    if (file != nullptr) {
        Write(*file);
    }
}

bool KrxKnotVector::Read(HevKrFile& file) {
    const ExpandedRefresh refresh(*this);
    HevKrString line;
    KrxDumpLineReader reader(file);
    reader.Next(line);
    if (!(line == HevKrString(kKey))) {
        return false;
    }
    // The block is read into local values first: only a block that makes a
    // usable knot vector replaces this one, so a damaged dump can neither
    // leave a half-read vector nor make later evaluation read out of bounds.
    int order = m_order;
    int knotCount = m_knotCount;
    int controlPointCount = m_controlPointCount;
    bool periodic = false;
    int value = 0;

    reader.Next(line);
    if (HevKrScanC(Text(line), "Order = %d", &value) == 1) {
        order = value;
    }
    reader.Next(line);
    if (HevKrScanC(Text(line), "NumberOfKnots = %d", &value) == 1) {
        knotCount = value;
    }
    reader.Next(line);
    if (HevKrScanC(Text(line), "NumberOfControlPoints = %d", &value) == 1) {
        controlPointCount = value;
    }
    reader.Next(line);
    if (HevKrScanC(Text(line), "Periodic = %d", &value) == 1) {
        periodic = value != 0;
    }

    std::vector<double> knots;
    std::vector<int> mults;
    bool complete = true;
    for (int i = 0; i < knotCount; ++i) {
        reader.Next(line);
        if (line.GetLength() == 0) {
            // Nothing left (or an empty line where a knot belongs): the block
            // is cut short; stop rather than read on for a damaged count.
            complete = false;
            break;
        }
        int index = 0;
        double knot = 0.0;
        int mult = 0;
        if (HevKrScanC(Text(line), "knot %d = %lg, mult = %d", &index, &knot, &mult) == 3) {
            knots.push_back(knot);
            mults.push_back(mult);
        } else {
            knots.push_back(0.0);
            mults.push_back(0);
        }
    }
    reader.Next(line);  // the end line, not checked

    // Usable: an order the work storage can serve, at least one interval,
    // increasing finite knots, multiplicities the basis walks can use, equal
    // end multiplicities, and the counts and flag the knots imply. Distinct
    // knots lie further apart than the side offset, which is also the
    // kernel's equality of knots: the interval is located at t -/+ the
    // offset and the basis evaluated at t, so a narrower interval would be
    // evaluated far outside itself (values of 1e6 and beyond). The domain's
    // length must be finite, as every normalisation divides by it.
    bool usable = complete && order >= 1 && order <= kMaxReadOrder && knotCount >= 2 &&
                  static_cast<int>(knots.size()) == knotCount;
    long long sum = 0;
    for (int i = 0; usable && i < knotCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (!std::isfinite(knots[k]) || mults[k] < 1 || mults[k] > order ||
            (i > 0 && !(knots[k] - knots[k - 1] > kSideOffset))) {
            usable = false;
        }
        if (i > 0) {
            sum += mults[k];
        }
    }
    // A periodic vector serves at least as many control points as the
    // degree: one period then holds the knots a span's basis walks over on
    // either side, and no control point enters a span more than twice.
    if (usable) {
        usable = std::isfinite(knots.back() - knots.front()) && mults.front() == mults.back() &&
                 sum == controlPointCount && periodic == (mults.front() < order) &&
                 (!periodic || controlPointCount >= order - 1);
    }
    if (!usable) {
        return false;
    }
    m_order = order;
    m_knotCount = knotCount;
    m_controlPointCount = controlPointCount;
    m_periodic = periodic;
    m_knots = std::move(knots);
    m_multiplicities = std::move(mults);
    m_intervalCache = m_knotCount / 3;
    ResizeWork();
    return true;
}

bool KrxKnotVector::ReadFrom(HevKrFile* const& file) {
    if (file == nullptr) {
        return false;
    }
    return Read(*file);
}
