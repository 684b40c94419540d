/*
 * Bodies are checked against limits for order, segment count, edge length and face area, and
 * surface faces are searched for doubles lying on faces of other objects. Execute clears the old
 * temporary marks, gathers the objects and their faces, runs the checks that are switched on, and
 * ends with marks in the view and counts in the "Invalid..." parameters. The gathering is a
 * separate pass because the double search for one object needs the faces of all the others. That
 * search rests on VisitCountedSamples, which samples one face, and IsFaceOnFace, which measures
 * those samples against another.
 */
#include "features/other/RynTopologyOperator.h"

#include "framework/HevKrNumberText.h"
#include "framework/HevKrParList.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrPartDocument.h"
#include "model/features/HevKrPartIterator.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "topology/HevKrCurve.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The parameter template is created under this name, while GetFeatureType reports the next one.
// The two strings differ, so neither can stand in for the other.
constexpr const char16_t* kTypeName = u"HevKrTopology";
constexpr const char16_t* kFeatureType = u"ZorTopology";
constexpr int kLength = 4;
constexpr int kMarkColour = 1;
constexpr double kMarkSize = 5.0;
// Serves both as the largest sample distance in IsFaceOnFace and as the gap in the box test of
// Execute. The two uses have to agree: a wider distance than gap would let the box test reject
// faces that the sampling accepts.
constexpr double kOnFaceTolerance = 0.001;

// The checks start switched off and both object kinds switched on, so a default list yields no
// marks. The "Invalid..." entries are text because they hold either a count or "NN" for a check
// that was not run.
void AddTopologyParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    f.AddFeatureInput(list, u"Input", 2, false, false, false, false);
    f.AddBoolParameter(list, u"InputAll", 2, false);
    f.AddBoolParameter(list, u"Hidden", 2, false);
    f.AddBoolParameter(list, u"Order", 2, false);
    f.AddIntParameter(list, u"MaxOrder", 2, 8);
    f.AddStringParameter(list, u"InvalidOrder", 0, "NN");
    f.AddBoolParameter(list, u"Segments", 2, false);
    f.AddIntParameter(list, u"MaxSegments", 2, 1);
    f.AddStringParameter(list, u"InvalidSegments", 0, "NN");
    f.AddBoolParameter(list, u"Edges", 2, false);
    f.AddDoubleParameter(list, u"MinEdges", 2, 1.0, kLength);
    f.AddStringParameter(list, u"InvalidEdges", 0, "NN");
    f.AddBoolParameter(list, u"Area", 2, false);
    f.AddDoubleParameter(list, u"MinArea", 2, 100.0, kLength);
    f.AddStringParameter(list, u"InvalidArea", 0, "NN");
    f.AddBoolParameter(list, u"Doubles", 2, false);
    f.AddIntParameter(list, u"TypeDoubles", 2, 0);
    f.AddStringParameter(list, u"InvalidDoubles", 0, "NN");
    f.AddBoolParameter(list, u"Surfaces", 2, true);
    f.AddBoolParameter(list, u"Curves", 2, true);
}

// The table of the data check's texts.
constexpr const char* kMessages = "ZorTopologyDlgWnd";

// A mark says which check it is and the limit it breaks ("Order 4 > 3"):
// the message of the key with the element's value and the limit.
void ShowMark(const Krx3DPoint& at, const char* key, const HevKrWString& value, const HevKrWString& limit) {
    HevKrWString text;
    FormatNlsText(kMessages, key, {value, limit}, text);
    at.ShowTmpText(text, kMarkColour, kMarkSize, 4);
}

HevKrWString IntText(int value) { return HevKrWString(HevKrFormatC("%d", value).c_str()); }

// Lengths and areas to three digits at least, never in exponent form
// ("1600", "21.9", "0.125").
HevKrWString NumberText(double value) {
    const double a = std::abs(value);
    // The decimals follow from the value before rounding, so 9.996 still gets two and prints as
    // "10.00", and 0.0004 prints as "0.000".
    const int decimals = a >= 100.0 ? 0 : a >= 10.0 ? 1 : a >= 1.0 ? 2 : 3;
    return HevKrWString(HevKrFormatC("%.*f", decimals, value).c_str());
}

// With clear set the container is emptied before it is told of the change; without it the call
// only announces marks already added. No container means nothing to do.
void NotifyTmp(bool clear) {
    if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) {
        if (clear) {
            container->Clear(true, false);
        }
        container->NotifyModified();
    }
}

void ShowCurve(KrxCurve* curve) {
    if (curve != nullptr) {
        curve->DisplayTmp(kMarkColour, -1, -1, 0, false, false, -1, false);
    }
}


bool HasSurface(HevKrTopFace* face) {
    HevKrRefPtr<KrxNurbsDiPar> surface;
    return face != nullptr && face->GetSurface(surface, true) && surface;
}

// Walks the Greville samples of the face's surface that count (all of them
// on an untrimmed face, those on the trimmed face otherwise) while `visit`
// answers true. False when the face has no surface, a sample cannot be
// evaluated or `visit` stopped the walk.
bool VisitCountedSamples(HevKrTopFace* face, const std::function<bool(const Krx3DPoint&)>& visit) {
    // Samples are taken at one parameter per control point in each direction: a face with 4 by 4
    // control points has 16 candidates. A trimmed face loses those that fall outside its trimmed
    // region.
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (face == nullptr || !face->GetSurface(surface, true) || !surface) {
        return false;
    }
    const KrxKnotVector& knotsU = surface->GetKnotVectorU();
    const KrxKnotVector& knotsV = surface->GetKnotVectorV();
    const bool untrimmed = face->IsUntrimmed(false, 0.001);
    for (int i = 0; i < knotsU.GetNumberOfControlPoints(); ++i) {
        const double u = knotsU.GetGrevilleAbscissa(i);
        for (int j = 0; j < knotsV.GetNumberOfControlPoints(); ++j) {
            const double v = knotsV.GetGrevilleAbscissa(j);
            if (!untrimmed && !face->IsPointOnFace(u, v, false, true, 0.01)) {
                continue;
            }
            std::vector<double> p;
            // A failed evaluation ends the walk with false instead of being skipped, so a face
            // that cannot be fully sampled is not taken to lie on another.
            if (!face->EvaluatePoint(u, v, p, false) || p.size() < 3) {
                return false;
            }
            if (!visit(Krx3DPoint(p[0], p[1], p[2]))) {
                return false;
            }
        }
    }
    // Also reached when no sample counted, as on a small trimmed face that falls between the
    // sample positions. Callers get true without one call of `visit`, and the double search has to
    // allow for that.
    return true;
}

// A face of the double search with what the search asks of it more than
// once. Faces whose boxes lie farther apart than the tolerance are not
// sampled against each other: no counted sample of one can be that close to
// the other, so the answer is that of a face without counted samples.
struct SearchedFace {
    HevKrRefPtr<HevKrTopFace> face;
    Krx3DBox box;
    bool hasSurface = false;
    int vacuous = -1;  // -1 not known yet
};

// What the check needs of one object, gathered once.
struct Checked {
    HevKrRefPtr<HevKrTopBody> body;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    std::vector<SearchedFace> searched;  // filled for the double search only
    bool surface = false;
    bool curve = false;
};

struct Counts {
    int order = 0;
    int segments = 0;
    int edges = 0;
    int area = 0;
    int doubles = 0;
};

// A check that ran and found nothing writes "0", one that was off writes "NN", so a reader can
// tell the two apart and no old count survives.
void WriteCount(HevKrParList& list, const char16_t* result, bool on, int count) {
    if (!on) {
        list.SetWString(result, HevKrWString(u"NN"));
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d", count);
    list.SetWString(result, HevKrWString(text));
}

}  // namespace

// The operator's own list cell is handed over, so the list created here is the one Execute later
// reads and writes.
RynTopologyOperator::RynTopologyOperator() { CreateParameterList(GetParameterListCell()); }

RynTopologyOperator::~RynTopologyOperator() = default;

void RynTopologyOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(HevKrWString(kTypeName), AddTopologyParameters, out);
}

HevKrWString RynTopologyOperator::GetFeatureType() const { return HevKrWString(kFeatureType); }

// An empty selection is a valid run: with no objects Execute writes "0" for the checks that are
// on.
bool RynTopologyOperator::HasRequiredInputs() { return true; }

// The flag goes to the first argument of the curves' temporary display; Execute passes the mark
// colour. An edge without a curve is left out and the rest are still drawn.
void RynTopologyOperator::DisplayFaceBoundary(HevKrTopFace* face, int flag) {
    HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
    if (face == nullptr || !factory) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    factory->GetFaceEdges(face, edges, 0);
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        HevKrRefPtr<HevKrCurve> curve;
        if (edge) edge->GetCurve(curve);
        if (curve) curve->DisplayTmp(flag, 0);
    }
}

// The test has a direction: it asks whether the samples of a lie within 0.001 of b, not the
// reverse. A 10 by 10 patch lying inside a 100 by 100 one passes as a, while the large one as a
// fails at its corner samples.
bool RynTopologyOperator::IsFaceOnFace(HevKrTopFace* a, HevKrTopFace* b) {
    // The surface of b is checked up front because a face a without counted samples makes the walk
    // return true without ever measuring against b.
    if (a == nullptr || b == nullptr || !HasSurface(b)) {
        return false;
    }
    return VisitCountedSamples(a, [b](const Krx3DPoint& p) {
        // A negative distance counts as not on the face, which is why the lower bound is tested
        // too.
        const double d = b->ClosestPoint(p);
        return d >= 0.0 && d <= kOnFaceTolerance;
    });
}

int RynTopologyOperator::Execute(int) {
    HevKrParList* list = GetParameterList();
    // Comes before the test of the list, so marks of an earlier run disappear even when there is
    // nothing to check.
    NotifyTmp(true);
    if (list == nullptr) {
        return 0;
    }
    const bool checkOrder = list->GetBool(u"Order");
    const bool checkSegments = list->GetBool(u"Segments");
    const bool checkEdges = list->GetBool(u"Edges");
    const bool checkArea = list->GetBool(u"Area");
    const bool checkDoubles = list->GetBool(u"Doubles");
    const bool surfaces = list->GetBool(u"Surfaces");
    const bool curves = list->GetBool(u"Curves");
    const int maxOrder = list->GetInt(u"MaxOrder");
    const int maxSegments = list->GetInt(u"MaxSegments");
    const double minEdges = list->GetDouble(u"MinEdges");
    const double minArea = list->GetDouble(u"MinArea");
    const int typeDoubles = list->GetInt(u"TypeDoubles");

    // The objects, numbered in order.
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> infos;
    if (list->GetBool(u"InputAll")) {
        const bool hidden = list->GetBool(u"Hidden");
        HevKrPartIterator iterator(HevKrPartDocument::GetCurrent());
        iterator.Reset(false, false);
        HevKrFeatureInfo info;
        for (bool more = iterator.GetFirst(info); more; more = iterator.GetNext(info)) {
            // One info object is refilled on each step of the iterator, so every accepted entry is
            // stored as a new object made from it.
            if (hidden || info.IsVisible()) infos.push_back(HevKrMakeRef<HevKrFeatureInfo>(info));
        }
    } else {
        HevKrRefPtr<HevKrParBase> found;
        list->FindParameter(HevKrWString(u"Input"), found);
        if (HevKrIsA<HevKrFeatureInput>(found.Get())) {
            infos = static_cast<HevKrFeatureInput*>(found.Get())->GetFeatureInfos(false, false);
        }
    }
    std::vector<Checked> objects(infos.size());
    for (std::size_t i = 0; i < infos.size(); ++i) {
        HevKrRefPtr<HevKrTopObject> object;
        if (!infos[i] || !infos[i]->MakeTopObject(object) || !HevKrIsA<HevKrTopBody>(object.Get())) {
            continue;
        }
        Checked& c = objects[i];
        c.body = HevKrRefPtr<HevKrTopBody>(static_cast<HevKrTopBody*>(object.Get()));
        // Kind 1 is checked as a curve and kind 2 as a surface. A body of another kind, or of a
        // kind switched off, keeps both flags false and is left out, also as a partner in the
        // double search.
        const int kind = c.body->GetDimensionKind();
        c.curve = kind == 1 && curves;
        c.surface = kind == 2 && surfaces;
        if (c.surface) c.body->GetFaces(c.faces);
        if (c.surface && checkDoubles) {
            for (const HevKrRefPtr<HevKrTopFace>& face : c.faces) {
                SearchedFace f;
                f.face = face;
                if (face) face->GetBoundingBox(f.box);
                f.hasSurface = HasSurface(face.Get());
                c.searched.push_back(f);
            }
        }
    }
    // Gives the answer of IsFaceOnFace with less sampling. For boxes ending at x = 10 and starting
    // at x = 10.5 the gap exceeds 0.001, so no point of a can lie on b and only the case without
    // counted samples can still be true. An empty box proves nothing and goes to the full test.
    auto liesOn = [this](SearchedFace& a, const SearchedFace& b) {
        if (!a.box.IsEmpty() && !b.box.IsEmpty() && !a.box.Intersects(b.box, kOnFaceTolerance)) {
            if (a.vacuous < 0) {
                // The visitor stops at the first counted sample, so the walk completes, giving 1,
                // only if there is none. A missing surface or failed evaluation gives 0, as it
                // would in the full test. The answer depends on a alone and is kept for its later
                // comparisons.
                a.vacuous = VisitCountedSamples(a.face.Get(), [](const Krx3DPoint&) { return false; }) ? 1 : 0;
            }
            return a.face && b.face && b.hasSurface && a.vacuous == 1;
        }
        return IsFaceOnFace(a.face.Get(), b.face.Get());
    };

    Counts counts;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        Checked& c = objects[i];
        if (!c.body || (!c.curve && !c.surface)) {
            continue;
        }
        if (checkOrder || checkSegments) {
            if (c.curve) {
                std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
                c.body->GetEdgesWithSenses(edges, 0);
                for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
                    HevKrRefPtr<KrxCurve> curve;
                    if (edge) edge->GetKernelCurve(curve, true, false, 0, 0.001);
                    KrxKnotVector* knots = curve ? curve->GetKnotVector() : nullptr;
                    // Also catches an empty edge: its curve was never fetched, so the uses of edge
                    // below are reached only with a real one.
                    if (knots == nullptr) continue;
                    Krx3DPoint middle(0, 0, 0);
                    edge->GetMidPointAndTangent(middle);
                    // The limit itself is allowed: with a maximum of 8, order 8 passes and order 9
                    // is marked. An edge over both limits is marked and counted once for each.
                    if (checkOrder && knots->GetOrder() > maxOrder) {
                        ShowMark(middle, "MarkOrder", IntText(knots->GetOrder()), IntText(maxOrder));
                        ShowCurve(curve.Get());
                        ++counts.order;
                    }
                    if (checkSegments && knots->GetNumberOfSpans() > maxSegments) {
                        ShowMark(middle, "MarkSegments", IntText(knots->GetNumberOfSpans()), IntText(maxSegments));
                        ShowCurve(curve.Get());
                        ++counts.segments;
                    }
                }
            } else {
                for (const HevKrRefPtr<HevKrTopFace>& face : c.faces) {
                    HevKrRefPtr<KrxNurbsDiPar> surface;
                    if (!face || !face->GetSurface(surface, true) || !surface) continue;
                    Krx3DPoint middle(0, 0, 0);
                    face->GetMidPoint(middle, false);
                    // The higher of the two directions decides, so a face of order 4 by 9 is
                    // reported once, as 9.
                    const int order = std::max(surface->GetOrderU(), surface->GetOrderV());
                    const int spans = std::max(surface->GetKnotVectorU().GetNumberOfSpans(),
                                               surface->GetKnotVectorV().GetNumberOfSpans());
                    if (checkOrder && order > maxOrder) {
                        ShowMark(middle, "MarkOrder", IntText(order), IntText(maxOrder));
                        DisplayFaceBoundary(face.Get(), kMarkColour);
                        ++counts.order;
                    }
                    if (checkSegments && spans > maxSegments) {
                        ShowMark(middle, "MarkSegments", IntText(spans), IntText(maxSegments));
                        DisplayFaceBoundary(face.Get(), kMarkColour);
                        ++counts.segments;
                    }
                }
            }
        }
        if (checkEdges) {
            if (c.curve) {
                HevKrRefPtr<KrxWire> wire;
                c.body->GetOrientedEdgeWire(wire);
                // Curve lengths are read from the wire's parametrisation, which has to be built
                // first. If building fails, the edges of this body go unchecked.
                if (wire && wire->BuildFullParametrisation(false, false)) {
                    for (int k = 0; k < wire->GetCurveCount(); ++k) {
                        const double length = wire->GetCurveParameterLength(k);
                        // Written as a negated comparison so that a length that is not a number is
                        // passed over instead of marked. A length equal to the minimum passes;
                        // with a minimum of 1.0, 0.99 is marked.
                        if (!(length < minEdges)) continue;
                        Krx3DPoint middle(0, 0, 0);
                        wire->GetCurveMidPoint(k, middle);
                        ShowMark(middle, "MarkEdge", NumberText(length), NumberText(minEdges));
                        HevKrRefPtr<KrxCurve> curve;
                        wire->GetCurve(curve, k);
                        if (curve) HevKrCurve(curve.Get(), 0).DisplayTmp(kMarkColour, 0);
                        ++counts.edges;
                    }
                }
            } else {
                // Edges of a surface body are measured one at a time by their own curves; no wire
                // is built for them.
                std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
                c.body->GetEdgesWithSenses(edges, 0);
                for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
                    HevKrRefPtr<HevKrCurve> curve;
                    if (edge) edge->GetCurve(curve);
                    if (!curve) continue;
                    const double length = curve->GetTotalLength();
                    if (!(length < minEdges)) continue;
                    Krx3DPoint middle(0, 0, 0);
                    edge->GetMidPointAndTangent(middle);
                    ShowMark(middle, "MarkEdge", NumberText(length), NumberText(minEdges));
                    // The edge alone, as the curve's edges are shown: its
                    // knots and numbered control points are the kernel's
                    // debugging view and say nothing of its length.
                    edge->DisplayTmp(kMarkColour, -1, -1, 0);
                    ++counts.edges;
                }
            }
        }
        if (checkArea && c.surface) {
            for (const HevKrRefPtr<HevKrTopFace>& face : c.faces) {
                if (!face) continue;
                const double area = face->GetArea();
                // The same form as for lengths: an area equal to the minimum, or one that is not a
                // number, is not marked.
                if (!(area < minArea)) continue;
                Krx3DPoint middle(0, 0, 0);
                face->GetMidPoint(middle, false);
                ShowMark(middle, "MarkArea", NumberText(area), NumberText(minArea));
                DisplayFaceBoundary(face.Get(), kMarkColour);
                ++counts.area;
            }
        }
        if (checkDoubles && c.surface) {
            for (SearchedFace& a : c.searched) {
                if (!a.face) continue;
                SearchedFace* b = nullptr;
                for (std::size_t o = 0; o < objects.size() && b == nullptr; ++o) {
                    // Faces are compared only across objects, so two coinciding faces within one
                    // body are not reported.
                    if (o == i || !objects[o].surface) continue;
                    for (SearchedFace& candidate : objects[o].searched) {
                        if (liesOn(a, candidate)) {
                            b = &candidate;
                            break;
                        }
                    }
                }
                // With "TypeDoubles" at 1 it is enough that a lies on b; any other value also
                // requires b to lie on a. A small patch inside a large one is thus counted only at
                // 1, and only for the small face. Two identical faces in different objects are
                // each counted when their turn comes, giving 2.
                if (b == nullptr || !(typeDoubles == 1 || liesOn(*b, a))) continue;
                Krx3DPoint middle(0, 0, 0);
                a.face->GetMidPoint(middle, false);
                HevKrWString text;
                GetNlsText(kMessages, "MarkDouble", text);
                middle.ShowTmpText(text, kMarkColour, kMarkSize, 4);
                DisplayFaceBoundary(a.face.Get(), kMarkColour);
                ++counts.doubles;
            }
        }
    }

    // The counts are written before the list is published, so the modification announced covers
    // all five.
    WriteCount(*list, u"InvalidOrder", checkOrder, counts.order);
    WriteCount(*list, u"InvalidSegments", checkSegments, counts.segments);
    WriteCount(*list, u"InvalidEdges", checkEdges, counts.edges);
    WriteCount(*list, u"InvalidArea", checkArea, counts.area);
    WriteCount(*list, u"InvalidDoubles", checkDoubles, counts.doubles);
    list->PublishModify();
    // The marks were added since the clearing at the start, so the container is told once more,
    // this time without emptying it.
    NotifyTmp(false);
    // Findings are not failures: the outcome is in the counts, and the return value is 0 however
    // many elements break a limit.
    return 0;
}
