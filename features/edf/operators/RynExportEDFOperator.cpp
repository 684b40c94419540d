/*
 * Writes geometry of the current document to an EDF file, driven by a parameter list. Execute
 * reads the options, settles which objects take part, gathers their surfaces, curves, points and
 * meshes in a HevKrEDFContent and has that written as a whole. The objects come from the selection
 * stored by TakeSelection or, without that call, from the selection at the time of Execute. Counts
 * of what was written go back into the same list, and a non-zero result means that nothing was
 * exported.
 */
#include "features/edf/operators/RynExportEDFOperator.h"

#include <algorithm>
#include <string>
#include <vector>

#include "features/edf/HevKrEDFEntity.h"
#include "framework/HevKrErrorMessage.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrPartDocument.h"
#include "model/features/HevKrPartIterator.h"
#include "operators/base/HevKrConvertBezierTopOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopVertex.h"
#include "topology/HevKrVertex.h"

namespace {

constexpr const char* kExportMessages = "ZorExportEDFDlgWnd";
constexpr double kExportTolerance = 0.001;

HevKrWString ExportW(const char16_t* text) { return HevKrWString(text); }

// Widening char by char is enough here because decimal digits and the minus sign are ASCII; other
// text has to be decoded as UTF-8, as WideOf does.
HevKrWString DecimalText(int value) {
    const std::string text = std::to_string(value);
    return HevKrWString(std::u16string(text.begin(), text.end()).c_str());
}

HevKrWString WideOf(const std::string& utf8) {
    return Utf8ToWString(utf8);
}

// Rational is tested first, so a rational surface of a single span gets the rational kind and not
// the Bezier one. A non-rational one is Bezier with one span and NURBS with more.
int SurfaceKind(const KrxNurbsDiPar& surface) {
    if (surface.IsRational()) {
        return kEdfSurfaceRational;
    }
    return surface.IsSingleSpan() ? kEdfSurfaceBezier : kEdfSurfaceNurbs;
}

int CurveKind(KrxNurbsMonoForm& curve) {
    if (curve.IsRational()) {
        return kEdfCurveRational;
    }
    return curve.IsSingleSpan() ? kEdfCurveBezier : kEdfCurveNurbs;
}

// Gives null for a missing edge, for an edge without a curve and for a curve of another class; the
// callers leave such edges out.
HevKrRefPtr<KrxNurbsMonoForm> NurbsCurveOf(const HevKrRefPtr<HevKrTopEdge>& edge) {
    if (!edge) {
        return HevKrRefPtr<KrxNurbsMonoForm>();
    }
    HevKrRefPtr<KrxCurve> curve;
    edge->GetKernelCurve(curve, true, false, 0, kExportTolerance);
    return HevKrRefPtr<KrxNurbsMonoForm>(dynamic_cast<KrxNurbsMonoForm*>(curve.Get()));
}

// The converter over one body; null when it cannot be made or gives nothing.
HevKrRefPtr<HevKrTopBody> SplitIntoSingleSpans(HevKrConfig* config, const HevKrRefPtr<HevKrTopBody>& body) {
    HevKrRefPtr<HevKrTopBody> none;
    if (!body) {
        return none;
    }
    HevKrRefPtr<HevKrConvertBezierTopOperator> converter;
    CreateConvertBezierTopOperator(converter, config);
    if (!converter) {
        return none;
    }
    // Input and flag have to be set before Run, which takes no other arguments.
    converter->input = HevKrRefPtr<HevKrTopObject>(body.Get());
    converter->splitFlag = true;
    HevKrRefPtr<HevKrTopObject> result;
    converter->Run(result);
    // The cast gives null both for an empty result and for one that is not a body, so callers have
    // a single case to test.
    return HevKrRefPtr<HevKrTopBody>(dynamic_cast<HevKrTopBody*>(result.Get()));
}

// The runtime serials of the objects selected in the current document.
std::vector<int> SelectedSerials() {
    std::vector<int> out;
    HevKrPartIterator iterator(HevKrPartDocument::GetCurrent());
    // The second argument is true here and false in Execute, whose walk also has to meet objects
    // that are not selected.
    iterator.Reset(false, true);
    auto info = HevKrMakeRef<HevKrFeatureInfo>();
    for (bool more = iterator.GetFirst(*info); more; more = iterator.GetNext(*info)) {
        out.push_back(info->GetRuntimeSerialNumber());
    }
    return out;
}

bool Holds(const std::vector<int>& serials, int serial) {
    return std::find(serials.begin(), serials.end(), serial) != serials.end();
}

}  // namespace

RynExportEDFOperator::RynExportEDFOperator() {
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

RynExportEDFOperator::~RynExportEDFOperator() = default;

// Fixes the selection, so that later changes to it do not alter the export. The flag is kept apart
// from the list because an empty selection is a valid one: Execute then takes the visible objects
// and does not ask for the selection again.
void RynExportEDFOperator::TakeSelection() {
    m_selection = SelectedSerials();
    m_selectionTaken = true;
}

HevKrWString RynExportEDFOperator::GetFeatureType() const { return ExportW(u"HevKrXExportEDF"); }

// Execute looks the parameters up by these same names, and RynExportSelectionAsEdf sets
// "FileName", so a name has to change in all those places together. The four "Exported" texts are
// results that start at "0" and are overwritten after a successful write.
void RynExportEDFOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    // Wide strings: flag 0, no mark, reset; bools: flag 0, no unit, free,
    // no mark, reset.
    auto text = [&](const char16_t* name, const char16_t* value) {
        f.AddStringParameter(list, ExportW(name), 0, ExportW(value), false, true);
    };
    auto boolean = [&](const char16_t* name, bool value) {
        f.AddBoolParameter(list, ExportW(name), 0, value, 0, true, false, true);
    };
    text(u"FileName", u"");
    boolean(u"Surfaces", true);
    boolean(u"Curves", true);
    boolean(u"Points", true);
    boolean(u"Meshes", true);
    boolean(u"VisibleOnly", true);
    boolean(u"ConvertNurbs", false);
    text(u"ExportedSurfaces", u"0");
    text(u"ExportedCurves", u"0");
    text(u"ExportedPoints", u"0");
    text(u"ExportedMeshes", u"0");
}

void RynExportEDFOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

int RynExportEDFOperator::Execute(int /*mode*/) {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return 3;
    }
    const bool withSurfaces = list->GetBool(ExportW(u"Surfaces"));
    const bool withCurves = list->GetBool(ExportW(u"Curves"));
    const bool withPoints = list->GetBool(ExportW(u"Points"));
    const bool withMeshes = list->GetBool(ExportW(u"Meshes"));
    const bool visibleOnly = list->GetBool(ExportW(u"VisibleOnly"));
    const bool convert = list->GetBool(ExportW(u"ConvertNurbs"));
    const HevKrWString fileName = list->GetWString(ExportW(u"FileName"));
    // Refused before the document is walked, with a message; the missing list above returns the
    // same code silently.
    if (fileName.GetLength() == 0) {
        PostErrorMessage("NoFileName", kExportMessages, HevKrMessageError);
        return 3;
    }

    // The selection as the export started, else as it is now; without one,
    // what is visible.
    const std::vector<int> selection = m_selectionTaken ? m_selection : SelectedSerials();
    // The objects are gathered completely, and the iterator is gone, before any geometry is taken
    // or converted.
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> objects;
    {
        HevKrPartIterator iterator(HevKrPartDocument::GetCurrent());
        iterator.Reset(false, false);
        auto info = HevKrMakeRef<HevKrFeatureInfo>();
        for (bool more = iterator.GetFirst(*info); more; more = iterator.GetNext(*info)) {
            if (!info->IsValid()) {
                continue;
            }
            // A selected object is taken even when it is hidden. With A visible and selected, B
            // visible and C hidden, VisibleOnly on gives A; off, it gives A and C, since hidden
            // objects are then added whatever the selection.
            const bool shown = selection.empty() ? info->IsVisible() : Holds(selection, info->GetRuntimeSerialNumber());
            const bool hiddenAsked = !visibleOnly && !info->IsVisible();
            if (shown || hiddenAsked) {
                // The iterator refills the one info at every step, so a copy is stored; keeping
                // info itself would make all entries show the same object.
                objects.push_back(HevKrMakeRef<HevKrFeatureInfo>(*info));
            }
        }
    }

    HevKrEDFContent content;
    int trimmedWritten = 0;
    HevKrConfig* config = GetConfig().Get();
    HevKrTopFactory* factory = HevKrTopFactory::Instance().Get();

    // The kind is worked out for each surface handed in, so the pieces of a split are classified
    // on their own and not by the surface they came from. Null is ignored here and in addCurve.
    auto addSurface = [&](const HevKrRefPtr<KrxNurbsDiPar>& surface) {
        if (surface) {
            content.surfaces.emplace_back(surface, SurfaceKind(*surface));
        }
    };
    auto addCurve = [&](const HevKrRefPtr<KrxNurbsMonoForm>& curve) {
        if (curve) {
            content.curves.emplace_back(curve, CurveKind(*curve));
        }
    };

    for (const HevKrRefPtr<HevKrFeatureInfo>& object : objects) {
        const HevKrRefPtr<HevKrTopObject> top = object->GetTopObject();
        const HevKrRefPtr<HevKrTopBody> body(dynamic_cast<HevKrTopBody*>(top.Get()));
        if (withSurfaces && body) {
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            body->GetFaces(faces);
            for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
                if (!face) {
                    continue;
                }
                // The whole surface of the face, also of a trimmed one.
                HevKrRefPtr<KrxNurbsDiPar> surface;
                face->GetSurface(surface, true);
                if (!surface) {
                    continue;
                }
                // Counted once per face, before any splitting: a trimmed face cut into four pieces
                // adds one. The count only feeds the warning at the end.
                if (!face->IsUntrimmed(true, kExportTolerance)) {
                    ++trimmedWritten;
                }
                // Splitting needs all three: more than one span, the option and a factory.
                // Otherwise the surface goes out as it is, so a missing factory does not lose it.
                if (surface->IsSingleSpan() || !convert || factory == nullptr) {
                    addSurface(surface);
                    continue;
                }
                const HevKrRefPtr<HevKrTopBody> split =
                    SplitIntoSingleSpans(config, factory->CreateBodyFromSurface(config, surface, 1));
                if (split) {
                    std::vector<HevKrRefPtr<KrxNurbsDiPar>> pieces;
                    split->GetSurfaces(pieces);
                    for (const HevKrRefPtr<KrxNurbsDiPar>& piece : pieces) {
                        addSurface(piece);
                    }
                }
            }
        }
        // Only bodies of this kind give curves, so the edges of other bodies are not written as
        // curves besides their faces.
        if (withCurves && body && body->GetDimensionKind() == 1) {
            std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
            body->GetEdgesWithSenses(edges, 0);
            for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
                const HevKrRefPtr<KrxNurbsMonoForm> curve = NurbsCurveOf(edge);
                if (!curve) {
                    continue;
                }
                if (curve->IsSingleSpan() || !convert || factory == nullptr) {
                    addCurve(curve);
                    continue;
                }
                const HevKrRefPtr<HevKrTopBody> split = SplitIntoSingleSpans(
                    config, factory->CreateBodyFromCurve(config, HevKrRefPtr<KrxCurve>(curve.Get()), false));
                if (split) {
                    std::vector<HevKrRefPtr<HevKrTopEdge>> pieces;
                    split->GetEdgesWithSenses(pieces, 0);
                    for (const HevKrRefPtr<HevKrTopEdge>& piece : pieces) {
                        // A piece the converter could not cut keeps its
                        // spans and is written as the NURBS kind.
                        addCurve(NurbsCurveOf(piece));
                    }
                }
            }
        }
        // There is no test of the dimension kind here: the vertices of any body are written as
        // points, also those of bodies that already gave surfaces or curves.
        if (withPoints && body) {
            std::vector<HevKrRefPtr<HevKrTopCell>> vertices;
            body->GetVertices(vertices);
            for (const HevKrRefPtr<HevKrTopCell>& cell : vertices) {
                auto* vertex = dynamic_cast<HevKrTopVertex*>(cell.Get());
                if (vertex == nullptr) {
                    continue;
                }
                HevKrRefPtr<HevKrVertex> location;
                vertex->GetVertex(location);
                if (location) {
                    content.points.emplace_back(location->GetPoint());
                }
            }
        }
        // Asks the object's info and not the body, so a mesh is taken even when the cast to a body
        // gave null. The pointer passed on stays valid until the file is written, because objects
        // lives to the end of this method.
        if (withMeshes && object->IsMesh()) {
            content.meshes.emplace_back(object.Get());
        }
    }

    // Stored before the write, so the member holds this run's number even when the write fails.
    m_trimmedWritten = trimmedWritten;
    std::string error;
    // An empty content is written too; finding nothing to export is not treated as a failure.
    if (!content.WriteFile(fileName, &error)) {
        PostErrorMessage("WriteFailed", kExportMessages, {fileName, WideOf(error)}, HevKrMessageError);
        return 3;
    }
    // These count records, not document objects: one body with six faces adds six surfaces. They
    // are set only after the write, so a failed run leaves the earlier texts in the list.
    list->SetWString(ExportW(u"ExportedSurfaces"), DecimalText(static_cast<int>(content.surfaces.size())));
    list->SetWString(ExportW(u"ExportedCurves"), DecimalText(static_cast<int>(content.curves.size())));
    list->SetWString(ExportW(u"ExportedPoints"), DecimalText(static_cast<int>(content.points.size())));
    list->SetWString(ExportW(u"ExportedMeshes"), DecimalText(static_cast<int>(content.meshes.size())));
    // Only a warning: the file is complete and the result stays 0, but the trimmed faces went out
    // as their whole surfaces.
    if (trimmedWritten > 0) {
        PostErrorMessage(trimmedWritten == 1 ? "TrimmedFaceWrittenUntrimmed" : "TrimmedFacesWrittenUntrimmed",
                         kExportMessages, {DecimalText(trimmedWritten)}, HevKrMessageWarning);
    }
    return 0;
}
