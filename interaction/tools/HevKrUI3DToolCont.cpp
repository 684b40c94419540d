/*
 * Forwards a tool's drawing calls to an implementation object created by an installed maker. The
 * maker is asked in the constructor, so it must be set before a container is built; setting it
 * later does not reach existing containers. Without an implementation the setters do nothing,
 * while the conversions between local and world copy their input.
 */
#include "interaction/tools/HevKrUI3DToolCont.h"

namespace {

HevKrUI3DToolCont::Maker& MakerCell() {
    static HevKrUI3DToolCont::Maker maker;
    return maker;
}

}  // namespace

void HevKrUI3DToolCont::SetMaker(Maker maker) { MakerCell() = std::move(maker); }

bool HevKrUI3DToolCont::HasMaker() { return static_cast<bool>(MakerCell()); }

HevKrUI3DToolCont::HevKrUI3DToolCont(int fixed, bool flag) : m_fixed(fixed), m_flag(flag) {
    if (MakerCell()) {
        m_impl = MakerCell()(fixed != 0);
    }
}

HevKrUI3DToolCont::~HevKrUI3DToolCont() = default;

void HevKrUI3DToolCont::ExtendBounds(const Krx3DPoint& centre, double radius, double size) {
    if (m_impl) {
        m_impl->ExtendBounds(centre, radius, size);
    }
}

void HevKrUI3DToolCont::ResetBounds() {
    if (m_impl) {
        m_impl->ResetBounds();
    }
}

void HevKrUI3DToolCont::Redraw() {
    if (m_impl) {
        m_impl->Redraw();
    }
}

void HevKrUI3DToolCont::SetFrame(Krx3DAxis& frame) {
    if (m_impl) {
        m_impl->SetFrame(frame);
    }
}

void HevKrUI3DToolCont::ToWorld(const Krx3DPoint& local, Krx3DPoint& world) const {
    if (m_impl) {
        m_impl->ToWorld(local, world);
    } else {
        world = local;
    }
}

void HevKrUI3DToolCont::ToLocal(const Krx3DPoint& world, Krx3DPoint& local) const {
    if (m_impl) {
        m_impl->ToLocal(world, local);
    } else {
        local = world;
    }
}

void HevKrUI3DToolCont::SetBounds(const Krx3DPoint& centre, double radius, double size) {
    if (m_impl) {
        m_impl->SetBounds(centre, radius, size);
    }
}

// Without an implementation the outputs keep the caller's values, so they should be initialised
// before the call. GetReferencePoint behaves the same way.
void HevKrUI3DToolCont::GetBounds(Krx3DPoint& centre, double& radius) const {
    if (m_impl) {
        m_impl->GetBounds(centre, radius);
    }
}

void HevKrUI3DToolCont::SetReferencePoint(const Krx3DPoint& point) {
    if (m_impl) {
        m_impl->SetOrigin(point);
    }
}

void HevKrUI3DToolCont::GetReferencePoint(Krx3DPoint& point) const {
    if (m_impl) {
        point = m_impl->GetOrigin();
    }
}

void HevKrUI3DToolCont::SetDisplayOption(bool show) {
    if (m_impl) {
        m_impl->SetDisplayEnabled(show);
    }
}

// Converting the tip and the origin and subtracting them cancels the shift of the frame. With a
// frame moved by (10,0,0), the vector (1,0,0) gives (11,0,0) - (10,0,0) = (1,0,0); converted as a
// point it would wrongly be (11,0,0).
void HevKrUI3DToolCont::LocalVectorToWorld(const Krx3DVector& local, Krx3DVector& world) const {
    Krx3DPoint end, origin;
    ToWorld(Krx3DPoint(local.GetData()), end);
    ToWorld(Krx3DPoint(), origin);
    world = end - origin;
}

void HevKrUI3DToolCont::WorldVectorToLocal(const Krx3DVector& world, Krx3DVector& local) const {
    Krx3DPoint end, origin;
    ToLocal(Krx3DPoint(world.GetData()), end);
    ToLocal(Krx3DPoint(), origin);
    local = end - origin;
}

void HevKrUI3DToolCont::SetTextGroup(int group) {
    if (m_impl) {
        m_impl->SetTextGroup(group);
    }
}
