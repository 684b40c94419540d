#include "operators/segments/HevKrExtractGeometry.h"

#include "kernel/surfaces/KrxNurbsDiPar.h"

HevKrExtractGeometry::HevKrExtractGeometry(HevKrConfig* config) : m_config(config) {}

HevKrExtractGeometry::~HevKrExtractGeometry() = default;

void HevKrExtractGeometry::SetBody(HevKrTopBody* body) { m_body = body; }

void HevKrExtractGeometry::SetFaceFilter(const std::vector<HevKrRefPtr<HevKrTopFace>>& faces) { m_faceFilter = faces; }

void HevKrExtractGeometry::SetReferenceFace(HevKrTopFace* face, int sense, int direction) {
    m_referenceFace = face;
    m_referenceSense = sense;
    m_referenceDirection = direction;
}

void HevKrExtractGeometry::SetJournal(HevKrJournal* journal) { m_journal = journal; }

void HevKrExtractGeometry::SetChainMode(int mode) { m_chainMode = mode; }

void HevKrExtractGeometry::SetReverseSingle(bool flag) { m_reverseSingle = flag ? 1 : 0; }

void HevKrExtractGeometry::SetTolerances(double distance, double angle, double gap, double join) {
    m_distanceTolerance = distance;
    m_angleTolerance = angle;
    m_gap = gap;
    m_joinTolerance = join;
}

bool HevKrExtractGeometry::Run() { return false; }

void HevKrExtractGeometry::GetFaceChain(std::vector<HevKrRefPtr<HevKrTopFace>>& faces, std::vector<int>& senses,
                                        std::vector<int>& directions, bool& closed) const {
    faces = m_chainFaces;
    senses = m_senses;
    directions = m_directions;
    closed = m_closed != 0;
}

void HevKrExtractGeometry::GetSideCurves(HevKrRefPtr<HevKrTopBody>& first, HevKrRefPtr<HevKrTopBody>& second) const {
    first = m_firstSide;
    second = m_secondSide;
}

unsigned char HevKrExtractGeometry::IsChainClosed() const { return m_closed; }

bool HevKrExtractGeometry::IsChainMode() {
    if (m_chainMode == -1) {
        m_chainMode = 1;
    }
    return m_chainMode > 0;
}

void HevKrExtractGeometry::GetChainFace(int index, HevKrRefPtr<HevKrTopFace>& face, int& sense,
                                        int& direction) const {
    if (index < 0 || index >= static_cast<int>(m_chainFaces.size())) {
        return;
    }
    face = m_chainFaces[static_cast<std::size_t>(index)];
    sense = m_senses[static_cast<std::size_t>(index)];
    direction = m_directions[static_cast<std::size_t>(index)];
}

bool HevKrExtractGeometry::GetCrossSection(const Krx3DPoint&, HevKrRefPtr<KrxNurbsMonoForm>&, Krx3DVector&,
                                           Krx3DPoint&, Krx3DVector&, Krx3DPoint&, Krx3DVector&, int&) {
    return false;
}

void HevKrExtractGeometry::ReverseChain() {}

HevKrRefPtr<HevKrExtractGeometry>& CreateExtractGeometry(HevKrRefPtr<HevKrExtractGeometry>& holder,
                                                         HevKrConfig* config) {
    holder = HevKrRefPtr<HevKrExtractGeometry>::Adopt(new HevKrExtractGeometry(config));
    return holder;
}
