/*
 * Carries a profile along a spine in equal parameter steps and records, at each station, nine
 * frame values and the solver's unknowns with two derivatives. SetRange fixes the step and the
 * station nearest the start; Generate runs Station backwards from there, reverses those rows, then
 * runs it forwards. Station passes the spine frame to the snapper, solves, stores a row and
 * compares it with the prediction the previous station left, so stations have to be visited in
 * sequence. EstimateFrameError judges the spacing from the stored rows. Write and Read dump and
 * restore the settings, not the rows.
 */
#include "kernel/queries/KrxNewMovingFrame.h"

#include "framework/HevKrFile.h"
#include "framework/HevKrNumberText.h"
#include "kernel/curves/KrxDumpText.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxInterpol.h"
#include "kernel/queries/KrxMovingFrame.h"
#include "kernel/queries/KrxSnapProfile.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

// Read compares the opening and closing lines exactly, so a changed text makes existing dumps
// unreadable.
const char kKey[] = "KrxNewMovingFrame";
const char kEnd[] = "End Of KrxNewMovingFrame";

// No root is taken because Station only compares ratios of these squares: a ratio of 0.001 is a
// miss of about 3.2 percent of the movement.
double SquaredDistance(const double* a, const double* b) {
    double s = 0.0;
    for (int i = 0; i < 9; ++i) {
        s += (a[i] - b[i]) * (a[i] - b[i]);
    }
    return s;
}

}  // namespace

KrxNewMovingFrame::KrxNewMovingFrame() = default;

// The three helpers are borrowed, without a reference being added. m_eqSize has to be known before
// ResizeNode and SetNbRows, since both size their rows from it.
KrxNewMovingFrame::KrxNewMovingFrame(KrxSnapProfile* snapper, KrxInterpol* frameData, KrxMovingFrame* spineFrame,
                                     int intervals)
    : m_snapper(snapper), m_frameData(frameData), m_spineFrame(spineFrame) {
    m_eqSize = snapper != nullptr ? snapper->GetVariableCount() : 0;
    ResizeNode();
    SetNbRows(intervals);
}

KrxNewMovingFrame::~KrxNewMovingFrame() {
    if (m_owned) {
        ReleaseAll();
    }
}

// A row is nine frame values followed by m_eqSize unknowns. m_x is resized and not cleared, so
// unknowns already there survive, while derivatives and saved copies go back to zero.
void KrxNewMovingFrame::ResizeNode() {
    const std::size_t n = static_cast<std::size_t>(m_eqSize);
    m_value.assign(9 + n, 0.0);
    m_valueD1.assign(9 + n, 0.0);
    m_valueD2.assign(9 + n, 0.0);
    m_x.resize(n, 0.0);
    m_xd.assign(n, 0.0);
    m_xdd.assign(n, 0.0);
    m_savedX.assign(n, 0.0);
    m_savedXd.assign(n, 0.0);
    m_savedXdd.assign(n, 0.0);
}

// Ten intervals have 11 stations, hence 11 rows. The step in m_deltaU comes from SetRange, so a
// new count needs SetRange again before Generate.
void KrxNewMovingFrame::SetNbRows(int intervals) {
    m_nbRows = intervals + 1;
    if (m_frameData != nullptr) {
        m_frameData->Reset(std::max(m_nbRows, 0), m_eqSize + 9, true);
    }
}

// x must hold at least m_eqSize values. They are the solver's first guess at the start station;
// Generate leaves the last station's values in m_x, so supply them again before another run.
void KrxNewMovingFrame::SetUnknowns(const double* x) {
    if (x == nullptr) {
        return;
    }
    std::copy(x, x + m_eqSize, m_x.begin());
}

void KrxNewMovingFrame::SetRange(double start, double lo, double hi) {
    // Stations need at least one interval between them, over a range that
    // is not empty.
    if (m_nbRows < 2 || !(hi > lo) || !std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(start)) {
        throw HevKrException();
    }
    m_loU = lo;
    m_hiU = hi;
    m_deltaU = (hi - lo) / (m_nbRows - 1);
    int backwards = 0;
    // Counts the steps whose midpoint lies at or before start, which picks the nearest station.
    // With lo = 0, hi = 10 and 11 rows the step is 1; start = 3.4 passes 0.5, 1.5 and 2.5 but not
    // 3.5, so m_nbBackwards and m_u0 are both 3. A start below lo gives the first station, one
    // above hi the last.
    for (int i = 1; i <= m_nbRows - 1; ++i) {
        if (lo + (i - 0.5) * m_deltaU <= start) {
            backwards = i;
        } else {
            break;
        }
    }
    m_nbBackwards = backwards;
    m_u = m_u0 = lo + m_nbBackwards * m_deltaU;
}

// Nothing is copied unless ComputeD2 succeeds: a failed KrxMovingFrame may already hold the new
// point beside old axes, and copying would mix two stations.
bool KrxNewMovingFrame::EvaluateSpineFrame(double u) {
    if (m_spineFrame == nullptr || !m_spineFrame->ComputeD2(u)) {
        return false;
    }
    m_origin = m_spineFrame->GetPoint();
    m_d1 = m_spineFrame->GetFirstDerivative();
    m_d2 = m_spineFrame->GetSecondDerivative();
    m_omega = m_spineFrame->GetAngularVelocity();
    m_omegaD = m_spineFrame->GetAngularAcceleration();
    m_rotation = m_spineFrame->GetFrame();
    // The factor is applied to the axes alone; m_omega and m_omegaD stay as the spine frame gave
    // them.
    m_rotation *= m_rightFactor;
    return true;
}

// a is the signed step, negative on the backward pass. With first set nothing moves and the
// prediction tests are skipped, since there is no previous station, but a still serves to predict
// the next one.
void KrxNewMovingFrame::Station(double a, bool first) {
    if (!first) {
        m_u += a;
        for (int i = 0; i < m_eqSize; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            // Second-order extrapolation gives the solver a close start: a = 0.5, x = 1, x' = 2
            // and x'' = 4 lead to 1 + 0.5 * (2 + 0.25 * 4) = 2.5.
            m_x[k] += a * (m_xd[k] + (a / 2.0) * m_xdd[k]);
        }
    }
    // A spine frame that cannot be evaluated here leaves the last one.
    EvaluateSpineFrame(m_u);
    m_snapper->SetStation(m_u, m_origin, m_rotation, m_d1, m_d2, m_omega, m_omegaD);
    const double residual = m_snapper->Solve(m_x.data(), m_xd.data(), m_xdd.data());
    // The negated comparison makes a NaN residual throw as well.
    if (!(residual <= 0.01)) {
        throw KrxNewMovingFrameException(m_u, false, false);
    }
    Krx3DPoint r[3];
    Krx3DVector rd[3], rdd[3];
    m_snapper->GetResult(m_x.data(), m_xd.data(), m_xdd.data(), r, rd, rdd);
    for (int k = 0; k < 3; ++k) {
        for (int c = 0; c < 3; ++c) {
            // Component c of triple k sits at 3 * k + c, so component 1 of triple 2 is value 7.
            // EstimateFrameError depends on this layout.
            const std::size_t i = static_cast<std::size_t>(3 * k + c);
            m_value[i] = r[k][c];
            m_valueD1[i] = rd[k][c];
            m_valueD2[i] = rdd[k][c];
        }
    }
    for (int i = 0; i < m_eqSize; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        m_value[9 + k] = m_x[k];
        m_valueD1[9 + k] = m_xd[k];
        m_valueD2[9 + k] = m_xdd[k];
    }
    m_frameData->AddSample(m_u, m_value.data(), m_valueD1.data(), m_valueD2.data());
    const double* cur = m_value.data();
    const double* curD = m_valueD1.data();
    if (!first) {
        // n is the squared movement since the last station; 1e-6 keeps the quotients finite when
        // the frame has not moved. A prediction that misses by more than the movement itself
        // throws. A squared movement of 1 with a squared miss of 0.25 gives about 0.25: no throw,
        // but the backward test below runs.
        const double n = SquaredDistance(m_prev, cur) + 1e-6;
        const double r1 = SquaredDistance(m_pred, cur) / n;
        if (r1 > 1.0) {
            throw KrxNewMovingFrameException(m_u, false, true);
        }
        if (r1 > 0.001) {
            double back[9];
            for (int i = 0; i < 9; ++i) {
                // Steps back from the new station along its own derivative. Missing the previous
                // station by more than the movement shows that this derivative does not fit the
                // path travelled.
                back[i] = cur[i] - a * curD[i];
            }
            if (SquaredDistance(m_prev, back) / n > 1.0) {
                throw KrxNewMovingFrameException(m_u, true, false);
            }
        }
    }
    for (int i = 0; i < 9; ++i) {
        m_prev[i] = cur[i];
        m_pred[i] = cur[i] + a * curD[i];
    }
}

// Fills m_frameData with m_nbRows rows in ascending parameter order, whichever way the stations
// were visited. Failure is reported by exception, never by a false return.
bool KrxNewMovingFrame::Generate() {
    if (m_snapper == nullptr || m_frameData == nullptr || m_nbRows < 2) {
        throw HevKrException();
    }
    m_frameData->Reset(m_nbRows, m_eqSize + 9, true);
    m_snap = m_localRot != 0 || m_localTRI != 0 || m_localTRII != 0;
    // The rotation vector is taken from the reference points once; clearing the flag makes later
    // runs keep it.
    if (m_notInitialized != 0) {
        if (m_localRot != 0) {
            m_rotVector = Krx3DVector(m_rotRef2.GetX() - m_rotRef1.GetX(), m_rotRef2.GetY() - m_rotRef1.GetY(),
                                      m_rotRef2.GetZ() - m_rotRef1.GetZ());
        }
        m_notInitialized = 0;
    }
    m_u = m_u0;
    int forward = m_nbRows;
    bool first = true;
    if (m_nbBackwards > 0) {
        const double a = -m_deltaU;
        // The start station belongs to this pass, so it adds m_nbBackwards + 1 rows: with 11 rows
        // and m_nbBackwards = 3 it visits stations 3, 2, 1 and 0.
        for (int i = 0; i <= m_nbBackwards; ++i) {
            Station(a, first);
            if (first) {
                // The start station, for the forward pass that follows.
                m_u0 = m_u;
                m_savedX = m_x;
                m_savedXd = m_xd;
                m_savedXdd = m_xdd;
                for (int k = 0; k < 9; ++k) {
                    m_savedCoordinates[k] = m_value[static_cast<std::size_t>(k)];
                    // a is negative here, so subtracting it predicts one step forwards; the m_pred
                    // that Station left points backwards.
                    m_savedPrediction[k] = m_value[static_cast<std::size_t>(k)] - a * m_valueD1[static_cast<std::size_t>(k)];
                }
            }
            first = false;
        }
        // These rows were added with falling parameters and must ascend before the forward rows
        // join them.
        m_frameData->Reverse();
        // Back to the solved start station. first is false by now, so the forward pass begins one
        // step further on and adds the remaining 11 - 3 - 1 = 7 rows without repeating the start.
        m_u = m_u0;
        m_x = m_savedX;
        m_xd = m_savedXd;
        m_xdd = m_savedXdd;
        std::copy(m_savedCoordinates, m_savedCoordinates + 9, m_prev);
        std::copy(m_savedPrediction, m_savedPrediction + 9, m_pred);
        forward = m_nbRows - m_nbBackwards - 1;
    }
    for (int i = 0; i < forward; ++i) {
        Station(m_deltaU, first);
        first = false;
    }
    return true;
}

// Leaves out each inner row in turn, rebuilds it from its two neighbours and keeps the largest
// miss among the three triples. The unknowns are not judged. A result of 0 can also mean that
// there was nothing to estimate from, as with fewer than three rows.
double KrxNewMovingFrame::EstimateFrameError() const {
    if (m_frameData == nullptr || !m_frameData->HasSecondDerivatives()) {
        return 0.0;
    }
    const int d = m_frameData->GetDimension();
    if (d < 9) {
        return 0.0;
    }
    double largest = 0.0;
    for (int i = 1; i + 1 < m_frameData->GetCount(); ++i) {
        const double a = m_frameData->GetParameter(i - 1), b = m_frameData->GetParameter(i + 1);
        const double t = (m_frameData->GetParameter(i) - a) / (b - a);
        // Equal neighbour parameters make t infinite or NaN, and this form of the test passes over
        // them too.
        if (!(t > 0.0 && t < 1.0)) {
            continue;
        }
        // The quintic Hermite basis at t (value, first and second
        // derivative at either end).
        const double t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t;
        const double h = b - a;
        const double h0 = 1.0 - 10.0 * t3 + 15.0 * t4 - 6.0 * t5, h5 = 10.0 * t3 - 15.0 * t4 + 6.0 * t5;
        // The stored derivatives are taken by the parameter and not by t, hence the factor h on
        // the first and h * h on the second.
        const double h1 = (t - 6.0 * t3 + 8.0 * t4 - 3.0 * t5) * h, h4 = (-4.0 * t3 + 7.0 * t4 - 3.0 * t5) * h;
        const double h2 = 0.5 * (t2 - 3.0 * t3 + 3.0 * t4 - t5) * h * h, h3 = 0.5 * (t3 - 2.0 * t4 + t5) * h * h;
        const double* p = m_frameData->GetRow(i - 1);
        const double* q = m_frameData->GetRow(i + 1);
        const double* m = m_frameData->GetRow(i);
        for (int k = 0; k < 3; ++k) {
            double squared = 0.0;
            for (int c = 3 * k; c < 3 * k + 3; ++c) {
                // A row holds d values, then d first derivatives, then d second derivatives.
                const double value = h0 * p[c] + h1 * p[d + c] + h2 * p[2 * d + c] + h3 * q[2 * d + c] +
                                     h4 * q[d + c] + h5 * q[c];
                squared += (value - m[c]) * (value - m[c]);
            }
            largest = std::max(largest, std::sqrt(squared));
        }
    }
    // The error of quintic Hermite interpolation goes with the sixth power of the interval, and
    // the rebuilt intervals are twice the stored ones, so dividing by 2^6 = 64 brings the miss
    // down to the stored spacing. The 2 is a margin: a miss of 0.032 gives 0.001.
    return 2.0 * largest / 64.0;
}

void KrxNewMovingFrame::ReleaseAll() {
    // What the caller gave is only referred to; what Read made is ours.
    if (!m_owned) {
        m_snapper = nullptr;
        m_spineFrame = nullptr;
        m_spine = nullptr;
        m_frameData = nullptr;
        return;
    }
    if (m_snapper != nullptr) {
        m_snapper->Release();
    }
    if (m_spineFrame != nullptr) {
        // The spine frame that Read makes only borrows m_spine, so it goes before the spine does.
        m_spineFrame->Release();
    }
    if (m_spine != nullptr) {
        m_spine->Release();
    }
    if (m_frameData != nullptr) {
        m_frameData->Release();
    }
    m_snapper = nullptr;
    m_spineFrame = nullptr;
    m_spine = nullptr;
    m_frameData = nullptr;
    m_owned = false;
}

// ---------------------------------------------------------------- dump

namespace {

void WriteInt(HevKrFile& file, const char* key, int value) {
    file.WriteLine(HevKrFormatC("%s = %d", key, value));
}

// Twelve significant digits, so a value read back can differ from the written one in its last
// bits.
void WriteDouble(HevKrFile& file, const char* key, double value) {
    file.WriteLine(HevKrFormatC("%s = %14.12lg", key, value));
}

// The kernel's point and vector blocks: header, one value line, end line.
void WriteTriple(HevKrFile& file, const char* kind, const char* keys, const double* v) {
    file.WriteLine(kind);
    file.WriteLine(HevKrFormatC(keys, v[0], v[1], v[2]));
    file.WriteLine((std::string("End Of ") + kind).c_str());
}

// v is written only once the closing line has matched. The scan count is tested first because a, b
// and c are unset until all three are scanned.
bool ReadTriple(KrxDumpLineReader& reader, const char* kind, const char* keys, double* v) {
    std::string line;
    reader.Next(line);
    if (line != kind) {
        return false;
    }
    reader.Next(line);
    double a, b, c;
    if (HevKrScanC(line.c_str(), keys, &a, &b, &c) != 3 || !std::isfinite(a) || !std::isfinite(b) ||
        !std::isfinite(c)) {
        return false;
    }
    reader.Next(line);
    if (line != std::string("End Of ") + kind) {
        return false;
    }
    v[0] = a;
    v[1] = b;
    v[2] = c;
    return true;
}

// key becomes part of the scan format, so it must not contain a percent sign. out changes only for
// a value from low to high; Read depends on these limits before it sizes its vector.
bool ReadInt(KrxDumpLineReader& reader, const char* key, int low, int high, int& out) {
    std::string line;
    reader.Next(line);
    int value = 0;
    const std::string format = std::string(key) + " = %d";
    if (HevKrScanC(line.c_str(), format.c_str(), &value) != 1 || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

bool ReadDouble(KrxDumpLineReader& reader, const char* key, double& out) {
    std::string line;
    reader.Next(line);
    double value = 0.0;
    const std::string format = std::string(key) + " = %lg";
    if (HevKrScanC(line.c_str(), format.c_str(), &value) != 1 || !std::isfinite(value)) {
        return false;
    }
    out = value;
    return true;
}

const char kPointKeys[] = "PX = %14.12lg, PY = %14.12lg, PZ = %14.12lg";
// The scan formats drop width and precision: scanning knows no precision, and a width of 14 would
// cut a longer number such as -1.23456789012e-05.
const char kPointScan[] = "PX = %lg, PY = %lg, PZ = %lg";
const char kVectorKeys[] = "VX = %14.12lg, VY = %14.12lg, VZ = %14.12lg";
const char kVectorScan[] = "VX = %lg, VY = %lg, VZ = %lg";

}  // namespace

// The sequence of lines is the format. Read asks for the same keys in the same order, so both must
// change together.
void KrxNewMovingFrame::Write(HevKrFile& file) const {
    file.WriteLine(kKey);
    WriteInt(file, "Snapper", m_snapper != nullptr ? 1 : 0);
    for (const Krx3DPoint* p : {&m_rotRef1, &m_rotRef2, &m_origin}) {
        WriteTriple(file, "Krx3DPoint", kPointKeys, p->GetData());
    }
    for (const Krx3DVector* v : {&m_rotVector, &m_d1, &m_d2, &m_omega, &m_omegaD, &m_directions[0], &m_directions[1],
                                 &m_directions[2], &m_directions[3]}) {
        WriteTriple(file, "Krx3DVector", kVectorKeys, v->GetData());
    }
    WriteInt(file, "Spine", m_spine != nullptr ? 1 : 0);
    if (m_spine != nullptr) {
        m_spine->Write(file);
    }
    WriteInt(file, "EQSize", m_eqSize);
    WriteInt(file, "localRot", m_localRot);
    WriteInt(file, "localTRI", m_localTRI);
    WriteInt(file, "localTRII", m_localTRII);
    WriteInt(file, "NotInitialized", m_notInitialized);
    WriteInt(file, "NbBackwards", m_nbBackwards);
    WriteInt(file, "NbRows", m_nbRows);
    WriteInt(file, "Snap", m_snap ? 1 : 0);
    WriteDouble(file, "LoU", m_loU);
    WriteDouble(file, "HiU", m_hiU);
    WriteDouble(file, "DeltaU", m_deltaU);
    WriteDouble(file, "U", m_u);
    WriteDouble(file, "U0", m_u0);
    WriteInt(file, "OldMF", m_spineFrame != nullptr ? 1 : 0);
    for (int i = 0; i < m_eqSize; ++i) {
        WriteDouble(file, "XX", m_x[static_cast<std::size_t>(i)]);
    }
    file.WriteLine(kEnd);
}

// Everything is parsed into locals first, so a false return leaves the generator as it was,
// although the file has moved on.
bool KrxNewMovingFrame::Read(HevKrFile& file) {
    KrxDumpLineReader reader(file);
    std::string line;
    reader.Next(line);
    if (line != kKey) {
        return false;
    }
    int snapper = 0;
    if (!ReadInt(reader, "Snapper", 0, 1, snapper)) {
        return false;
    }
    double points[3][3];
    double vectors[9][3];
    for (auto& p : points) {
        if (!ReadTriple(reader, "Krx3DPoint", kPointScan, p)) {
            return false;
        }
    }
    for (auto& v : vectors) {
        if (!ReadTriple(reader, "Krx3DVector", kVectorScan, v)) {
            return false;
        }
    }
    int spineFlag = 0;
    if (!ReadInt(reader, "Spine", 0, 1, spineFlag)) {
        return false;
    }
    HevKrRefPtr<KrxNurbsMonoForm> spine;
    if (spineFlag != 0) {
        spine = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm());
        // The spine reads straight from file, between lines taken through reader; this works only
        // while the reader takes no more lines than it hands out.
        if (!spine->Read(file, true)) {
            return false;
        }
    }
    int eqSize = 0, localRot = 0, localTRI = 0, localTRII = 0, notInitialized = 0, nbBackwards = 0, nbRows = 0,
        snap = 0, oldMF = 0;
    double loU = 0.0, hiU = 0.0, deltaU = 0.0, u = 0.0, u0 = 0.0;
    if (!ReadInt(reader, "EQSize", 0, kMaxUnknowns, eqSize) || !ReadInt(reader, "localRot", 0, 1, localRot) ||
        !ReadInt(reader, "localTRI", 0, 1, localTRI) || !ReadInt(reader, "localTRII", 0, 1, localTRII) ||
        !ReadInt(reader, "NotInitialized", 0, 1, notInitialized) ||
        !ReadInt(reader, "NbBackwards", 0, kMaxRows - 1, nbBackwards) ||
        !ReadInt(reader, "NbRows", 0, kMaxRows, nbRows) || !ReadInt(reader, "Snap", 0, 1, snap) ||
        !ReadDouble(reader, "LoU", loU) || !ReadDouble(reader, "HiU", hiU) || !ReadDouble(reader, "DeltaU", deltaU) ||
        !ReadDouble(reader, "U", u) || !ReadDouble(reader, "U0", u0) || !ReadInt(reader, "OldMF", 0, 1, oldMF)) {
        return false;
    }
    // With 11 rows at most 10 steps can go backwards.
    if (nbRows > 0 && nbBackwards > nbRows - 1) {
        return false;
    }
    std::vector<double> x(static_cast<std::size_t>(eqSize), 0.0);
    for (double& v : x) {
        if (!ReadDouble(reader, "XX", v)) {
            return false;
        }
    }
    reader.Next(line);
    if (line != kEnd) {
        return false;
    }

    // The whole block is read: the generator takes it over.
    if (m_owned) {
        ReleaseAll();
    }
    m_snapper = snapper != 0 ? new KrxSnapProfile() : nullptr;
    m_frameData = new KrxInterpol();
    m_spine = spine.Get();
    if (m_spine != nullptr) {
        // The local holder gives up its reference when Read returns; this one belongs to m_spine
        // until ReleaseAll.
        m_spine->AddRef();
    }
    // The dump has only a flag for the spine frame, so what comes back is the constant-frame case
    // on the restored spine.
    m_spineFrame = oldMF != 0 ? new KrxMovingFrame(m_spine, Krx3x3Matrix()) : nullptr;
    m_owned = true;
    m_rotRef1 = Krx3DPoint(points[0][0], points[0][1], points[0][2]);
    m_rotRef2 = Krx3DPoint(points[1][0], points[1][1], points[1][2]);
    m_origin = Krx3DPoint(points[2][0], points[2][1], points[2][2]);
    // Same order as the vector list in Write.
    Krx3DVector* targets[9] = {&m_rotVector,     &m_d1,           &m_d2,           &m_omega,       &m_omegaD,
                               &m_directions[0], &m_directions[1], &m_directions[2], &m_directions[3]};
    for (int i = 0; i < 9; ++i) {
        *targets[i] = Krx3DVector(vectors[i][0], vectors[i][1], vectors[i][2]);
    }
    m_eqSize = eqSize;
    ResizeNode();
    m_x = x;
    m_localRot = localRot;
    m_localTRI = localTRI;
    m_localTRII = localTRII;
    m_notInitialized = notInitialized;
    m_nbBackwards = nbBackwards;
    m_nbRows = nbRows;
    m_snap = snap != 0;
    m_loU = loU;
    m_hiU = hiU;
    m_deltaU = deltaU;
    m_u = u;
    m_u0 = u0;
    m_frameData->Reset(std::max(m_nbRows, 0), m_eqSize + 9, true);
    return true;
}
