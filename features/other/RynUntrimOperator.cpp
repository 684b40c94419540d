/*
 * Replaces trimmed faces by whole surfaces, and splits bodies or curves into their parts. Both
 * operators do their work in ComputeDatums, while Execute just returns 0. Untrimming collects
 * pairs of input and new geometry, which GetModifiedDatums then hands out, so ComputeDatums has to
 * run first; inputs that must stay get a separate freeform object instead. Disassembling acts on
 * the current document directly, under one shared undo record, and hands out no datums.
 */
#include "features/other/RynUntrimOperator.h"

#include "framework/HevKrParList.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrGeoFeature.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrUntrimmedReplacement.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <algorithm>

namespace {

constexpr double kUtUntrimmedTolerance = 0.001;
constexpr int kUtInput = 1;
constexpr int kUtResult = 2;
constexpr int kUtLength = 4;

// The operator's input table is asked first; the parameter list serves as fallback when the table
// has no entry "Input" or one of another type. The result can be null, so callers test it.
HevKrFeatureInput* UtInputOf(const HevKrBuildOperator& op) {
    HevKrRefPtr<HevKrParBase> found = op.GetInputTable().Find(HevKrWString(u"Input"));
    if (found && HevKrIsA<HevKrFeatureInput>(found.Get())) return static_cast<HevKrFeatureInput*>(found.Get());
    return HevKrFindFeatureInput(op.GetParameterList(), u"Input");
}

bool UtHasInput(const HevKrBuildOperator& op) {
    const HevKrFeatureInput* input = UtInputOf(op);
    return input != nullptr && input->GetBRepAccessCount() > 0;
}

// Whether the host object splits into parts: a body of several faces or a
// curve of several segments.
bool UtSplits(const HevKrFeatureInfo& info) {
    HevKrRefPtr<HevKrTopObject> object;
    if (!info.MakeTopObject(object)) return false;
    const auto* body = dynamic_cast<const HevKrTopBody*>(object.Get());
    if (body == nullptr) return false;
    // Edges count only for a body of dimension kind 1. A single face bounded by four edges
    // therefore does not split, while a curve of two edges does.
    return body->GetNumberOfFaces() >= 2 || (body->GetDimensionKind() == 1 && body->GetNumberOfEdges() >= 2);
}

}  // namespace

// ------------------------------------------------------------ untrim

RynUntrimOperator::RynUntrimOperator() {
    // The list is local and released when the constructor ends. Called from a constructor,
    // CreateParameterList resolves to this class's own version, not to an override in a derived
    // class.
    HevKrRefPtr<HevKrParList> list;
    CreateParameterList(list);
}

RynUntrimOperator::~RynUntrimOperator() {
    m_results.clear();
    m_inputs.clear();
}

HevKrWString RynUntrimOperator::GetFeatureType() const { return HevKrWString(u"HevKrUntrim"); }

void RynUntrimOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    f.AddFeatureInput(list, u"Input", kUtInput, false, false, false, true);
    f.AddBoolParameter(list, u"Geometric", kUtInput, false, 0, true, false, true);
    f.AddBoolParameter(list, u"KeepInput", kUtResult, false, 0, true, false, true);
    // An output of the build: ComputeDatums writes it and does not read it.
    f.AddDoubleParameter(list, u"Deviation", kUtResult, 0.0, kUtLength, true, false, true);
}

void RynUntrimOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

int RynUntrimOperator::Execute(int /*mode*/) { return 0; }

bool RynUntrimOperator::HasRequiredInputs() { return UtHasInput(*this); }

// Builds one piece per face and joins them. Faces that yield no piece are left out, so the result
// can have fewer faces than the object; an object that is no body, or yields no piece at all,
// gives an empty result. maxDeviation is a running maximum that the caller starts at zero and
// passes through every object.
HevKrRefPtr<HevKrTopObject> RynUntrimOperator::Untrimmed(const HevKrRefPtr<HevKrTopObject>& object, bool geometric,
                                                         double& maxDeviation) {
    HevKrRefPtr<HevKrTopObject> out;
    const auto* body = dynamic_cast<const HevKrTopBody*>(object.Get());
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    if (body == nullptr || !factory) return out;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    TopObjectList pieces;
    for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
        if (!face) continue;
        HevKrRefPtr<HevKrTopBody> piece;
        // A face that already fills its surface within the tolerance is taken over as it is, so it
        // gets no fitted surface and adds nothing to the deviation, even with geometric on.
        if (face->IsUntrimmed(true, kUtUntrimmedTolerance)) {
            piece = factory->CreateBodyFromFace(HevKrRefPtr<HevKrTopCell>(face.Get()), 1);
        } else {
            HevKrRefPtr<KrxNurbsDiPar> surface;
            if (geometric) {
                HevKrRefPtr<KrxNurbsDiPar> fitted;
                const double deviation = GetBasicSurfaceOfFace(face, fitted, GetConfig().Get());
                // The deviation counts only when a fitted surface came back, since otherwise the
                // exact underlying surface is used. Fits of 0.002 and then 0.0005 leave the
                // maximum at 0.002.
                if (fitted) {
                    surface = fitted;
                    maxDeviation = std::max(maxDeviation, deviation);
                }
            }
            // The whole underlying surface when no fitted one came.
            if (!surface && (!face->GetSurface(surface, true) || !surface)) continue;
            piece = factory->CreateBodyFromSurface(GetConfig().Get(), surface, 1);
        }
        if (piece) pieces.emplace_back(piece.Get());
    }
    // A single piece needs no joining and is returned directly.
    if (pieces.size() == 1) return pieces.front();
    if (!pieces.empty()) Assemble(pieces, out);
    return out;
}

// Starts from empty lists, so a repeated run does not hand out pairs of the run before. m_inputs
// first holds every input item and is cut down at the end to the replaced ones. With three items
// of which the second is a feature's result, it ends as the first and third, beside two results.
int RynUntrimOperator::ComputeDatums(int /*mode*/) {
    m_inputs.clear();
    m_results.clear();
    HevKrParList* list = GetParameterList();
    if (const HevKrFeatureInput* input = UtInputOf(*this)) m_inputs = input->GetFeatureInfos(false, false);
    const bool geometric = list != nullptr && list->GetBool(HevKrWString(u"Geometric"));
    const bool keepInput = list != nullptr && list->GetBool(HevKrWString(u"KeepInput"));
    double maxDeviation = 0.0;
    const HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    InfoList replaced;
    for (const HevKrRefPtr<HevKrFeatureInfo>& info : m_inputs) {
        if (!info) continue;
        HevKrRefPtr<HevKrTopObject> object;
        if (!info->MakeTopObject(object) || !object) continue;
        HevKrRefPtr<HevKrTopObject> result = Untrimmed(object, geometric, maxDeviation);
        if (!result) continue;
        // Geometry is replaced in place only for an object that no feature produces and that need
        // not be kept. Both lists grow together here, which keeps their indices matched.
        if (manager.FindFeature(info.Get()) == nullptr && !keepInput) {
            replaced.push_back(info);
            m_results.push_back(result);
        } else {
            // A feature's result (or a kept input) stays; the untrimmed
            // geometry becomes an object of its own.
            HevKrDatumOperator::CreateFreeform(result);
        }
    }
    // Entry i of the results belongs to entry i of the inputs.
    m_inputs = replaced;
    // Covers kept and replaced objects alike, and is written even when nothing was untrimmed, so a
    // value from an earlier run does not remain.
    if (list != nullptr) list->SetDouble(HevKrWString(u"Deviation"), maxDeviation);
    return 0;
}

// Appends to the caller's list without clearing it. The freeform objects made during ComputeDatums
// do not appear here.
void RynUntrimOperator::GetModifiedDatums(DatumList& out) {
    for (std::size_t i = 0; i < m_inputs.size() && i < m_results.size(); ++i) {
        auto datum = HevKrMakeRef<HevKrModifiedDatum>();
        datum->m_result = m_inputs[i];
        datum->m_topology = m_results[i];
        out.push_back(datum);
    }
}

// ------------------------------------------------------------ disassemble

RynDisassembleOperator::RynDisassembleOperator() {
    HevKrRefPtr<HevKrParList> list;
    CreateParameterList(list);
}

RynDisassembleOperator::~RynDisassembleOperator() {
    m_results.clear();
    m_inputs.clear();
}

HevKrWString RynDisassembleOperator::GetFeatureType() const { return HevKrWString(u"HevKrDisassemble"); }

void RynDisassembleOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    f.AddFeatureInput(list, u"Input", kUtInput, false, false, false, true);
    f.AddBoolParameter(list, u"KeepInput", kUtResult, false, 0, true, false, true);
}

void RynDisassembleOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

int RynDisassembleOperator::Execute(int /*mode*/) { return 0; }

bool RynDisassembleOperator::HasRequiredInputs() { return UtHasInput(*this); }

int RynDisassembleOperator::ComputeDatums(int /*mode*/) {
    m_inputs.clear();
    m_results.clear();
    HevKrFeatureInput* input = UtInputOf(*this);
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    if (input == nullptr || !document) return 0;
    const HevKrParList* list = GetParameterList();
    // Runs before the items are read below, so the loop works on what the input holds after this
    // call.
    DisassembleFreeforms(input, list != nullptr && list->GetBool(HevKrWString(u"KeepInput")), true);
    const InfoList infos = input->GetFeatureInfos(false, false);
    // One record "Disassemble" spans every object. The document opens it
    // with the first object that actually splits: an object that does not
    // split opens nothing, so the next one is asked again.
    bool opened = false;
    for (const HevKrRefPtr<HevKrFeatureInfo>& info : infos) {
        if (!info) continue;
        // Asked before the document takes the object apart, while its faces and edges can still be
        // counted. For three objects of which the last two split, the flag passed on is false,
        // true, false.
        const bool splits = UtSplits(*info);
        document->Disassemble(info.Get(), !opened && splits, false);
        opened = opened || splits;
    }
    // Closes the record only if some object opened it, so a run in which nothing splits does not
    // end a record it never began.
    if (opened) document->EndUndoRecord();
    return 0;
}

// Stays empty because the document has already been changed in ComputeDatums.
void RynDisassembleOperator::GetModifiedDatums(DatumList& /*out*/) {}
