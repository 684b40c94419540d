// A reader of EDF files for tests, written apart from the product's reader
// so that a fault shared by the writer and the reader cannot hide: the
// records (keyword and the NS, NI and NR lists as numbers) of a file as the
// writer lays it out, and the surface of a surface record evaluated at
// parameters normalised to [0, 1] (Bezier records by Bernstein polynomials,
// NURBS records by the Cox-de Boor recursion, rational ones through their
// homogeneous coordinates).
#pragma once

#include <array>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace orvane_test {

struct EdfRecord {
    std::string keyword;  // "CP", "CA", "CQ" or "SC"
    std::vector<long> ns, ni;
    std::vector<double> nr;
    int Kind() const { return ns.empty() ? -1 : static_cast<int>(ns[0]); }
};

// The records of the text; false with the reason when the text is not laid
// out as the writer lays it out (header line, "ENT xx", then "NAME=count"
// lists with that many values).
inline bool ReadEdfRecords(const std::string& text, std::vector<EdfRecord>& out, std::string& why)
{
    out.clear();
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != "HEA EDF Version XXXX.X.X.XXX") {
        why = "no header line";
        return false;
    }
    std::string word;
    while (in >> word) {
        if (word == "ENT") {
            EdfRecord r;
            if (!(in >> r.keyword)) {
                why = "a record without keyword";
                return false;
            }
            out.push_back(r);
            continue;
        }
        const std::size_t eq = word.find('=');
        if (out.empty() || eq == std::string::npos) {
            why = "unexpected \"" + word + "\"";
            return false;
        }
        const std::string name = word.substr(0, eq);
        const long count = std::strtol(word.c_str() + eq + 1, nullptr, 10);
        EdfRecord& r = out.back();
        for (long i = 0; i < count; ++i) {
            std::string value;
            if (!(in >> value)) {
                why = "list " + name + " ends early";
                return false;
            }
            if (name == "NR") {
                r.nr.push_back(std::strtod(value.c_str(), nullptr));
            } else if (name == "NS") {
                r.ns.push_back(std::strtol(value.c_str(), nullptr, 10));
            } else if (name == "NI") {
                r.ni.push_back(std::strtol(value.c_str(), nullptr, 10));
            } else {
                why = "unknown list " + name;
                return false;
            }
        }
    }
    return true;
}

// One parametric direction of a surface record: order, control point count
// and the whole knot vector (count + order values).
struct EdfDirection {
    int order = 0;
    int count = 0;
    std::vector<double> knots;
};

struct EdfSurface {
    EdfDirection u, v;
    int dimension = 3;  // 4 for a rational record
    std::vector<double> points;  // point (i, j) at (i + count_u * j) * dimension
};

inline bool EdfSurfaceOf(const EdfRecord& r, EdfSurface& s, std::string& why)
{
    s = EdfSurface();
    const int kind = r.Kind();
    if (r.keyword != "CP") {
        why = "not a surface record";
        return false;
    }
    if (kind == 1) {
        if (r.ni.size() != 2) {
            why = "a Bezier record without two counts";
            return false;
        }
        for (EdfDirection* d : {&s.u, &s.v}) {
            d->count = static_cast<int>(d == &s.u ? r.ni[0] : r.ni[1]);
            d->order = d->count;
            d->knots.assign(d->order, 0.0);
            d->knots.insert(d->knots.end(), d->order, 1.0);
        }
        s.points = r.nr;
    } else if (kind == 4 || kind == 5) {
        s.dimension = kind == 5 ? 4 : 3;
        if (r.ni.size() < 8) {
            why = "a NURBS record with a short NI";
            return false;
        }
        const std::size_t kU = r.ni[4], kV = r.ni[5];
        if (r.ni.size() != 8 + kU + kV || r.nr.size() < 4 + kU + kV) {
            why = "a NURBS record whose lists do not fit their counts";
            return false;
        }
        s.u.order = static_cast<int>(r.ni[0]);
        s.v.order = static_cast<int>(r.ni[1]);
        s.u.count = static_cast<int>(r.ni[6]);
        s.v.count = static_cast<int>(r.ni[7]);
        for (std::size_t k = 0; k < kU; ++k) s.u.knots.insert(s.u.knots.end(), r.ni[8 + k], r.nr[4 + k]);
        for (std::size_t k = 0; k < kV; ++k) s.v.knots.insert(s.v.knots.end(), r.ni[8 + kU + k], r.nr[4 + kU + k]);
        s.points.assign(r.nr.begin() + 4 + kU + kV, r.nr.end());
    } else {
        why = "surface kind " + std::to_string(kind);
        return false;
    }
    for (const EdfDirection* d : {&s.u, &s.v}) {
        if (d->order < 1 || d->count < d->order || d->knots.size() != static_cast<std::size_t>(d->count + d->order)) {
            why = "a direction whose knots do not fit its order and count";
            return false;
        }
    }
    if (s.points.size() != static_cast<std::size_t>(s.u.count * s.v.count * s.dimension)) {
        why = "the control points do not fit the counts";
        return false;
    }
    return true;
}

// The basis functions of the direction at the normalised parameter (0..1
// over its domain): the values of all count functions.
inline std::vector<double> EdfBasis(const EdfDirection& d, double normalised)
{
    const int p = d.order - 1;
    const double a = d.knots[p], b = d.knots[d.count];
    const double t = a + (b - a) * normalised;
    int span = p;
    while (span < d.count - 1 && t >= d.knots[span + 1]) ++span;
    // Degree 0 on the span, raised one degree at a time (Cox-de Boor).
    std::vector<double> n(d.knots.size() - 1, 0.0);
    n[span] = 1.0;
    for (int k = 1; k <= p; ++k) {
        for (int i = 0; i + k < static_cast<int>(d.knots.size()) - 1; ++i) {
            double value = 0.0;
            const double left = d.knots[i + k] - d.knots[i];
            const double right = d.knots[i + k + 1] - d.knots[i + 1];
            if (left > 0) value += (t - d.knots[i]) / left * n[i];
            if (right > 0) value += (d.knots[i + k + 1] - t) / right * n[i + 1];
            n[i] = value;
        }
    }
    n.resize(d.count);
    return n;
}

inline std::array<double, 3> EdfSurfacePoint(const EdfSurface& s, double su, double sv)
{
    const std::vector<double> bu = EdfBasis(s.u, su), bv = EdfBasis(s.v, sv);
    double h[4] = {0, 0, 0, 0};
    for (int j = 0; j < s.v.count; ++j) {
        for (int i = 0; i < s.u.count; ++i) {
            const double w = bu[i] * bv[j];
            const double* p = &s.points[static_cast<std::size_t>((i + s.u.count * j) * s.dimension)];
            for (int c = 0; c < s.dimension; ++c) h[c] += w * p[c];
        }
    }
    if (s.dimension == 4) return {h[0] / h[3], h[1] / h[3], h[2] / h[3]};
    return {h[0], h[1], h[2]};
}

// The unit of the last digit the format keeps for the record's largest real
// (a real is written in 12 characters: ten decimals below 10, one fewer per
// further integer digit and for a minus sign).
inline double EdfWrittenUnit(const EdfRecord& r)
{
    double unit = 1e-10;
    for (double x : r.nr) {
        int lost = x < 0 ? 1 : 0;
        for (double a = std::fabs(x); a >= 10.0; a /= 10.0) ++lost;
        unit = std::fmax(unit, std::pow(10.0, -10 + lost));
    }
    return unit;
}

}  // namespace orvane_test
