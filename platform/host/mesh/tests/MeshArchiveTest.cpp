// ON_Mesh through the archive: every array survives, write -> read -> write
// gives the same bytes, truncated records are refused without consuming.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/host/archive/zh_archive_chunks.h"
#include "platform/host/mesh/opennurbs_mesh.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 3 x 3 vertex grid of quads and triangles with normals, surface
// parameters and texture coordinates.
ON_Mesh Grid()
{
    ON_Mesh m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Row i, column j: i = 1, j = 2 gives vertex 5. The faces below rely on this
            // numbering.
            const int v = i * 3 + j;
            m.SetVertex(v, ON_3dPoint(i, j, 0.1 * std::sin(i + 2.0 * j)));
            m.m_S.Append(ON_2dPoint(i / 2.0, j / 2.0));
            m.m_T.Append(ON_2fPoint(static_cast<float>(i) / 2.0f, 1.0f - static_cast<float>(j) / 2.0f));
        }
    // Four grid cells give five faces, since the cell of vertices 1, 4, 5, 2 is made of two
    // triangles and the others are quads.
    m.SetQuad(0, 0, 3, 4, 1);
    m.SetTriangle(1, 1, 4, 5);
    m.SetTriangle(2, 1, 5, 2);
    m.SetQuad(3, 3, 6, 7, 4);
    m.SetQuad(4, 4, 7, 8, 5);
    m.ComputeVertexNormals();
    // A constant stands in for computed face normals; the round trip needs just one entry per
    // face.
    for (int f = 0; f < m.FaceCount(); ++f) m.m_FN.Append(ON_3fVector(0.0f, 0.0f, 1.0f));
    return m;
}

Bytes MeshBytes(const ON_Mesh& m)
{
    zh::MemoryArchive w;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns
    // one.
    EXPECT_TRUE(m.Write(w));
    return w.Buffer();
}

TEST(MeshArchive, EveryArrayRoundTripsToTheSameBytes)
{
    const ON_Mesh m = Grid();
    ASSERT_TRUE(m.IsValid());
    const Bytes bytes = MeshBytes(m);
    zh::MemoryArchive r(bytes);
    ON_Mesh back;
    ASSERT_TRUE(back.Read(r));
    // The reader must stop exactly at the end of the record.
    EXPECT_EQ(r.BytesLeft(), 0u);
    EXPECT_TRUE(back.IsValid());
    ASSERT_EQ(back.VertexCount(), m.VertexCount());
    ASSERT_EQ(back.FaceCount(), m.FaceCount());
    for (int i = 0; i < m.VertexCount(); ++i) {
        EXPECT_EQ(back.m_V[i].x, m.m_V[i].x);
        EXPECT_EQ(back.m_V[i].z, m.m_V[i].z);
        EXPECT_EQ(back.m_N[i].z, m.m_N[i].z);
        EXPECT_EQ(back.m_S[i].x, m.m_S[i].x);
        EXPECT_EQ(back.m_T[i].y, m.m_T[i].y);
    }
    for (int f = 0; f < m.FaceCount(); ++f)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(back.m_F[f].vi[k], m.m_F[f].vi[k]);
    EXPECT_EQ(back.m_FN.Count(), m.FaceCount());
    // Comparing the bytes also covers components not checked one by one above, such as the y of a
    // vertex.
    EXPECT_EQ(MeshBytes(back), bytes);
}

TEST(MeshArchive, TruncationAtEveryOffsetIsRefusedWithoutConsuming)
{
    const Bytes bytes = MeshBytes(Grid());
    // cut stays below the full size, so each prefix is incomplete, the empty one included.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        zh::MemoryArchive r = zh::MemoryArchive::View(bytes.data(), cut);
        // Reading into a filled mesh shows that a refused read leaves its five faces in place.
        ON_Mesh into = Grid();
        EXPECT_FALSE(into.Read(r)) << cut;
        EXPECT_EQ(r.CurrentPosition(), 0u);
        EXPECT_EQ(into.FaceCount(), 5);
    }
}

TEST(MeshArchive, HugeCountsAreRefused)
{
    // The largest positive 32-bit count, one that is negative when read as signed, and a positive
    // one of 268435456.
    for (std::uint32_t count : {0x7FFFFFFFu, 0x80000000u, 0x10000000u}) {
        zh::MemoryArchive w;
        ASSERT_TRUE(w.WriteInt32(count));
        // These 64 bytes are far fewer than any of the counts would need.
        for (int k = 0; k < 16; ++k) ASSERT_TRUE(w.WriteFloat(1.0f));
        zh::MemoryArchive r(w.Buffer());
        ON_Mesh m;
        EXPECT_FALSE(m.Read(r)) << count;
        EXPECT_EQ(r.CurrentPosition(), 0u);
    }
}

}  // namespace
