// Write/Read of ON_Mesh: vertices, faces, and the optional per-vertex and
// per-face arrays (each a count, 0 when absent). Counts are checked against
// the bytes left before anything is sized; a failed read changes nothing.
#include <cstdint>
#include <vector>

#include "platform/host/geometry/zh_geometry_io.h"
#include "platform/host/mesh/opennurbs_mesh.h"

namespace {

// Writes the count, then count * N floats. get appends the N floats of element i to v, so the
// whole array is gathered before the first write; an empty array costs only its zero count.
template <int N, class Get>
bool WriteFloats(ON_BinaryArchive& a, int count, Get get)
{
    std::vector<float> v;
    v.reserve(static_cast<std::size_t>(count) * N);
    for (int i = 0; i < count; ++i) get(i, v);
    if (!a.WriteInt(count)) return false;
    for (float f : v)
        if (!a.WriteFloat(f)) return false;
    return true;
}

// Reads a count and count * N floats.
template <int N>
bool ReadFloats(ON_BinaryArchive& a, std::vector<float>& v, int* count)
{
    // The last argument is the bytes one element takes: N floats of 4 bytes, so 12 for a 3D vector
    // and 8 for a 2D one.
    if (!zh::ReadBoundedCount(a, count, 4 * N)) return false;
    v.assign(static_cast<std::size_t>(*count) * N, 0.0f);
    for (float& f : v)
        if (!a.ReadFloat(&f)) return false;
    return true;
}

}  // namespace

bool ON_Mesh::Write(ON_BinaryArchive& a) const
{
    const std::uint64_t start = a.CurrentPosition();
    std::vector<int> fi;
    fi.reserve(static_cast<std::size_t>(m_F.Count()) * 4);
    // Each face gives all four indices, triangles too, so the reader can take a fixed four per
    // face.
    for (int i = 0; i < m_F.Count(); ++i) fi.insert(fi.end(), m_F[i].vi, m_F[i].vi + 4);
    std::vector<double> s;
    for (int i = 0; i < m_S.Count(); ++i) {
        s.push_back(m_S[i].x);
        s.push_back(m_S[i].y);
    }
    // The order here is the stored layout and Read takes the arrays in the same order, so a change
    // must be made in both. The && chain stops at the first failed write. The face and m_S counts
    // are numbers of elements, not of values: 10 faces write 10, then 40 ints.
    const bool ok =
        WriteFloats<3>(a, m_V.Count(),
                       [&](int i, std::vector<float>& v) { v.insert(v.end(), {m_V[i].x, m_V[i].y, m_V[i].z}); }) &&
        a.WriteInt(m_F.Count()) && a.WriteInt(fi.size(), fi.data()) &&
        WriteFloats<3>(a, m_N.Count(),
                       [&](int i, std::vector<float>& v) { v.insert(v.end(), {m_N[i].x, m_N[i].y, m_N[i].z}); }) &&
        WriteFloats<3>(a, m_FN.Count(),
                       [&](int i, std::vector<float>& v) { v.insert(v.end(), {m_FN[i].x, m_FN[i].y, m_FN[i].z}); }) &&
        a.WriteInt(m_S.Count()) && a.WriteDouble(s.size(), s.data()) &&
        WriteFloats<2>(a, m_T.Count(), [&](int i, std::vector<float>& v) { v.insert(v.end(), {m_T[i].x, m_T[i].y}); });
    if (!ok) a.SeekBackTo(start);
    return ok;
}

bool ON_Mesh::Read(ON_BinaryArchive& a)
{
    const std::uint64_t start = a.CurrentPosition();
    // Arrays are read into local vectors and then built up in m; *this is assigned only after the
    // last of them has been read, which keeps the old mesh intact on failure.
    ON_Mesh m;
    std::vector<float> v, n, fn, t;
    std::vector<int> fi;
    std::vector<double> s;
    int vc = 0, fc = 0, nc = 0, fnc = 0, sc = 0, tc = 0;
    // A face takes 16 bytes, four 4-byte indices; an m_S entry below also takes 16, as two
    // doubles.
    bool ok = ReadFloats<3>(a, v, &vc) && zh::ReadBoundedCount(a, &fc, 16);
    if (ok) {
        fi.assign(static_cast<std::size_t>(fc) * 4, 0);
        ok = a.ReadInt(fi.size(), fi.data()) && ReadFloats<3>(a, n, &nc) && ReadFloats<3>(a, fn, &fnc) &&
             zh::ReadBoundedCount(a, &sc, 16);
    }
    if (ok) {
        s.assign(static_cast<std::size_t>(sc) * 2, 0.0);
        ok = a.ReadDouble(s.size(), s.data()) && ReadFloats<2>(a, t, &tc);
    }
    if (!ok) {
        a.SeekBackTo(start);
        return false;
    }
    // The vectors are flat: vertex 2 comes from v[6], v[7] and v[8].
    for (int i = 0; i < vc; ++i) m.m_V.Append(ON_3fPoint(v[3 * i], v[3 * i + 1], v[3 * i + 2]));
    for (int i = 0; i < fc; ++i) {
        ON_MeshFace f;
        for (int k = 0; k < 4; ++k) f.vi[k] = fi[static_cast<std::size_t>(4 * i + k)];
        m.m_F.Append(f);
    }
    for (int i = 0; i < nc; ++i) m.m_N.Append(ON_3fVector(n[3 * i], n[3 * i + 1], n[3 * i + 2]));
    for (int i = 0; i < fnc; ++i) m.m_FN.Append(ON_3fVector(fn[3 * i], fn[3 * i + 1], fn[3 * i + 2]));
    for (int i = 0; i < sc; ++i) m.m_S.Append(ON_2dPoint(s[2 * i], s[2 * i + 1]));
    for (int i = 0; i < tc; ++i) m.m_T.Append(ON_2fPoint(t[2 * i], t[2 * i + 1]));
    *this = m;
    return true;
}
