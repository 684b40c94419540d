// A feature result is one host object. A result body of several disjoint
// curves (a curve projected across a hole comes back in pieces) is stored as
// one chain holding the pieces in order, gaps and all; reading the object
// back gives the pieces again, also after the document went through its
// file. A body of one object is stored exactly as before, and a body of
// several objects that are not all curves is refused with a message instead
// of being cut down to its first object.
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrPartDocumentImpl.h"
#include "model/document/tests/StandInDocument.h"

#include "platform/host/archive/zh_archive_chunks.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "platform/host/geometry/zh_geometry_io.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using PiecesRef = HevKrRefPtr<HevKrFeatureInfoImpl>;

// A cubic through four points, on the domain [2, 5].
std::unique_ptr<ON_NurbsCurve> PiecesCubic(const ON_3dPoint (&p)[4]) {
    auto curve = std::make_unique<ON_NurbsCurve>(3, false, 4, 4);
    for (int i = 0; i < 4; ++i) {
        curve->SetCV(i, p[i]);
    }
    const double knots[6] = {2, 2, 2, 5, 5, 5};
    for (int i = 0; i < 6; ++i) {
        curve->SetKnot(i, knots[i]);
    }
    return curve;
}

// A body holding the objects in order, built on the body implementation.
HevKrRefPtr<HevKrTopBody> PiecesBody(const std::vector<GeometryRef<ON_Object>>& objects) {
    HevKrRefPtr<HevKrTopBodyImpl> impl = HevKrMakeRef<HevKrTopBodyImpl>();
    for (const GeometryRef<ON_Object>& object : objects) {
        impl->AddONObject(object);
    }
    return HevKrTopFactory::Instance()->WrapBody(impl.Get());
}

// The body's objects behind a topology handle.
std::vector<GeometryRef<ON_Object>> PiecesObjectsOf(const HevKrRefPtr<HevKrTopObject>& object) {
    const auto* body = dynamic_cast<const HevKrTopBody*>(object.Get());
    HevKrTopBody::ImplCell* cell = body != nullptr ? body->GetImplCell() : nullptr;
    if (cell == nullptr || cell->Get() == nullptr) {
        return {};
    }
    return (*cell)->GetObjects();
}

// Largest distance between the two curves at 41 equal steps of each one's
// own domain; infinite when the domains differ.
double PiecesDeviation(const ON_Curve& a, const ON_Curve& b) {
    const ON_Interval da = a.Domain();
    const ON_Interval db = b.Domain();
    if (std::fabs(da[0] - db[0]) > 1e-12 || std::fabs(da[1] - db[1]) > 1e-12) {
        return INFINITY;
    }
    double worst = 0.0;
    for (int i = 0; i <= 40; ++i) {
        const double t = da.ParameterAt(i / 40.0);
        worst = std::fmax(worst, a.PointAt(t).DistanceTo(b.PointAt(t)));
    }
    return worst;
}

std::vector<std::uint8_t> PiecesCurveBytes(const ON_Curve& curve) {
    zh::MemoryArchive archive;
    EXPECT_TRUE(zh::WriteCurve(archive, curve));
    return archive.Buffer();
}

class ResultPiecesTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        const ON_3dPoint a[4] = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 1}};
        const ON_3dPoint b[4] = {{9, 0, 1}, {10, -1, 2}, {12, 1, 2}, {13, 0, 0}};
        first = PiecesCubic(a);
        second = std::make_unique<ON_LineCurve>(ON_3dPoint(20, 5, 0), ON_3dPoint(25, 7, 3));
        third = PiecesCubic(b);
    }

    bool Save(const HevKrRefPtr<HevKrTopBody>& body, PiecesRef& made, const CRhinoObject* previous = nullptr) {
        PiecesRef before;
        if (previous != nullptr) {
            before = HevKrMakeRef<HevKrFeatureInfoImpl>();
            before->SetObject(previous);
        }
        return HevKrMakeRef<HevKrPartDocumentImpl>(Doc())->SaveResult(body.Get(), before.Get(), made, false,
                                                                       HevKrWString(u"S"), HevKrWString(u"C"));
    }

    static HevKrRefPtr<HevKrTopObject> ReadBack(const CRhinoObject* object) {
        PiecesRef ref = HevKrMakeRef<HevKrFeatureInfoImpl>();
        ref->SetObject(object);
        return ref->GetTopObject();
    }

    HevKrRefPtr<HevKrTopBody> ThreePieces() const {
        // Copies: the body must not share the fixture's curves.
        return PiecesBody({GeometryRef<ON_Object>::Owning(first->Duplicate()),
                           GeometryRef<ON_Object>::Owning(second->Duplicate()),
                           GeometryRef<ON_Object>::Owning(third->Duplicate())});
    }

    // The pieces read back from the object equal the fixture's, in order.
    void ExpectThePieces(const CRhinoObject* object) const {
        const std::vector<GeometryRef<ON_Object>> pieces = PiecesObjectsOf(ReadBack(object));
        ASSERT_EQ(pieces.size(), 3u);
        const ON_Curve* originals[3] = {first.get(), second.get(), third.get()};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const ON_Curve* piece = ON_Curve::Cast(pieces[static_cast<size_t>(i)].Get());
            ASSERT_NE(piece, nullptr);
            EXPECT_LE(PiecesDeviation(*piece, *originals[i]), 1e-9);
        }
    }

    std::unique_ptr<ON_NurbsCurve> first;
    std::unique_ptr<ON_LineCurve> second;
    std::unique_ptr<ON_NurbsCurve> third;
};

TEST_F(ResultPiecesTest, SeveralCurvesAreStoredAsOneChainAndReadBackAsThePiecesInOrder) {
    PiecesRef made;
    ASSERT_TRUE(Save(ThreePieces(), made));
    const CRhinoObject* object = made->GetObject();
    ASSERT_NE(object, nullptr);
    // Named as curve results are.
    EXPECT_EQ(object->Attributes().Name().Str().rfind(u"C", 0), 0u);
    const ON_PolyCurve* chain = ON_PolyCurve::Cast(object->Geometry());
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->Count(), 3);
    EXPECT_TRUE(chain->IsValid());
    ExpectThePieces(object);
    // A body of curves.
    const HevKrRefPtr<HevKrTopObject> read = ReadBack(object);
    const auto* body = dynamic_cast<const HevKrTopBody*>(read.Get());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetDimensionKind(), 1);
}

TEST_F(ResultPiecesTest, TheChainSurvivesTheFileByteForByteAndStillGivesThePieces) {
    PiecesRef made;
    ASSERT_TRUE(Save(ThreePieces(), made));
    std::vector<std::uint8_t> saved;
    ASSERT_TRUE(zh::WriteDocumentBytes(*Doc(), saved));
    CRhinoDoc* reopened = zh::App::NewDocument();
    zh::DocumentFileReport report;
    ASSERT_TRUE(zh::ReadDocumentBytes(*reopened, saved.data(), saved.size(), report));
    EXPECT_TRUE(report.messages.empty());
    std::vector<std::uint8_t> again;
    ASSERT_TRUE(zh::WriteDocumentBytes(*reopened, again));
    EXPECT_EQ(again, saved);
    const CRhinoObject* object = nullptr;
    for (const CRhinoObject* o : reopened->ObjectTable()) {
        if (!o->IsDeleted() && ON_PolyCurve::Cast(o->Geometry()) != nullptr) {
            object = o;
        }
    }
    ASSERT_NE(object, nullptr);
    ExpectThePieces(object);
}

// The pieces replace an earlier result in place, and a result of one curve
// replaces them again; each keeps every curve's bytes.
TEST_F(ResultPiecesTest, ASingleCurveIsStoredAsItWasAndReplacesThePieces) {
    PiecesRef one;
    ASSERT_TRUE(Save(PiecesBody({GeometryRef<ON_Object>::Owning(first->Duplicate())}), one));
    ASSERT_NE(one->GetObject(), nullptr);
    const ON_Curve* stored = ON_Curve::Cast(one->GetObject()->Geometry());
    ASSERT_NE(stored, nullptr);
    // Not wrapped: the very class and bytes of the curve.
    EXPECT_NE(ON_NurbsCurve::Cast(stored), nullptr);
    EXPECT_EQ(PiecesCurveBytes(*stored), PiecesCurveBytes(*first));
    EXPECT_EQ(PiecesObjectsOf(ReadBack(one->GetObject())).size(), 1u);

    PiecesRef three;
    ASSERT_TRUE(Save(ThreePieces(), three, one->GetObject()));
    ExpectThePieces(three->GetObject());
    PiecesRef back;
    ASSERT_TRUE(Save(PiecesBody({GeometryRef<ON_Object>::Owning(second->Duplicate())}), back, three->GetObject()));
    const ON_Curve* line = ON_Curve::Cast(back->GetObject()->Geometry());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(PiecesCurveBytes(*line), PiecesCurveBytes(*second));
    int live = 0;
    for (const CRhinoObject* o : Doc()->ObjectTable()) {
        live += o->IsDeleted() ? 0 : 1;
    }
    EXPECT_EQ(live, 1);
}

// A chain whose segments meet is one curve, stored by a feature or not: it
// reads back as one object. Only gaps wider than the model's tolerance part
// pieces; a run of meeting segments between gaps is one piece.
TEST_F(ResultPiecesTest, ChainsReadBackAsPiecesOnlyAcrossGaps) {
    const double tolerance = Doc()->ModelAbsoluteTolerance();
    ASSERT_GT(tolerance, 0.0);
    struct Case {
        const char* what;
        std::vector<ON_3dPoint> ends;  // segment i runs from ends[2i] to ends[2i + 1]
        size_t pieces;
    };
    const double small = 0.5 * tolerance;
    const double wide = 10.0 * tolerance;
    const Case cases[] = {
        {"meeting segments", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}, {2, 2, 0}}, 1},
        {"a gap within the tolerance", {{0, 0, 0}, {1, 0, 0}, {1 + small, 0, 0}, {2, 1, 0}}, 1},
        {"a wide gap after two meeting segments",
         {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1 + wide, 1, 0}, {3, 3, 0}},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ON_PolyCurve chain;
        for (size_t i = 0; i + 1 < c.ends.size(); i += 2) {
            chain.Append(new ON_LineCurve(c.ends[i], c.ends[i + 1]));
        }
        const CRhinoObject* object = Doc()->AddCurveObject(chain);
        ASSERT_NE(object, nullptr);
        const std::vector<GeometryRef<ON_Object>> pieces = PiecesObjectsOf(ReadBack(object));
        ASSERT_EQ(pieces.size(), c.pieces);
        // Every segment end lies on the pieces read back (up to a gap within
        // the tolerance: a chain answers its next segment's start at a joint).
        for (const ON_3dPoint& p : c.ends) {
            double nearest = INFINITY;
            for (const GeometryRef<ON_Object>& piece : pieces) {
                const ON_Curve* curve = ON_Curve::Cast(piece.Get());
                ASSERT_NE(curve, nullptr);
                double t = 0.0;
                ASSERT_TRUE(curve->GetClosestPoint(p, &t));
                nearest = std::fmin(nearest, curve->PointAt(t).DistanceTo(p));
            }
            EXPECT_LE(nearest, tolerance);
        }
    }
}

// Objects of several kinds cannot be one host object: nothing is stored, an
// earlier result stays as it was, and the command line says why.
TEST_F(ResultPiecesTest, SeveralObjectsOfMixedKindsAreRefusedWithAMessage) {
    const CRhinoObject* previous = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    ASSERT_NE(previous, nullptr);
    const std::vector<std::uint8_t> before = PiecesCurveBytes(*ON_Curve::Cast(previous->Geometry()));
    zh::App::ClearPrintedTexts();
    const HevKrRefPtr<HevKrTopBody> mixed = PiecesBody(
        {GeometryRef<ON_Object>::Owning(first->Duplicate()), GeometryRef<ON_Object>::Owning(new ON_Point(1, 2, 3))});
    for (const CRhinoObject* replaced : {previous, static_cast<const CRhinoObject*>(nullptr)}) {
        SCOPED_TRACE(replaced != nullptr ? "replacing" : "new");
        PiecesRef made;
        EXPECT_FALSE(Save(mixed, made, replaced));
        EXPECT_FALSE(made);
    }
    int live = 0;
    for (const CRhinoObject* o : Doc()->ObjectTable()) {
        live += o->IsDeleted() ? 0 : 1;
    }
    EXPECT_EQ(live, 1);
    EXPECT_FALSE(previous->IsDeleted());
    EXPECT_EQ(PiecesCurveBytes(*ON_Curve::Cast(previous->Geometry())), before);
    bool said = false;
    for (const std::u16string& text : zh::App::PrintedTexts()) {
        said = said || text.find(u"several kinds") != std::u16string::npos;
    }
    EXPECT_TRUE(said);
}

}  // namespace
