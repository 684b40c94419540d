// The border compiles OpenCASCADE's triangulation and B-rep headers against our own
// NCollection_AliasedArray.hxx where the package lacks it. The library's compiled
// code and our inline code then share those arrays: these checks read what the
// library wrote through our header and compare with the library's own copies.
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TColgp_HArray1OfPnt2d.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Pnt.hxx>

#include <gtest/gtest.h>

namespace {

TEST(OcctHeaderLayout, NodesWrittenByTheLibraryReadBackThroughOurHeader)
{
    const int n = 37;
    TColgp_Array1OfPnt nodes(1, n);
    TColgp_Array1OfPnt2d uv(1, n);
    for (int i = 1; i <= n; ++i) {
        nodes.SetValue(i, gp_Pnt(0.5 * i, -1.25 * i * i, 3.0 + 1.0 / i));
        uv.SetValue(i, gp_Pnt2d(0.1 * i, 7.0 - i));
    }
    Poly_Array1OfTriangle triangles(1, n - 2);
    for (int i = 1; i <= n - 2; ++i) triangles.SetValue(i, Poly_Triangle(i, i + 1, i + 2));
    // The constructor, MapNodeArray and MapUVNodeArray are the library's compiled code.
    Handle(Poly_Triangulation) t = new Poly_Triangulation(nodes, uv, triangles);
    ASSERT_EQ(t->NbNodes(), n);
    ASSERT_TRUE(t->HasUVNodes());
    Handle(TColgp_HArray1OfPnt) libNodes = t->MapNodeArray();
    Handle(TColgp_HArray1OfPnt2d) libUV = t->MapUVNodeArray();
    ASSERT_FALSE(libNodes.IsNull());
    ASSERT_FALSE(libUV.IsNull());
    for (int i = 1; i <= n; ++i) {
        // Node and UVNode are inline: they read the arrays through our header.
        EXPECT_EQ(t->Node(i).X(), libNodes->Value(i).X());
        EXPECT_EQ(t->Node(i).Y(), libNodes->Value(i).Y());
        EXPECT_EQ(t->Node(i).Z(), libNodes->Value(i).Z());
        EXPECT_EQ(t->UVNode(i).X(), libUV->Value(i).X());
        EXPECT_EQ(t->UVNode(i).Y(), libUV->Value(i).Y());
        EXPECT_EQ(t->Node(i).X(), nodes.Value(i).X());
    }
    // Written through our header, read back by the library.
    t->SetNode(5, gp_Pnt(-9.0, 8.0, -7.0));
    t->SetUVNode(6, gp_Pnt2d(4.5, -4.5));
    EXPECT_EQ(t->MapNodeArray()->Value(5).Y(), 8.0);
    EXPECT_EQ(t->MapUVNodeArray()->Value(6).X(), 4.5);
    // A copy made by the library (Poly_Triangulation::Copy) is an independent array.
    Handle(Poly_Triangulation) copy = t->Copy();
    copy->SetNode(1, gp_Pnt(1.0, 2.0, 3.0));
    EXPECT_EQ(t->Node(1).X(), nodes.Value(1).X());
    EXPECT_EQ(copy->Node(1).Z(), 3.0);
}

TEST(OcctHeaderLayout, ResizeKeepsTheLeadingNodes)
{
    Handle(Poly_Triangulation) t = new Poly_Triangulation(4, 2, true, false);
    for (int i = 1; i <= 4; ++i) t->SetNode(i, gp_Pnt(i, 2.0 * i, 3.0 * i));
    t->ResizeNodes(9, true);
    ASSERT_EQ(t->NbNodes(), 9);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(t->MapNodeArray()->Value(i).Z(), 3.0 * i);
}

TEST(OcctHeaderLayout, BRepToolAndBuilderCompileAndWork)
{
    BRep_Builder builder;
    TopoDS_Vertex v;
    builder.MakeVertex(v, gp_Pnt(1.0, 2.0, 3.0), 1.0e-5);
    EXPECT_EQ(BRep_Tool::Pnt(v).Y(), 2.0);
    EXPECT_DOUBLE_EQ(BRep_Tool::Tolerance(v), 1.0e-5);
}

}  // namespace
