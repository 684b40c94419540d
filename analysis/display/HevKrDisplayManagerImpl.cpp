/*
 * Turns displayable model objects into primitives in the one display conduit the manager owns, and
 * hands back the conduit's id for each. Adding chooses the primitive by the displayable's kind
 * tag, which its run-time class must also match. Points and texts are built in place, while graphs
 * go through MakeGraphPrimitive, which updating shares, so an update can only put a graph on
 * display. Ids are kept by the conduit and not here, so existence checks, replacement and removal
 * are passed on to it.
 */
#include "analysis/display/HevKrDisplayManagerImpl.h"

#include "analysis/display/HevKrDisplayPrimitives.h"
#include "analysis/display/HevKrDisplayRHNImpl.h"
#include "model/document/HevKrDisplayManagerAttributes.h"
#include "topology/HevKrTopBody.h"

namespace {

ON_Color ToON(const HevKrColor& c) { return ON_Color(c.GetRed(), c.GetGreen(), c.GetBlue()); }

// Looked up when a primitive is made, not when it is drawn, so a later change to the global
// attributes does not recolour a graph until it is made again.
ON_Color GlobalColor(int index) { return HevKrDisplayManagerAttributes::GetInstance().GetColor(index); }

// The class behind each kind, so that a record claiming a kind it is not of
// is refused rather than read as the wrong class.
template <class T>
const T* AsKind(const HevKrDisplayableBaseObject* displayable, int kind) {
    if (displayable == nullptr || displayable->GetKind() != kind) {
        return nullptr;
    }
    return dynamic_cast<const T*>(displayable);
}

}  // namespace

// The conduit is created here and no method below resets it, which is why they use it without a
// null check.
HevKrDisplayManagerImpl::HevKrDisplayManagerImpl() : m_conduit(std::make_unique<HevKrDisplayRHNImpl>()) {}

// Defined here because the header only forward-declares HevKrDisplayRHNImpl, and unique_ptr needs
// the complete type to delete it.
HevKrDisplayManagerImpl::~HevKrDisplayManagerImpl() = default;

std::unique_ptr<HevKrDisplayManagerBackend> HevKrDisplayManagerImpl::Make() {
    return std::make_unique<HevKrDisplayManagerImpl>();
}

std::unique_ptr<HevKrDisplayRHN_AnalysisGraph> HevKrDisplayManagerImpl::MakeGraphPrimitive(
    const HevKrDisplayableBaseObject* displayable) {
    const auto* graph = AsKind<HevKrDisplayableAnalysisGraph>(displayable, HevKrDisplayableBaseObject::kAnalysisGraph);
    if (graph == nullptr) {
        return nullptr;
    }
    auto primitive = std::make_unique<HevKrDisplayRHN_AnalysisGraph>(graph->GetCurves());
    HevKrColor rgb;
    // The result tells whether the displayable has a colour of its own; rgb is used only then, and
    // otherwise the colour index picks a global one.
    const bool useRGB = graph->GetColor(rgb);
    const ON_Color c = useRGB ? ToON(rgb) : GlobalColor(graph->GetColorIndex());
    primitive->SetColor(c);
    primitive->SetLineWidth(graph->GetWidth());
    primitive->SetDepthMode(graph->GetDepthMode());
    // SetComb extends the box that the constructor made from the curves. A graph without a comb is
    // drawn as its curves in colour c.
    if (graph->HasComb()) {
        primitive->SetComb(graph->GetCombBaseBodies(), graph->GetCombTipBodies(), graph->GetCombScale(),
                           graph->GetFlipComb(), graph->GetShowCombBase(), graph->GetShowCombTips());
        // The order is base, tips, teeth. A colour of the displayable's own covers base and tips,
        // while the teeth take global colour 9 in either case.
        primitive->SetGraphColors(c, useRGB ? ToON(rgb) : GlobalColor(8), GlobalColor(9));
    }
    return primitive;
}

int HevKrDisplayManagerImpl::AddDisplayable(const HevKrDisplayableBaseObject* displayable) {
    if (displayable == nullptr) {
        return -1;
    }
    switch (displayable->GetKind()) {
        case HevKrDisplayableBaseObject::kPoint: {
            const auto* point = AsKind<HevKrDisplayablePoint>(displayable, HevKrDisplayableBaseObject::kPoint);
            if (point == nullptr) {
                return -1;
            }
            // Points stay white: the displayable's colour, width and depth
            // mode are not used.
            return m_conduit->AddPrimitive(std::make_unique<HevKrDisplayRHN_Point>(point->GetPosition()));
        }
        case HevKrDisplayableBaseObject::kText: {
            const auto* text = AsKind<HevKrDisplayableText>(displayable, HevKrDisplayableBaseObject::kText);
            if (text == nullptr) {
                return -1;
            }
            // Null text data becomes an empty string, so the label is still added and gets an id.
            auto primitive = std::make_unique<HevKrDisplayRHN_Text>(
                text->GetPosition(), ON_wString(text->GetText().GetData() ? text->GetText().GetData() : ""));
            primitive->SetScreenOffset(text->GetScreenOffsetX(), text->GetScreenOffsetY(), text->HasLeaderLine());
            HevKrColor rgb;
            if (text->GetColor(rgb)) {
                primitive->SetTextColor(ToON(rgb));
            }
            if (text->IsPlainText()) {
                primitive->SetPlainText(true);
            }
            return m_conduit->AddPrimitive(std::move(primitive));
        }
        case HevKrDisplayableBaseObject::kAnalysisGraph: {
            std::unique_ptr<HevKrDisplayRHN_AnalysisGraph> primitive = MakeGraphPrimitive(displayable);
            if (!primitive) {
                return -1;
            }
            return m_conduit->AddPrimitive(std::move(primitive));
        }
        default:
            return -1;
    }
}

void HevKrDisplayManagerImpl::UpdateDisplayable(int id, const HevKrDisplayableBaseObject* displayable) {
    // An unknown id is dropped before any primitive is built for it.
    if (!m_conduit->HasPrimitive(id)) {
        return;
    }
    // Null for a point or text displayable, so such an update leaves what is shown under the id as
    // it was.
    std::unique_ptr<HevKrDisplayRHN_AnalysisGraph> primitive = MakeGraphPrimitive(displayable);
    if (!primitive) {
        return;
    }
    // Takes the old primitive's place and id; the conduit's box is
    // recomputed and the conduit enabled.
    m_conduit->ReplacePrimitive(id, std::move(primitive));
}

bool HevKrDisplayManagerImpl::HasDisplayObject(int id) const { return m_conduit->HasPrimitive(id); }

void HevKrDisplayManagerImpl::RemoveDisplayObject(int id) { m_conduit->RemovePrimitive(id); }

void HevKrDisplayManagerImpl::RemoveAllDisplayObjects() { m_conduit->RemoveAllPrimitives(); }

void HevKrDisplayManagerImpl::Redraw() { HevKrDisplayRHNImpl::DeferredRedrawActiveDoc(); }
