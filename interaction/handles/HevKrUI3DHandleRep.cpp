#include "interaction/handles/HevKrUI3DHandleRep.h"

#include <cstdlib>

#include "interaction/tools/HevKrUI3DToolCont.h"

namespace {

HevKrUI3DHandleRep::Maker& MakerCell() {
    static HevKrUI3DHandleRep::Maker maker;
    return maker;
}

}  // namespace

void HevKrUI3DHandleRep::SetMaker(Maker maker) { MakerCell() = std::move(maker); }

bool HevKrUI3DHandleRep::HasMaker() { return static_cast<bool>(MakerCell()); }

HevKrUI3DHandleRep::HevKrUI3DHandleRep(HevKrUI3DToolCont* toolContainer, bool ownContainer,
                                       const HevKrUI3DHandleAttrImpl& attributes, int screenSized, int viewFixed) {
    if (MakerCell() && toolContainer != nullptr && toolContainer->GetImpl() != nullptr) {
        m_impl = MakerCell()(toolContainer->GetImpl(), nullptr, ownContainer, attributes, screenSized != 0,
                             viewFixed != 0);
    }
}

HevKrUI3DHandleRep::HevKrUI3DHandleRep(HevKrUI3DHandleRep* parent, bool ownContainer,
                                       const HevKrUI3DHandleAttrImpl& attributes, int screenSized, int viewFixed)
    : m_parent(parent) {
    if (MakerCell() && parent != nullptr && parent->m_impl) {
        m_impl = MakerCell()(nullptr, parent->m_impl.Get(), ownContainer, attributes, screenSized != 0,
                             viewFixed != 0);
    }
}

HevKrUI3DHandleRep::~HevKrUI3DHandleRep() = default;

bool HevKrUI3DHandleRep::OutlineAllowed(bool outline) const {
    return outline && std::getenv("_GRAPHICS_TEXT_WITHOUT_CONTOUR") == nullptr;
}

void HevKrUI3DHandleRep::AddArrow(const Krx3DPoint& point, const Krx3DVector& direction, double length,
                                  double headFactor) {
    if (m_impl) {
        m_impl->AddArrow(point, direction, length, headFactor, 0);
    }
}

void HevKrUI3DHandleRep::SetArrowAt(int index, const Krx3DPoint& point, const Krx3DVector& direction, double length,
                                    double headFactor) {
    if (m_impl) {
        m_impl->SetArrowAt(index, point, direction, length, headFactor, 0, 0);
    }
}

void HevKrUI3DHandleRep::AddLine(const Krx3DPoint& start, const Krx3DPoint& end) {
    if (m_impl) {
        m_impl->AddLine(start, end, 0);
    }
}

void HevKrUI3DHandleRep::SetLineAt(int index, const Krx3DPoint& start, const Krx3DPoint& end) {
    if (m_impl) {
        m_impl->SetLineAt(index, start, end, 0);
    }
}

void HevKrUI3DHandleRep::AddPoint(const Krx3DPoint& point, double, bool) {
    if (m_impl) {
        m_impl->AddPoint(point);
    }
}

void HevKrUI3DHandleRep::SetPointAt(int index, const Krx3DPoint& point) {
    if (m_impl) {
        m_impl->SetPointAt(index, point, 1);
    }
}

void HevKrUI3DHandleRep::AddPointMarkers(const std::vector<double>&) {}

void HevKrUI3DHandleRep::AddPolylines(const std::vector<double>& coordinates, bool pairs) {
    if (!m_impl) {
        return;
    }
    if (!pairs) {
        m_impl->AddPolylines(coordinates, false);
        return;
    }
    // The host side takes a segment as six doubles: a pair of whole points.
    const size_t whole = coordinates.size() / 6 * 6;
    m_impl->AddPolylines(std::vector<double>(coordinates.begin(), coordinates.begin() + whole), true);
}

void HevKrUI3DHandleRep::AddTextLine(const Krx3DPoint& anchor, const Krx3DVector& direction, const HevKrString& text,
                                     bool outline, bool second, const HevKrWString* wideText, double) {
    if (m_impl) {
        m_impl->AddTextLine(anchor, direction, text, OutlineAllowed(outline), second, wideText != nullptr,
                            wideText != nullptr ? *wideText : HevKrWString());
    }
}

void HevKrUI3DHandleRep::SetTextLineAt(int index, const Krx3DPoint& anchor, const Krx3DVector& direction,
                                       const HevKrString& text, bool outline, bool second,
                                       const HevKrWString* wideText, double) {
    if (m_impl) {
        m_impl->SetTextLineAt(index, anchor, direction, text, OutlineAllowed(outline), second, wideText != nullptr,
                              wideText != nullptr ? *wideText : HevKrWString());
    }
}

void HevKrUI3DHandleRep::ClearDrawables() {
    if (m_impl) {
        m_impl->ClearDrawables();
    }
}

void HevKrUI3DHandleRep::RemoveDrawables() {
    if (m_impl) {
        m_impl->DetachFromParent();
    }
}

void HevKrUI3DHandleRep::ReleaseImplementation() {
    if (m_impl) {
        m_impl->ReleaseParent();
    }
    m_parent.Reset();
    m_impl.Reset();
}

void HevKrUI3DHandleRep::SetName(const HevKrString& name) {
    m_name = name;
    if (m_impl) {
        m_impl->SetName(name);
        // Keyed texts are looked up in the table named like the representation.
        m_impl->SetMessageGroup(name);
    }
}

void HevKrUI3DHandleRep::SetMessageGroup(const HevKrString& group) {
    if (m_impl) {
        m_impl->SetMessageGroup(group);
    }
}

void HevKrUI3DHandleRep::SetColorOverride(int red, int green, int blue) {
    if (m_impl) {
        m_impl->SetColorOverride(red, green, blue);
    }
}

void HevKrUI3DHandleRep::ClearColorOverride() {
    if (m_impl) {
        m_impl->ClearColorOverride();
    }
}

void HevKrUI3DHandleRep::SetPatternOverride(int type) {
    if (m_impl) {
        m_impl->SetPatternOverride(type);
    }
}

void HevKrUI3DHandleRep::ClearPatternOverride() {
    if (m_impl) {
        m_impl->ClearPatternOverride();
    }
}

void HevKrUI3DHandleRep::SetLinePattern(int type) {
    if (m_impl) {
        m_impl->SetLinePattern(type);
    }
}

void HevKrUI3DHandleRep::SetLineWidth(int width) {
    if (m_impl) {
        m_impl->SetLineWidth(width);
    }
}

void HevKrUI3DHandleRep::SetTextHeight(double height) {
    HevKrSetUI3DTextHeight(height);
    if (m_impl) {
        m_impl->SetTextSize(height);
    }
}

void HevKrUI3DHandleRep::SetHighlight(int active, int dim) {
    if (m_impl) {
        m_impl->SetHighlight(active != 0, dim != 0);
    }
}

void HevKrUI3DHandleRep::SetColor(int red, int green, int blue) {
    if (m_impl) {
        m_impl->SetColor(red, green, blue);
    }
}

void HevKrUI3DHandleRep::ResetTransform(int) {
    if (m_impl) {
        m_impl->ResetTransform();
    }
}

void HevKrUI3DHandleRep::SetSelected(bool selected, int width) {
    if (!m_impl) {
        return;
    }
    if (width > 1) {
        m_impl->SetSelectedWidth(width);
    }
    m_impl->SetSelected(selected);
}
