/*
 * Converts kernel surfaces, curves, points and meshes to EDF text records and turns such records
 * back into document objects. An entity keeps its record as plain integer and real lists: the
 * constructors fill them from geometry, AppendText lays them out as text, and the Build methods
 * check counts, lengths and values before the geometry is made. CreateObjectIn runs the Build
 * method, resolves the target document and stores the result there. HevKrEDFContent does this for
 * a whole file, writing all text at once or creating all objects within one undo record. While it
 * creates them, a file-wide save type tells the entities that their saves belong to a series.
 */
#include "features/edf/HevKrEDFEntity.h"

#include "features/edf/HevKrEDFReader.h"
#include "features/edf/HevKrEDFWriteFile.h"
#include "framework/HevKrConfig.h"
#include "framework/HevKrFile.h"
#include "framework/HevKrNumberText.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrPartDocumentImpl.h"
#include "model/features/HevKrPartDocument.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

const char* const kEdfHeaderLine = "HEA EDF Version XXXX.X.X.XXX";

namespace {

// Handed to the knot vectors made here, those of records and those of Beziers alike. MakeKnots
// does not test against it: its own check refuses decreasing knots only, so equal neighbours pass.
constexpr double kEdfKnotSpacing = 0.001;

// The longest 64-bit value has 20 characters with its sign, so 24 always hold it and the
// conversion result needs no check. to_chars ignores the locale, so no digit grouping can get into
// the file.
void AppendInt(std::string& out, long long value) {
    char buffer[24];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, r.ptr);
}

// The exponent form of a value too large for the fixed text: the most digits
// that fit 12 characters, exponent without "+" and leading zeros.
std::size_t FormatExponent(double value, char* out) {
    // Tries one decimal less each time until the text fits. 1234567890123 starts as
    // "1.23456789012e12" with 16 characters and ends at seven decimals as "1.2345679e12" with
    // exactly 12; a minus sign costs one more decimal.
    for (int precision = 11; precision >= 0; --precision) {
        char buffer[40];
        const std::to_chars_result r =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision);
        char* e = std::find(buffer, r.ptr, 'e');
        std::size_t n = static_cast<std::size_t>(e - buffer);
        char text[40];
        std::memcpy(text, buffer, n);
        text[n++] = 'e';
        const char* p = e + 1;
        // to_chars always writes an exponent sign and at least two digits. The plus is dropped and
        // the minus kept, as both the sign and leading zeros would take room from the mantissa.
        if (p < r.ptr && (*p == '+' || *p == '-')) {
            if (*p == '-') {
                text[n++] = '-';
            }
            ++p;
        }
        // Stops before the last digit, so an exponent of zero would still keep one "0".
        while (p + 1 < r.ptr && *p == '0') {
            ++p;
        }
        while (p < r.ptr) {
            text[n++] = *p++;
        }
        // With no decimals left the longest text is like "-1e308", six characters, so the loop
        // always returns from here at the latest in its last round.
        if (n <= 12 || precision == 0) {
            std::memcpy(out, text, n);
            return n;
        }
    }
    return 0;
}

// Writes at most 12 characters to out, without a terminating zero, and returns their number; the
// caller provides the room. Ordinary values are cut, not rounded: 2.0/3 prints as "0.666666666667"
// and becomes "0.6666666666".
std::size_t FormatReal(double value, char* out) {
    if (!std::isfinite(value)) {
        // The text "%.12f" gives ("nan", "-nan", "inf", "-inf").
        char buffer[32];
        const int n = HevKrSnprintfC(buffer, sizeof buffer, "%.12f", value);
        if (n < 0) {
            throw std::runtime_error("Error during formatting.");
        }
        const std::size_t len = std::min<std::size_t>(static_cast<std::size_t>(n), 12);
        std::memcpy(out, buffer, len);
        return len;
    }
    // The fixed text with twelve decimals, exactly as "%.12f" under the "C"
    // locale (both round the binary value correctly), cut to 12 characters.
    char buffer[400];
    // The largest double has 309 digits before the point; with sign, point and twelve decimals
    // that makes 323 characters, which the buffer holds.
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 12);
    if (r.ec != std::errc()) {
        throw std::runtime_error("Error during formatting.");
    }
    const char* point = std::find(buffer, r.ptr, '.');
    // Cutting is harmless only behind the point. A whole part of 13 or more characters, sign
    // included, would lose digits that carry its magnitude, so it goes to the exponent form. A
    // whole part of exactly 12 characters is kept and simply loses its point and decimals.
    if (point - buffer > 12) {
        return FormatExponent(value, out);
    }
    const std::size_t total = static_cast<std::size_t>(r.ptr - buffer);
    const std::size_t len = std::min<std::size_t>(total, 12);
    std::memcpy(out, buffer, len);
    // The cut of a value that is the reader's value of a 12-character text
    // just above it (10000000.098 is stored as 10000000.0979999997 and cut
    // to "10000000.097") would lose one unit of the last digit at every
    // write and read: such a value is written as that text, so that a file
    // read and written again keeps its bytes. The dropped digits then start
    // with a 9; only those values are checked.
    if (len == 12 && total > 12 && buffer[12] == '9') {
        // Four characters more than the text: the carry below can make it 13 characters long for a
        // moment.
        char up[16];
        std::memcpy(up, out, 12);
        std::size_t n = 12;
        std::size_t i = n;
        bool carry = true;
        // Adds one unit to the last digit by hand, from right to left and stepping over the point:
        // "10000000.097" becomes "10000000.098", and "1.2999999999" becomes "1.3000000000".
        while (carry && i > 0) {
            --i;
            if (up[i] == '.') {
                continue;
            }
            // Reached at a minus sign, with the carry still set: "-9.999999999" is "-0.000000000"
            // by now, and the block after the loop puts the 1 behind the sign.
            if (up[i] < '0' || up[i] > '9') {
                break;
            }
            if (up[i] == '9') {
                up[i] = '0';
            } else {
                ++up[i];
                carry = false;
            }
        }
        if (carry) {
            // 9.99... became 0.00...: one more leading digit, one fewer at
            // the end.
            const std::size_t at = up[0] == '-' ? 1 : 0;
            std::memmove(up + at + 1, up + at, n - at);
            up[at] = '1';
            ++n;
        }
        // The extra leading digit pushes one decimal out: "10.0000000000" has 13 characters and is
        // cut back to "10.000000000".
        n = std::min<std::size_t>(n, 12);
        double back = 0.0;
        // The raised text is taken only when the reader gets exactly the same double from it. For
        // any other value the plain cut stands, so a value that merely has a 9 in that place is
        // not rounded up.
        if (HevKrEDFParseReal(up, up + n, back) && back == value) {
            std::memcpy(out, up, n);
            return n;
        }
    }
    return len;
}

// Writes "name=count", a line feed, then the values, each followed by a space, the last one too.
// Five values at five per line give "NS=5" and one line. An empty list still gives "NS=0" and an
// empty line, so the list is present in the record.
template <typename T, typename Put>
void AppendList(std::string& out, const char* name, int valuesPerLine, const std::vector<T>& values, Put put) {
    out += name;
    out += '=';
    AppendInt(out, static_cast<long long>(values.size()));
    out += '\n';
    // A group of zero or less would never match the count in the line or make no sense as one; it
    // is taken as one value per line.
    const std::size_t group = valuesPerLine > 0 ? static_cast<std::size_t>(valuesPerLine) : 1;
    std::size_t inLine = 0;
    for (const T& v : values) {
        // The break comes before the next value, not after a full group, so a list that ends on a
        // full line gets no empty line behind it.
        if (inLine == group) {
            out += '\n';
            inLine = 0;
        }
        put(out, v);
        out += ' ';
        ++inLine;
    }
    out += '\n';
}

// The whole text but its final line feed, which WriteLine adds.
bool WriteLines(HevKrFile& file, const std::string& text) {
    std::string_view view(text);
    if (!view.empty() && view.back() == '\n') {
        view.remove_suffix(1);
    }
    return file.WriteLine(view);
}

// Checks the half-open range from..to; an empty range passes. The caller keeps to within the size
// of the list.
bool AllFinite(const std::vector<double>& values, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        if (!std::isfinite(values[i])) {
            return false;
        }
    }
    return true;
}

// A knot vector from a record: order o, k distinct knots (values from
// knots[], multiplicities from mults[]), for n control points. Refuses
// orders below 2, fewer than two knots, multiplicities outside 1..o,
// non-finite or decreasing values and counts that do not give n points.
HevKrEDFRecordFault MakeKnots(long long order, long long k, long long n, const double* knots, const int* mults,
                              KrxKnotVector& out) {
    // Also guards the loops below: with at least two knots there is a first one to leave out. The
    // caller must already have checked that both arrays hold k entries, as they are read without
    // further tests.
    if (order < 2 || k < 2 || n < order) {
        return HevKrEDFRecordFault::BadCounts;
    }
    long long points = 0;
    for (long long i = 0; i < k; ++i) {
        if (mults[i] < 1 || mults[i] > order) {
            return HevKrEDFRecordFault::BadCounts;
        }
        if (i > 0) {
            // The first knot does not count. Order 4 with multiplicities 4, 1, 4 gives 1 + 4 = 5
            // control points; multiplicities 4, 4 give 4. The sum is kept in 64 bits, so large
            // counts from a file cannot wrap around and match n by chance.
            points += mults[i];
        }
    }
    for (long long i = 0; i < k; ++i) {
        if (!std::isfinite(knots[i])) {
            return HevKrEDFRecordFault::NotFinite;
        }
        if (i > 0 && knots[i] < knots[i - 1]) {
            return HevKrEDFRecordFault::DecreasingKnots;
        }
    }
    // The knot vector's own count: the multiplicities of every knot but the
    // first.
    if (points != n) {
        return HevKrEDFRecordFault::BadCounts;
    }
    std::vector<double> values(knots, knots + k);
    std::vector<int> multiplicities(mults, mults + k);
    // The narrowing casts lose nothing, since order and k come from 32-bit entries of the record.
    // From here on out is overwritten even if the last check refuses, so callers use it only on
    // Ok.
    out = KrxKnotVector(static_cast<int>(order), static_cast<int>(k), std::move(values), std::move(multiplicities),
                        kEdfKnotSpacing);
    if (out.GetNumberOfControlPoints() != n) {
        return HevKrEDFRecordFault::BadCounts;
    }
    return HevKrEDFRecordFault::Ok;
}

// A Bezier with n control points has order n, so the record stores no knots, and callers pass
// their point count as the order. The parameter range is 0 to 1.
KrxKnotVector BezierKnots(int order) {
    KrxKnotVector knots(4, 0.0, 1.0, kEdfKnotSpacing);
    knots.SetOrder(order);
    return knots;
}

// Lets the Build methods take a null fault pointer from callers that only need to know whether it
// worked.
void SetFault(HevKrEDFRecordFault* out, HevKrEDFRecordFault fault) {
    if (out != nullptr) {
        *out = fault;
    }
}

// The body saved as a new object of the document (the current one when
// null).
HevKrEDFRecordFault SaveBody(HevKrPartDocument* document, const HevKrRefPtr<HevKrTopBody>& body, int saveType) {
    // DocumentCell has already replaced a null document by the current one, so null here means
    // there is none. A body the factory could not make ends up as the same fault.
    if (!body || document == nullptr) {
        return HevKrEDFRecordFault::NoObject;
    }
    HevKrRefPtr<HevKrFeatureInfo> result;
    HevKrModificationList changes;
    return document->SaveResultNoTransaction(body.Get(), result, changes, saveType) ? HevKrEDFRecordFault::Ok
                                                                                     : HevKrEDFRecordFault::NoObject;
}

// Finds the document that objects go into: the given one, or the current one for null. A document
// without an implementation counts as none, so callers test the document member before they use
// it. The topology factory is bound here, before a body is saved.
struct DocumentCell {
    explicit DocumentCell(HevKrPartDocument* given) : document(given) {
        if (document == nullptr) {
            current = HevKrPartDocument::GetCurrent();
            document = current.Get();
        }
        if (document != nullptr && !document->GetImpl()) {
            document = nullptr;
        }
        if (document != nullptr) {
            document->BindTopologyFactory(HevKrTopFactory::Instance().Get());
        }
    }
    // Holds a reference to the current document as long as the cell lives, so the raw pointer
    // below must not outlive the cell. It stays null when the caller gave a document, which the
    // caller then keeps alive.
    HevKrRefPtr<HevKrPartDocument> current;
    HevKrPartDocument* document = nullptr;
};

// Passed by the surface, curve and point entities with each save. It is 0 for a single object and
// 1 while CreateDocumentObjects runs; that method must put it back on every way out, or later
// single saves would be treated as part of a series.
int g_saveType = 0;

} // namespace

const char* HevKrEDFFaultText(HevKrEDFRecordFault fault) {
    switch (fault) {
    case HevKrEDFRecordFault::Ok:
        return "created";
    case HevKrEDFRecordFault::NoKind:
        return "the record has no kind";
    case HevKrEDFRecordFault::WrongKind:
        return "the record's kind is unknown";
    case HevKrEDFRecordFault::BadLength:
        return "the record's lists do not have the lengths its counts ask";
    case HevKrEDFRecordFault::BadCounts:
        return "the record's orders, multiplicities and point counts disagree";
    case HevKrEDFRecordFault::DecreasingKnots:
        return "the record's knots decrease";
    case HevKrEDFRecordFault::NotFinite:
        return "the record holds a value that is not finite";
    case HevKrEDFRecordFault::NoObject:
        return "no object could be made of the record";
    }
    // Reached only by a value outside the enumeration. Without a default label the compiler can
    // warn when a new fault has no text.
    return "";
}

std::string FormatEdfReal(double value) {
    char text[16];
    // FormatReal fills the buffer while the arguments are evaluated, so the text is complete
    // before the string copies it.
    return std::string(text, FormatReal(value, text));
}

void AppendEdfIntList(std::string& out, const char* name, int valuesPerLine, const std::vector<int>& values) {
    AppendList(out, name, valuesPerLine, values, [](std::string& o, int v) { AppendInt(o, v); });
}

void AppendEdfRealList(std::string& out, const char* name, int valuesPerLine, const std::vector<double>& values) {
    // A value takes up to 12 characters and a space, and there is a line feed for every nine
    // values; the 16 are for name and count. 18 values reserve 234 + 2 + 16 = 252 characters. It
    // is only an estimate, and other line lengths still work.
    out.reserve(out.size() + values.size() * 13 + values.size() / 9 + 16);
    AppendList(out, name, valuesPerLine, values, [](std::string& o, double v) {
        char text[16];
        o.append(text, FormatReal(v, text));
    });
}

bool WriteEdfIntList(HevKrFile& file, const char* name, int valuesPerLine, const std::vector<int>& values) {
    std::string text;
    AppendEdfIntList(text, name, valuesPerLine, values);
    return WriteLines(file, text);
}

bool WriteEdfRealList(HevKrFile& file, const char* name, int valuesPerLine, const std::vector<double>& values) {
    std::string text;
    AppendEdfRealList(text, name, valuesPerLine, values);
    return WriteLines(file, text);
}

// ---------------------------------------------------------------------------
// HevKrEDFEntity

HevKrEDFEntity::HevKrEDFEntity(HevKrEDFEntity&& other) noexcept
    : m_repeatedListCount(other.m_repeatedListCount),
      m_ns(std::move(other.m_ns)),
      m_nx(std::move(other.m_nx)),
      m_ni(std::move(other.m_ni)),
      m_nv(std::move(other.m_nv)),
      m_nr(std::move(other.m_nr)) {
    // The moved-from lists are emptied explicitly, because the setters treat a list that is not
    // empty as already set and would count the next one as a repeat.
    other.m_ns.clear();
    other.m_nx.clear();
    other.m_ni.clear();
    other.m_nv.clear();
    other.m_nr.clear();
}

// Without the self test an entity assigned to itself would clear its own lists at the end.
HevKrEDFEntity& HevKrEDFEntity::operator=(HevKrEDFEntity&& other) noexcept {
    if (this != &other) {
        m_repeatedListCount = other.m_repeatedListCount;
        m_ns = std::move(other.m_ns);
        m_nx = std::move(other.m_nx);
        m_ni = std::move(other.m_ni);
        m_nv = std::move(other.m_nv);
        m_nr = std::move(other.m_nr);
        other.m_ns.clear();
        other.m_nx.clear();
        other.m_ni.clear();
        other.m_nv.clear();
        other.m_nr.clear();
    }
    return *this;
}

namespace {
// The first list with values wins; a later one of the same name is dropped and only counted. An
// empty list does not count as set: after "NI=0" a second NI list with values is still taken.
template <typename T>
void SetList(std::vector<T>& list, std::vector<T>&& values, int& repeated) {
    if (list.empty()) {
        list = std::move(values);
    } else {
        ++repeated;
    }
}
} // namespace

void HevKrEDFEntity::SetNS(std::vector<int> values) { SetList(m_ns, std::move(values), m_repeatedListCount); }
void HevKrEDFEntity::SetNX(std::vector<int> values) { SetList(m_nx, std::move(values), m_repeatedListCount); }
void HevKrEDFEntity::SetNI(std::vector<int> values) { SetList(m_ni, std::move(values), m_repeatedListCount); }
void HevKrEDFEntity::SetNV(std::vector<int> values) { SetList(m_nv, std::move(values), m_repeatedListCount); }
void HevKrEDFEntity::SetNR(std::vector<double> values) { SetList(m_nr, std::move(values), m_repeatedListCount); }

// These write one list each. Their line lengths of 5, 20 and 9 values repeat those in
// AppendRecord, so both places have to change together for the same layout.
bool HevKrEDFEntity::WriteNS(HevKrFile& file) const { return WriteEdfIntList(file, "NS", 5, m_ns); }
bool HevKrEDFEntity::WriteNI(HevKrFile& file) const { return WriteEdfIntList(file, "NI", 20, m_ni); }
bool HevKrEDFEntity::WriteNR(HevKrFile& file) const { return WriteEdfRealList(file, "NR", 9, m_nr); }

// Writes the keyword line, then NS, NI and NR in this order. Without withNI the NI list is left
// out altogether, not written as an empty one. NX and NV do not appear in a written record, even
// when they were set.
void HevKrEDFEntity::AppendRecord(std::string& out, const char* keyword, bool withNI) const {
    out += keyword;
    out += '\n';
    AppendEdfIntList(out, "NS", 5, m_ns);
    if (withNI) {
        AppendEdfIntList(out, "NI", 20, m_ni);
    }
    AppendEdfRealList(out, "NR", 9, m_nr);
}

// Gathers the record in memory first and hands it over in a single write; AppendText of the
// concrete entity chooses the keyword and the lists.
bool HevKrEDFEntity::WriteText(HevKrFile& file) const {
    std::string text;
    AppendText(text);
    return WriteLines(file, text);
}

// ---------------------------------------------------------------------------
// Surfaces

HevKrEDFSurface::HevKrEDFSurface(HevKrRefPtr<KrxNurbsDiPar> surface, int kind) {
    m_ns.push_back(kind);
    // Leaves a record that holds only its kind. BuildSurface refuses it later, with WrongKind for
    // an unknown kind and BadLength for a missing surface.
    if (!surface || (kind != kEdfSurfaceBezier && kind != kEdfSurfaceNurbs && kind != kEdfSurfaceRational)) {
        return;
    }
    const int nU = surface->GetNumberOfControlPointsU();
    const int nV = surface->GetNumberOfControlPointsV();
    if (kind == kEdfSurfaceBezier) {
        m_ni = {nU, nV};
    } else {
        const KrxKnotVector ku(surface->GetKnotVectorU());
        const KrxKnotVector kv(surface->GetKnotVectorV());
        // Eight counts, then the multiplicities of U and of V. A patch of order 4 both ways with
        // two knots each has 8 + 2 + 2 = 12 integers. BuildSurface relies on these positions but
        // does not read the two ones.
        m_ni = {ku.GetOrder(), kv.GetOrder(), 1, 1, ku.GetNumberOfKnots(), kv.GetNumberOfKnots(), nU, nV};
        m_ni.insert(m_ni.end(), ku.GetMultiplicities().begin(), ku.GetMultiplicities().end());
        m_ni.insert(m_ni.end(), kv.GetMultiplicities().begin(), kv.GetMultiplicities().end());
        // The reals are the four range ends, the U knots, the V knots and then the points: 4 + 2 +
        // 2 + 16 * 3 = 56 for a non-rational patch of 4 by 4 points.
        m_nr = {ku.GetFirstKnot(), ku.GetLastKnot(), kv.GetFirstKnot(), kv.GetLastKnot()};
        m_nr.insert(m_nr.end(), ku.GetKnots().begin(), ku.GetKnots().end());
        m_nr.insert(m_nr.end(), kv.GetKnots().begin(), kv.GetKnots().end());
    }
    std::vector<double> values;
    m_nr.reserve(m_nr.size() + static_cast<std::size_t>(nU) * static_cast<std::size_t>(nV) * 4);
    for (int v = 0; v < nV; ++v) {
        for (int u = 0; u < nU; ++u) {
            surface->GetControlPoint(u, v, values);
            m_nr.insert(m_nr.end(), values.begin(), values.end());
        }
    }
}

// Works in a fixed order: kind, list lengths, knots, finite coordinates. The lengths come first
// because everything after them reads the lists by position. On a refusal it returns null and sets
// the fault, if the caller asked for it.
HevKrRefPtr<KrxNurbsDiPar> HevKrEDFSurface::BuildSurface(HevKrEDFRecordFault* fault) const {
    SetFault(fault, HevKrEDFRecordFault::Ok);
    if (m_ns.empty()) {
        SetFault(fault, HevKrEDFRecordFault::NoKind);
        return nullptr;
    }
    const int kind = m_ns[0];
    KrxKnotVector ku;
    KrxKnotVector kv;
    long long nU = 0;
    long long nV = 0;
    int d = 3;
    std::size_t pointsAt = 0;
    if (kind == kEdfSurfaceBezier) {
        if (m_ni.size() != 2) {
            SetFault(fault, HevKrEDFRecordFault::BadLength);
            return nullptr;
        }
        nU = m_ni[0];
        nV = m_ni[1];
        // The sign test must come first, as a negative count would turn into a huge unsigned
        // number. Two counts below 2^31 times three still fit 64 unsigned bits.
        if (nU < 0 || nV < 0 || static_cast<unsigned long long>(m_nr.size()) != 3ull * nU * nV) {
            SetFault(fault, HevKrEDFRecordFault::BadLength);
            return nullptr;
        }
        if (nU < 2 || nV < 2) {
            SetFault(fault, HevKrEDFRecordFault::BadCounts);
            return nullptr;
        }
        ku = BezierKnots(static_cast<int>(nU));
        kv = BezierKnots(static_cast<int>(nV));
    } else if (kind == kEdfSurfaceNurbs || kind == kEdfSurfaceRational) {
        d = kind == kEdfSurfaceNurbs ? 3 : 4;
        if (m_ni.size() < 8) {
            SetFault(fault, HevKrEDFRecordFault::BadLength);
            return nullptr;
        }
        const long long oU = m_ni[0];
        const long long oV = m_ni[1];
        const long long kU = m_ni[4];
        const long long kV = m_ni[5];
        nU = m_ni[6];
        nV = m_ni[7];
        // Unsigned 64 bits hold d * nU * nV + kU + kV + 4 for every count of
        // 32 bits.
        if (kU < 0 || kV < 0 || nU < 0 || nV < 0 || static_cast<long long>(m_ni.size()) != 8 + kU + kV ||
            static_cast<unsigned long long>(m_nr.size()) !=
                static_cast<unsigned long long>(d) * static_cast<unsigned long long>(nU) *
                        static_cast<unsigned long long>(nV) +
                    static_cast<unsigned long long>(kU + kV + 4)) {
            SetFault(fault, HevKrEDFRecordFault::BadLength);
            return nullptr;
        }
        // The U knots start behind the four range ends and the U multiplicities behind the eight
        // counts; the V parts follow kU entries later. The range ends themselves are not read: the
        // range comes from the knots.
        HevKrEDFRecordFault f = MakeKnots(oU, kU, nU, m_nr.data() + 4, m_ni.data() + 8, ku);
        if (f == HevKrEDFRecordFault::Ok) {
            f = MakeKnots(oV, kV, nV, m_nr.data() + 4 + kU, m_ni.data() + 8 + kU, kv);
        }
        if (f != HevKrEDFRecordFault::Ok) {
            SetFault(fault, f);
            return nullptr;
        }
        // The remaining reals are exactly the control points, as the length check has shown.
        pointsAt = static_cast<std::size_t>(4 + kU + kV);
    } else {
        SetFault(fault, HevKrEDFRecordFault::WrongKind);
        return nullptr;
    }
    // MakeKnots has checked the knots, so only coordinates and weights are left to test.
    if (!AllFinite(m_nr, pointsAt, m_nr.size())) {
        SetFault(fault, HevKrEDFRecordFault::NotFinite);
        return nullptr;
    }
    HevKrRefPtr<KrxNurbsDiPar> surface = HevKrMakeRef<KrxNurbsDiPar>(ku, kv, d, d == 4);
    // Record order: V rows with U running fastest; the kernel's: for each U
    // index all V indices (SetControlPointRaw addresses (u, v) directly).
    for (long long v = 0; v < nV; ++v) {
        for (long long u = 0; u < nU; ++u) {
            // With nU = 4 and d = 3, point u = 1, v = 2 starts (1 + 4 * 2) * 3 = 27 reals after
            // the first point.
            surface->SetControlPointRaw(static_cast<int>(u), static_cast<int>(v),
                                        m_nr.data() + pointsAt + static_cast<std::size_t>((u + nU * v) * d));
        }
    }
    return surface;
}

// The surface is built before a document is looked for, so a bad record reports its own fault even
// when no document is open.
HevKrEDFRecordFault HevKrEDFSurface::CreateObjectIn(HevKrPartDocument* document) {
    HevKrEDFRecordFault fault;
    HevKrRefPtr<KrxNurbsDiPar> surface = BuildSurface(&fault);
    if (!surface) {
        return fault;
    }
    DocumentCell cell(document);
    if (cell.document == nullptr) {
        return HevKrEDFRecordFault::NoObject;
    }
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    return SaveBody(cell.document, HevKrTopFactory::Instance()->CreateBodyFromSurface(config.Get(), surface, 1),
                    g_saveType);
}

// Null selects the current document. The reason for a failure is lost here; callers who need it
// use CreateObjectIn.
bool HevKrEDFSurface::CreateDocumentObject() { return CreateObjectIn(nullptr) == HevKrEDFRecordFault::Ok; }
bool HevKrEDFSurface::Write(HevKrFile& file) const { return WriteText(file); }
void HevKrEDFSurface::AppendText(std::string& out) const { AppendRecord(out, "ENT CP", true); }

// ---------------------------------------------------------------------------
// Curves

HevKrEDFCurve::HevKrEDFCurve(HevKrRefPtr<KrxNurbsMonoForm> curve, int kind) {
    m_ns.push_back(kind);
    if (!curve || (kind != kEdfCurveBezier && kind != kEdfCurveNurbs && kind != kEdfCurveRational)) {
        return;
    }
    const int n = curve->GetTotalNumberOfControlPoints();
    if (kind == kEdfCurveBezier) {
        m_ni = {n};
    } else {
        const KrxKnotVector k(curve->GetKnotVectorConst());
        // Four counts, then the multiplicities; the reals hold two range ends, the knots and the
        // points. Order 4 with two knots and four non-rational points gives 4 + 2 = 6 integers and
        // 2 + 2 + 12 = 16 reals. BuildCurve skips the constant 1 and the range ends.
        m_ni = {k.GetOrder(), 1, k.GetNumberOfKnots(), n};
        m_ni.insert(m_ni.end(), k.GetMultiplicities().begin(), k.GetMultiplicities().end());
        m_nr = {k.GetFirstKnot(), k.GetLastKnot()};
        m_nr.insert(m_nr.end(), k.GetKnots().begin(), k.GetKnots().end());
    }
    std::vector<double> values;
    for (int i = 0; i < n; ++i) {
        curve->GetControlPointsAt(i, values);
        m_nr.insert(m_nr.end(), values.begin(), values.end());
    }
}

// Same order of checks as BuildSurface, with one direction: the lengths are proved before
// MakeKnots and the kernel read from the lists by pointer.
HevKrRefPtr<KrxNurbsMonoForm> HevKrEDFCurve::BuildCurve(HevKrEDFRecordFault* fault) const {
    SetFault(fault, HevKrEDFRecordFault::Ok);
    if (m_ns.empty()) {
        SetFault(fault, HevKrEDFRecordFault::NoKind);
        return nullptr;
    }
    const int kind = m_ns[0];
    KrxKnotVector knots;
    int d = 3;
    std::size_t pointsAt = 0;
    if (kind == kEdfCurveBezier) {
        if (m_ni.size() != 1) {
            SetFault(fault, HevKrEDFRecordFault::BadLength);
            return nullptr;
        }
        const long long n = m_ni[0];
        if (n < 0 || static_cast<unsigned long long>(m_nr.size()) != 3ull * n) {
            SetFault(fault, HevKrEDFRecordFault::BadLength);
            return nullptr;
        }
        if (n < 2) {
            SetFault(fault, HevKrEDFRecordFault::BadCounts);
            return nullptr;
        }
        knots = BezierKnots(static_cast<int>(n));
    } else if (kind == kEdfCurveNurbs || kind == kEdfCurveRational) {
        d = kind == kEdfCurveNurbs ? 3 : 4;
        if (m_ni.size() < 4) {
            SetFault(fault, HevKrEDFRecordFault::BadLength);
            return nullptr;
        }
        const long long o = m_ni[0];
        const long long k = m_ni[2];
        const long long n = m_ni[3];
        // The products are formed in 64 bits, since n and k are wide, so counts near the 32-bit
        // limit cannot overflow into a matching length.
        if (k < 0 || n < 0 || static_cast<long long>(m_ni.size()) != 4 + k ||
            static_cast<long long>(m_nr.size()) != d * n + k + 2) {
            SetFault(fault, HevKrEDFRecordFault::BadLength);
            return nullptr;
        }
        const HevKrEDFRecordFault f = MakeKnots(o, k, n, m_nr.data() + 2, m_ni.data() + 4, knots);
        if (f != HevKrEDFRecordFault::Ok) {
            SetFault(fault, f);
            return nullptr;
        }
        pointsAt = static_cast<std::size_t>(2 + k);
    } else {
        SetFault(fault, HevKrEDFRecordFault::WrongKind);
        return nullptr;
    }
    if (!AllFinite(m_nr, pointsAt, m_nr.size())) {
        SetFault(fault, HevKrEDFRecordFault::NotFinite);
        return nullptr;
    }
    return HevKrMakeRef<KrxNurbsMonoForm>(m_nr.data() + pointsAt, knots, d, 1, d == 4);
}

HevKrEDFRecordFault HevKrEDFCurve::CreateObjectIn(HevKrPartDocument* document) {
    HevKrEDFRecordFault fault;
    HevKrRefPtr<KrxNurbsMonoForm> curve = BuildCurve(&fault);
    if (!curve) {
        return fault;
    }
    DocumentCell cell(document);
    if (cell.document == nullptr) {
        return HevKrEDFRecordFault::NoObject;
    }
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    return SaveBody(cell.document,
                    HevKrTopFactory::Instance()->CreateBodyFromCurve(config.Get(), HevKrRefPtr<KrxCurve>(curve), false),
                    g_saveType);
}

bool HevKrEDFCurve::CreateDocumentObject() { return CreateObjectIn(nullptr) == HevKrEDFRecordFault::Ok; }
bool HevKrEDFCurve::Write(HevKrFile& file) const { return WriteText(file); }
void HevKrEDFCurve::AppendText(std::string& out) const { AppendRecord(out, "ENT CA", true); }

// ---------------------------------------------------------------------------
// Points

HevKrEDFPoint::HevKrEDFPoint(const Krx3DPoint& point) {
    m_ns = {kEdfPoint};
    m_nr = {point.GetX(), point.GetY(), point.GetZ()};
}

// Writes xyz only on success, so the caller's values stay as they were after a refusal. An NI list
// in a point record is ignored.
bool HevKrEDFPoint::BuildPoint(double xyz[3], HevKrEDFRecordFault* fault) const {
    SetFault(fault, HevKrEDFRecordFault::Ok);
    if (m_ns.empty()) {
        SetFault(fault, HevKrEDFRecordFault::NoKind);
        return false;
    }
    if (m_ns[0] != kEdfPoint) {
        SetFault(fault, HevKrEDFRecordFault::WrongKind);
        return false;
    }
    if (m_nr.size() != 3) {
        SetFault(fault, HevKrEDFRecordFault::BadLength);
        return false;
    }
    if (!AllFinite(m_nr, 0, 3)) {
        SetFault(fault, HevKrEDFRecordFault::NotFinite);
        return false;
    }
    xyz[0] = m_nr[0];
    xyz[1] = m_nr[1];
    xyz[2] = m_nr[2];
    return true;
}

HevKrEDFRecordFault HevKrEDFPoint::CreateObjectIn(HevKrPartDocument* document) {
    HevKrEDFRecordFault fault;
    double xyz[3];
    if (!BuildPoint(xyz, &fault)) {
        return fault;
    }
    DocumentCell cell(document);
    if (cell.document == nullptr) {
        return HevKrEDFRecordFault::NoObject;
    }
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    return SaveBody(cell.document,
                    HevKrTopFactory::Instance()->CreateBodyFromPoint(config.Get(), Krx3DPoint(xyz[0], xyz[1], xyz[2])),
                    g_saveType);
}

bool HevKrEDFPoint::CreateDocumentObject() { return CreateObjectIn(nullptr) == HevKrEDFRecordFault::Ok; }
bool HevKrEDFPoint::Write(HevKrFile& file) const { return WriteText(file); }
void HevKrEDFPoint::AppendText(std::string& out) const { AppendRecord(out, "ENT CQ", false); }

// ---------------------------------------------------------------------------
// Meshes

HevKrEDFMesh::HevKrEDFMesh(const HevKrFeatureInfo* object) {
    m_ns = {kEdfMesh};
    // A null object or one without mesh data leaves only the kind in the record, which BuildMesh
    // later refuses with BadLength.
    if (object == nullptr) {
        return;
    }
    int faceCount = 0;
    int vertexCount = 0;
    std::vector<int> faces;
    std::vector<Krx3DPoint> vertices;
    if (!object->GetMeshData(faceCount, faces, vertexCount, vertices)) {
        return;
    }
    std::vector<double> xyz;
    xyz.reserve(vertices.size() * 3);
    for (const Krx3DPoint& p : vertices) {
        xyz.insert(xyz.end(), {p.GetX(), p.GetY(), p.GetZ()});
    }
    *this = HevKrEDFMesh(faceCount, faces, xyz);
}

HevKrEDFMesh::HevKrEDFMesh(int faceCount, const std::vector<int>& faceList, const std::vector<double>& vertices) {
    m_ns = {kEdfMesh};
    const int v = static_cast<int>(vertices.size() / 3);
    // Eight counts, the face list and a closing 0, so the size is always the list length plus 9.
    // One triangle over three vertices, with face list 3 1 2 3, gives 3 0 1 -3 0 0 1 4, then 3 1 2
    // 3, then 0: 13 = 4 + 9 entries.
    m_ni = {v, 0, 1, -v, 0, 0, faceCount, static_cast<int>(faceList.size())};
    m_ni.insert(m_ni.end(), faceList.begin(), faceList.end());
    m_ni.push_back(0);
    // Copies whole triples only; one or two numbers left over at the end are dropped, so the count
    // in NI agrees with NR.
    m_nr.assign(vertices.begin(), vertices.begin() + 3 * static_cast<std::ptrdiff_t>(v));
}

bool HevKrEDFMesh::BuildMesh(HevKrEDFMeshData& data, HevKrEDFRecordFault* fault) const {
    SetFault(fault, HevKrEDFRecordFault::Ok);
    data = HevKrEDFMeshData();
    if (m_ns.empty()) {
        SetFault(fault, HevKrEDFRecordFault::NoKind);
        return false;
    }
    if (m_ns[0] != kEdfMesh) {
        SetFault(fault, HevKrEDFRecordFault::WrongKind);
        return false;
    }
    // The size test comes first because the list length is read from the eighth entry. The sum is
    // taken in 64 bits, so a huge length from a file cannot wrap.
    if (m_ni.size() < 8 || static_cast<long long>(m_ni.size()) != static_cast<long long>(m_ni[7]) + 9) {
        SetFault(fault, HevKrEDFRecordFault::BadLength);
        return false;
    }
    const long long v = m_ni[0];
    if (v < 0 || static_cast<unsigned long long>(m_nr.size()) != 3ull * static_cast<unsigned long long>(v)) {
        SetFault(fault, HevKrEDFRecordFault::BadLength);
        return false;
    }
    if (!AllFinite(m_nr, 0, m_nr.size())) {
        SetFault(fault, HevKrEDFRecordFault::NotFinite);
        return false;
    }
    // Entries: a corner count c, then c indices from 1. Triangles and quads
    // whose indices all name a vertex are kept; other entries are left out,
    // and an entry running past the list ends it.
    const std::size_t end = m_ni.size() - 1;
    std::size_t at = 8;
    // With four vertices the entries 3 1 2 3, 2 1 2 and 4 1 2 3 9 give one kept triangle and two
    // dropped faces: two corners are too few, and index 9 names no vertex.
    while (at < end) {
        const long long c = m_ni[at];
        // Since at is below end, the subtraction cannot wrap below zero. The rest of the list
        // counts as one dropped face, because the start of the next entry is unknown.
        if (c < 0 || static_cast<unsigned long long>(c) > end - at - 1) {
            ++data.droppedFaces;
            break;
        }
        bool keep = c == 3 || c == 4;
        for (long long i = 1; keep && i <= c; ++i) {
            const long long index = m_ni[at + static_cast<std::size_t>(i)];
            keep = index >= 1 && index <= v;
        }
        if (keep) {
            // The corner count is copied along with the indices, so the face list keeps the layout
            // of the record.
            data.faceList.insert(data.faceList.end(), m_ni.begin() + static_cast<std::ptrdiff_t>(at),
                                 m_ni.begin() + static_cast<std::ptrdiff_t>(at + 1 + static_cast<std::size_t>(c)));
            ++data.faceCount;
        } else {
            ++data.droppedFaces;
        }
        // Moves by at least one entry even for a count of zero, so the loop always ends.
        at += 1 + static_cast<std::size_t>(c);
    }
    // All vertices are kept, also those no face uses any more; removing some would shift the
    // indices in the kept faces.
    data.vertices = m_nr;
    return true;
}

HevKrEDFRecordFault HevKrEDFMesh::CreateObjectIn(HevKrPartDocument* document) {
    HevKrEDFRecordFault fault;
    HevKrEDFMeshData data;
    if (!BuildMesh(data, &fault)) {
        return fault;
    }
    DocumentCell cell(document);
    if (cell.document == nullptr) {
        return HevKrEDFRecordFault::NoObject;
    }
    std::vector<Krx3DPoint> vertices;
    vertices.reserve(data.vertices.size() / 3);
    for (std::size_t i = 0; i + 2 < data.vertices.size(); i += 3) {
        vertices.emplace_back(data.vertices[i], data.vertices[i + 1], data.vertices[i + 2]);
    }
    // The mesh is sized by the faces it gets, not by the record's face count,
    // which nothing backs.
    return cell.document->AddMesh(data.faceCount, data.faceList, vertices) ? HevKrEDFRecordFault::Ok
                                                                            : HevKrEDFRecordFault::NoObject;
}

bool HevKrEDFMesh::CreateDocumentObject() { return CreateObjectIn(nullptr) == HevKrEDFRecordFault::Ok; }
bool HevKrEDFMesh::Write(HevKrFile& file) const { return WriteText(file); }
void HevKrEDFMesh::AppendText(std::string& out) const { AppendRecord(out, "ENT SC", true); }

// ---------------------------------------------------------------------------
// HevKrEDFContent

void HevKrEDFContent::Clear() {
    surfaces.clear();
    curves.clear();
    points.clear();
    meshes.clear();
}

// Writes the kinds in the same order in which CreateDocumentObjects creates them. Content without
// entities gives just the header line.
std::string HevKrEDFContent::ToText() const {
    std::string text(kEdfHeaderLine);
    text += '\n';
    for (const HevKrEDFSurface& e : surfaces) {
        e.AppendText(text);
    }
    for (const HevKrEDFCurve& e : curves) {
        e.AppendText(text);
    }
    for (const HevKrEDFPoint& e : points) {
        e.AppendText(text);
    }
    for (const HevKrEDFMesh& e : meshes) {
        e.AppendText(text);
    }
    return text;
}

bool HevKrEDFContent::WriteFile(const HevKrWString& fileName) const { return WriteFile(fileName, nullptr); }

bool HevKrEDFContent::WriteFile(const HevKrWString& fileName, std::string* error) const {
    const std::string path = ToUtf8StdString(fileName);
    return HevKrEDFWriteWholeFile(path, ToText(), error);
}

int HevKrEDFContent::CreateDocumentObjects() { return CreateDocumentObjects(nullptr, nullptr); }

int HevKrEDFContent::CreateDocumentObjects(HevKrPartDocument* document, HevKrEDFCreateCounts* counts,
                                           HevKrCallback* progress) {
    HevKrEDFCreateCounts local;
    HevKrEDFCreateCounts& c = counts != nullptr ? *counts : local;
    // The caller's counts are reset before anything can fail, so numbers of an earlier import
    // never remain, even when there is no document.
    c = HevKrEDFCreateCounts();
    DocumentCell cell(document);
    if (cell.document == nullptr) {
        return 0;
    }
    // An open record is joined and left open for whoever opened it; only a
    // record opened here is closed here.
    const int openBefore = HevKrPartDocumentImpl::OpenUndoRecordCount();
    cell.document->BeginUndoRecord(HevKrWString(u"EDF Import"), false);
    const bool opened = HevKrPartDocumentImpl::OpenUndoRecordCount() > openBefore;
    HevKrPartDocumentImpl* impl = cell.document->GetImpl().Get();
    // Taken once the record is open, so a cancel undoes this import only and leaves alone what the
    // caller did earlier in a record that was joined.
    const HevKrPartDocumentImpl::RollbackMark mark = impl->MarkRollback();
    // Saves of a series: the redraw waits for the end.
    g_saveType = 1;
    const std::size_t total = GetEntityCount();
    std::size_t done = 0;
    // The callback is asked every few entities (it may draw a window).
    auto cancelled = [&]() {
        ++done;
        return progress != nullptr && (done % 32 == 0 || done == total) &&
               progress->SetProgressSteps(static_cast<int>(done), static_cast<int>(total));
    };
    // A record whose geometry the kernel or the host rejects by throwing is
    // one refused record; the import goes on with the next.
    auto take = [&](HevKrEDFEntity& e) {
        HevKrEDFRecordFault fault = HevKrEDFRecordFault::NoObject;
        try {
            fault = e.CreateObjectIn(cell.document);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (...) {
            fault = HevKrEDFRecordFault::NoObject;
        }
        if (fault == HevKrEDFRecordFault::Ok) {
            ++c.created;
        } else {
            ++c.refused;
        }
        return cancelled();
    };
    // Runs once on either way out, normal or by exception. An exception only closes the record and
    // resets the save type; rolling back is left to a cancel.
    auto finish = [&]() {
        g_saveType = 0;
        if (opened) {
            cell.document->EndUndoRecord();
        }
    };
    try {
        bool stop = false;
        for (std::size_t i = 0; i < surfaces.size() && !stop; ++i) {
            stop = take(surfaces[i]);
        }
        for (std::size_t i = 0; i < curves.size() && !stop; ++i) {
            stop = take(curves[i]);
        }
        for (std::size_t i = 0; i < points.size() && !stop; ++i) {
            stop = take(points[i]);
        }
        for (std::size_t i = 0; i < meshes.size() && !stop; ++i) {
            HevKrEDFMeshData data;
            // The mesh is built here only to count its dropped faces, since CreateObjectIn, which
            // builds it again, returns nothing but a fault. A mesh that cannot be built adds none.
            if (meshes[i].BuildMesh(data)) {
                c.droppedFaces += data.droppedFaces;
            }
            stop = take(meshes[i]);
        }
        if (stop) {
            // Nothing of the file is kept: the document goes back to the
            // state before the first object.
            impl->RollBack(mark);
            // The objects are gone, so the counts return to zero and the method returns 0; the
            // cancelled flag tells this apart from a file in which nothing could be created.
            c = HevKrEDFCreateCounts();
            c.cancelled = true;
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    HevKrPartDocument::RedrawCurrent();
    return c.created;
}
