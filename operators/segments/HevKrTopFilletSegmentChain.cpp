// Chains of fillet segments: extension neighbours where one contact curve
// goes on past the other, links between segments, arc lengths and positions
// along a chain, and the polygon lengths.
#include <algorithm>
#include <cmath>

#include "kernel/fillets/KrxFilletLength.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "operators/segments/HevKrTopFilletSegment.h"

namespace {

// Tolerance handed to the arc length tables built below, so that the lengths added up along a
// chain are of the same accuracy.
constexpr double kLengthTolerance = 0.001;

double Distance3(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Polygon of 4 samples over [c, d] of one curve of the current result segment:
// 0 first rail, 1 second rail, 2 centre.
double PolygonLength(KrxGeoFillet* fillet, int curve, double c, double d) {
    double previous[3] = {0.0, 0.0, 0.0};
    double length = 0.0;
    for (int i = 0; i < 4; ++i) {
        // The parameters are evenly spaced and include both ends, so [0, 6] is sampled at 0, 2, 4
        // and 6. Three chords make this a quick estimate that cuts the corners of a curved rail;
        // the arc length methods below use KrxFilletLength instead.
        const double t = c + i * (d - c) / 3.0;
        double p[3];
        double derivative[3];
        if (curve == 0) {
            fillet->EvaluateFirstRail(t, p, nullptr, nullptr);
        } else if (curve == 1) {
            fillet->EvaluateSecondRail(t, p, nullptr, nullptr);
        } else {
            fillet->EvaluateCenter(t, p, derivative);
        }
        if (i > 0) {
            length += Distance3(previous, p);
        }
        std::copy(p, p + 3, previous);
    }
    return length;
}

}  // namespace

// ---------------------------------------------------------------- polygon lengths

double HevKrTopFilletSegment::GetCenterLength(int /*mode*/) {
    // The mode has no effect here: the segment and its neighbours are measured over their ranges.
    // A segment without a result segment adds 0 but still passes the call on.
    double length = 0.0;
    if (SelectResultSegment()) {
        length = PolygonLength(m_kernelFillet.Get(), 2, m_rangeStart, m_rangeEnd);
    }
    if (m_startNeighbour) {
        length += m_startNeighbour->GetCenterLength(0);
    }
    if (m_endNeighbour) {
        length += m_endNeighbour->GetCenterLength(0);
    }
    return length;
}

// An odd mode starts at the hull start and a mode of 2 or more ends at the hull end, so 3 covers
// both. The neighbours get the part for their outward side, because the joint between two segments
// must not be extended.
double HevKrTopFilletSegment::GetFirstContactLength(int mode) {
    double hullStart;
    double hullEnd;
    // The qualified call takes this class's own hull even for a derived segment whose
    // GetContactHull gives other limits.
    HevKrTopFilletSegment::GetContactHull(&hullStart, &hullEnd);
    const double c = (mode % 2 != 0) ? hullStart : m_rangeStart;
    const double d = (mode >= 2) ? hullEnd : m_rangeEnd;
    double length = 0.0;
    if (SelectResultSegment()) {
        length = PolygonLength(m_kernelFillet.Get(), 0, c, d);
    }
    if (m_startNeighbour) {
        length += m_startNeighbour->GetFirstContactLength(mode % 2 != 0 ? 1 : 0);
    }
    if (m_endNeighbour) {
        length += m_endNeighbour->GetFirstContactLength(mode < 2 ? 0 : 2);
    }
    return length;
}

// Works as GetFirstContactLength does, on the second rail, with the same hull and the same passing
// of the mode.
double HevKrTopFilletSegment::GetSecondContactLength(int mode) {
    double hullStart;
    double hullEnd;
    HevKrTopFilletSegment::GetContactHull(&hullStart, &hullEnd);
    const double c = (mode % 2 != 0) ? hullStart : m_rangeStart;
    const double d = (mode >= 2) ? hullEnd : m_rangeEnd;
    double length = 0.0;
    if (SelectResultSegment()) {
        length = PolygonLength(m_kernelFillet.Get(), 1, c, d);
    }
    if (m_startNeighbour) {
        length += m_startNeighbour->GetSecondContactLength(mode % 2 != 0 ? 1 : 0);
    }
    if (m_endNeighbour) {
        length += m_endNeighbour->GetSecondContactLength(mode < 2 ? 0 : 2);
    }
    return length;
}

// The maximum is taken after both chains have been summed, so one contact supplies the whole
// length and the two are not mixed segment by segment.
double HevKrTopFilletSegment::GetContactLength(int mode) {
    return std::max(GetFirstContactLength(mode), GetSecondContactLength(mode));
}

// ---------------------------------------------------------------- arc lengths

double HevKrTopFilletSegment::ContactLengthOnFirst(double a, double b) {
    // The interval is cut to the segment's limits first. With limits [0, 5], a request for [-1, 3]
    // measures 0 to 3, and one that lies outside or runs backwards gives 0.
    a = std::max(a, m_limitStart);
    b = std::min(b, m_limitEnd);
    if (b <= a || !SelectResultSegment()) {
        return 0.0;
    }
    HevKrRefPtr<KrxFilletLength> length =
        HevKrRefPtr<KrxFilletLength>::Adopt(new KrxFilletLength(m_kernelFillet.Get(), a, b, 0, kLengthTolerance));
    return length->GetTotalLength();
}

double HevKrTopFilletSegment::ContactLengthOnSecond(double a, double b) {
    a = std::max(a, m_limitStart);
    b = std::min(b, m_limitEnd);
    if (b <= a || !SelectResultSegment()) {
        return 0.0;
    }
    HevKrRefPtr<KrxFilletLength> length =
        HevKrRefPtr<KrxFilletLength>::Adopt(new KrxFilletLength(m_kernelFillet.Get(), a, b, 1, kLengthTolerance));
    return length->GetTotalLength();
}

// Rebuilds both length tables and the lengths of the extensions. The optional range replaces the
// segment's own bounds here, but the neighbours are updated over their own ranges.
void HevKrTopFilletSegment::UpdateLengths(const double* range) {
    const double a = range != nullptr ? range[0] : m_rangeStart;
    const double b = range != nullptr ? range[1] : m_rangeEnd;
    m_firstStartLength = 0.0;
    m_firstEndLength = 0.0;
    m_secondStartLength = 0.0;
    m_secondEndLength = 0.0;
    // The link codes are mirrored between the ends. At the start 1 means that the first contact
    // goes on and 2 the second; at the end 2 means the first and 1 the second. Code 0 joins whole
    // segments and adds nothing to these lengths.
    if (m_startNeighbour && m_startLinkCode == 1) {
        m_startNeighbour->UpdateLengths();
        m_firstStartLength = m_startNeighbour->GetChainFirstLength();
    }
    if (m_endNeighbour && m_endLinkCode == 2) {
        m_endNeighbour->UpdateLengths();
        m_firstEndLength = m_endNeighbour->GetChainFirstLength();
    }
    if (m_startNeighbour && m_startLinkCode == 2) {
        m_startNeighbour->UpdateLengths();
        m_secondStartLength = m_startNeighbour->GetChainSecondLength();
    }
    if (m_endNeighbour && m_endLinkCode == 1) {
        m_endNeighbour->UpdateLengths();
        m_secondEndLength = m_endNeighbour->GetChainSecondLength();
    }
    m_firstOwnLength = 0.0;
    m_secondOwnLength = 0.0;
    // The old tables are dropped before the selection is tried. If it fails they stay null, which
    // is how the locating methods know to fall back on the range.
    m_firstContactLength.Reset();
    m_secondContactLength.Reset();
    // The selection comes after the neighbours' updates because those select their own segments,
    // possibly on the same kernel fillet.
    if (SelectResultSegment()) {
        m_firstContactLength =
            HevKrRefPtr<KrxFilletLength>::Adopt(new KrxFilletLength(m_kernelFillet.Get(), a, b, 0, kLengthTolerance));
        // An empty or reversed interval still gets a table but counts as length 0.
        m_firstOwnLength = b > a ? m_firstContactLength->GetTotalLength() : 0.0;
        m_secondContactLength =
            HevKrRefPtr<KrxFilletLength>::Adopt(new KrxFilletLength(m_kernelFillet.Get(), a, b, 1, kLengthTolerance));
        m_secondOwnLength = b > a ? m_secondContactLength->GetTotalLength() : 0.0;
    }
    m_firstTotalLength = m_firstStartLength + m_firstOwnLength + m_firstEndLength;
    m_secondTotalLength = m_secondStartLength + m_secondOwnLength + m_secondEndLength;
}

// Gives the values of the last UpdateLengths and does not refresh them, so that call has to come
// first.
void HevKrTopFilletSegment::GetLengths(double* firstOwn, double* firstTotal, double* secondOwn,
                                       double* secondTotal) const {
    *firstOwn = m_firstOwnLength;
    *firstTotal = m_firstTotalLength;
    *secondOwn = m_secondOwnLength;
    *secondTotal = m_secondTotalLength;
}

// Adds up the first contact over the linked segments on both sides. A neighbour that continues
// just the second contact, code 2 at the start or 1 at the end, is left out together with what
// hangs behind it.
double HevKrTopFilletSegment::GetChainFirstLength() {
    double length = ContactLengthOnFirst(m_rangeStart, m_rangeEnd);
    if (m_startNeighbour && m_startLinkCode != 2) {
        length += m_startNeighbour->GetChainFirstLength();
    }
    if (m_endNeighbour && m_endLinkCode != 1) {
        length += m_endNeighbour->GetChainFirstLength();
    }
    return length;
}

// The excluded codes are the reverse of those for the first contact: 1 at the start and 2 at the
// end.
double HevKrTopFilletSegment::GetChainSecondLength() {
    double length = ContactLengthOnSecond(m_rangeStart, m_rangeEnd);
    if (m_startNeighbour && m_startLinkCode != 1) {
        length += m_startNeighbour->GetChainSecondLength();
    }
    if (m_endNeighbour && m_endLinkCode != 2) {
        length += m_endNeighbour->GetChainSecondLength();
    }
    return length;
}

double HevKrTopFilletSegment::LocateOnFirstContact(double relative, double offset, HevKrTopFilletSegment** segment) {
    // The table is built when it is missing and otherwise reused, so new bounds take effect here
    // only after UpdateLengths has run again.
    if (!m_firstContactLength) {
        UpdateLengths();
    }
    if (segment != nullptr) {
        *segment = this;
    }
    if (!m_firstContactLength) {
        return m_rangeStart + relative * (m_rangeEnd - m_rangeStart);
    }
    const double c = m_firstContactLength->GetStartParameter();
    const double d = m_firstContactLength->GetEndParameter();
    // With no offset the position is proportional in the parameter, and the length table is not
    // consulted.
    if (std::fabs(offset) < 1e-8) {
        return c + relative * (d - c);
    }
    // Arc length from the start of the table. An own length of 10, relative 0.5 and offset 8 give
    // 13, so the end neighbour continues with 3 from its start and reports itself through segment.
    // Without a neighbour on that side the position stops at the end of the table.
    const double s = m_firstOwnLength * relative + offset;
    if (s < 0.0 && m_startNeighbour) {
        return m_startNeighbour->LocateOnFirstContact(1.0, s, segment);
    }
    if (s > m_firstOwnLength && m_endNeighbour) {
        return m_endNeighbour->LocateOnFirstContact(0.0, s - m_firstOwnLength, segment);
    }
    SelectResultSegment();
    return m_firstContactLength->ParameterAtLength(c, std::clamp(s, 0.0, m_firstOwnLength));
}

double HevKrTopFilletSegment::LocateOnSecondContact(double relative, double offset,
                                                    HevKrTopFilletSegment** segment) {
    if (!m_secondContactLength) {
        UpdateLengths();
    }
    if (segment != nullptr) {
        *segment = this;
    }
    if (!m_secondContactLength) {
        return m_rangeStart + relative * (m_rangeEnd - m_rangeStart);
    }
    const double c = m_secondContactLength->GetStartParameter();
    const double d = m_secondContactLength->GetEndParameter();
    if (std::fabs(offset) < 1e-8) {
        return c + relative * (d - c);
    }
    // The same walk as on the first contact, measured with the second rail's own length, so equal
    // arguments may end in a different segment.
    const double s = m_secondOwnLength * relative + offset;
    if (s < 0.0 && m_startNeighbour) {
        return m_startNeighbour->LocateOnSecondContact(1.0, s, segment);
    }
    if (s > m_secondOwnLength && m_endNeighbour) {
        return m_endNeighbour->LocateOnSecondContact(0.0, s - m_secondOwnLength, segment);
    }
    SelectResultSegment();
    return m_secondContactLength->ParameterAtLength(c, std::clamp(s, 0.0, m_secondOwnLength));
}

void HevKrTopFilletSegment::LocateOnChain(double x, double* firstParameter, HevKrTopFilletSegment** firstSegment,
                                          double* secondParameter, HevKrTopFilletSegment** secondSegment) {
    // This has to happen before the calls below, although they can build the tables themselves:
    // their offsets are computed from the extension lengths, which UpdateLengths sets. With 2
    // before, 10 own and 4 after, x = 0 gives an offset of -2, x = 1 gives 4, and x = 0.5 gives 1,
    // that is 6 along the own part and 8 of 16 along the whole.
    if (!m_firstContactLength || !m_secondContactLength) {
        UpdateLengths();
    }
    *firstParameter = LocateOnFirstContact(x, x * m_firstEndLength - (1.0 - x) * m_firstStartLength, firstSegment);
    *secondParameter =
        LocateOnSecondContact(x, x * m_secondEndLength - (1.0 - x) * m_secondStartLength, secondSegment);
}

// ---------------------------------------------------------------- links

bool HevKrTopFilletSegment::AttachNeighbour(bool atStart, double maximumLength, const int* data) {
    // Adds an extension at the outermost segment of the chosen side, since a segment that already
    // has a neighbour there passes the call on. The result is false if the extension would be
    // longer than maximumLength. The length is tested before anything is stored, so a refusal
    // leaves the link as it was.
    if (atStart) {
        if (m_startNeighbour) {
            return m_startNeighbour->AttachNeighbour(true, maximumLength, data);
        }
        const double s = m_rangeStart;
        const double f = m_firstContactStart;
        const double h = m_secondContactStart;
        double extensionStart;
        int code;
        // The contact that begins earlier is the one that goes on, and the extension reaches from
        // there to the range start. With a range start of 2, a first contact from 0 and a second
        // from 1, it covers 0 to 2 with code 1. Equal starts take the second contact.
        if (f < h) {
            if (ContactLengthOnFirst(f, s) > maximumLength) {
                return false;
            }
            extensionStart = f;
            code = 1;
        } else {
            if (ContactLengthOnSecond(h, s) > maximumLength) {
                return false;
            }
            extensionStart = h;
            code = 2;
        }
        m_startLinkCode = code;
        for (int i = 0; i < 4; ++i) {
            m_startLinkData[i] = data != nullptr ? data[i] : 0;
        }
        m_startNeighbour = Clone(false);
        m_startNeighbour->SetRange(extensionStart, s, true);
        return true;
    }
    if (m_endNeighbour) {
        return m_endNeighbour->AttachNeighbour(false, maximumLength, data);
    }
    const double e = m_rangeEnd;
    double extensionEnd;
    int code;
    // At the end the codes are swapped: 2 stands for the first contact going on and 1 for the
    // second. UpdateLengths and the chain lengths depend on this, so the codes of both ends have
    // to be changed together with them.
    if (m_firstContactEnd - e > m_secondContactEnd - e) {
        if (ContactLengthOnFirst(e, m_firstContactEnd) > maximumLength) {
            return false;
        }
        extensionEnd = m_firstContactEnd;
        code = 2;
    } else {
        if (ContactLengthOnSecond(e, m_secondContactEnd) > maximumLength) {
            return false;
        }
        extensionEnd = m_secondContactEnd;
        code = 1;
    }
    m_endLinkCode = code;
    for (int i = 0; i < 4; ++i) {
        m_endLinkData[i] = data != nullptr ? data[i] : 0;
    }
    m_endNeighbour = Clone(false);
    m_endNeighbour->SetRange(e, extensionEnd, true);
    return true;
}

// Cuts off the outermost segment at the start and leaves the rest of the chain in place. An empty
// pointer comes back if there is no start neighbour.
HevKrRefPtr<HevKrTopFilletSegment> HevKrTopFilletSegment::DetachStartHead() {
    if (!m_startNeighbour) {
        return {};
    }
    HevKrTopFilletSegment* successor = this;
    while (successor->m_startNeighbour->m_startNeighbour) {
        successor = successor->m_startNeighbour.Get();
    }
    // The reference must be taken before the reset, or the segment could lose its last owner. The
    // old link code stays behind, so a code has meaning only while its neighbour pointer is set.
    HevKrRefPtr<HevKrTopFilletSegment> head = successor->m_startNeighbour;
    successor->m_startNeighbour.Reset();
    return head;
}

HevKrRefPtr<HevKrTopFilletSegment> HevKrTopFilletSegment::DetachEndTail() {
    if (!m_endNeighbour) {
        return {};
    }
    HevKrTopFilletSegment* predecessor = this;
    while (predecessor->m_endNeighbour->m_endNeighbour) {
        predecessor = predecessor->m_endNeighbour.Get();
    }
    HevKrRefPtr<HevKrTopFilletSegment> tail = predecessor->m_endNeighbour;
    predecessor->m_endNeighbour.Reset();
    return tail;
}

// Without a start neighbour this is the segment itself. The pointer is not an owning one, and the
// loop relies on the links never closing into a ring.
HevKrTopFilletSegment* HevKrTopFilletSegment::GetChainFirst() {
    HevKrTopFilletSegment* s = this;
    while (s->m_startNeighbour) {
        s = s->m_startNeighbour.Get();
    }
    return s;
}

HevKrTopFilletSegment* HevKrTopFilletSegment::GetChainLast() {
    HevKrTopFilletSegment* s = this;
    while (s->m_endNeighbour) {
        s = s->m_endNeighbour.Get();
    }
    return s;
}

void HevKrTopFilletSegment::LinkAtEnd(HevKrTopFilletSegment* segment, int code, const int* data) {
    Link(true, segment, code, data);
}

void HevKrTopFilletSegment::LinkAtStart(HevKrTopFilletSegment* segment, int code, const int* data) {
    Link(false, segment, code, data);
}

void HevKrTopFilletSegment::Link(bool atEnd, HevKrTopFilletSegment* segment, int code, const int* data) {
    // A segment linked to itself would make the chain walks endless.
    if (segment == nullptr || segment == this) {
        return;
    }
    HevKrRefPtr<HevKrTopFilletSegment>& neighbour = atEnd ? m_endNeighbour : m_startNeighbour;
    int& linkCode = atEnd ? m_endLinkCode : m_startLinkCode;
    int* linkData = atEnd ? m_endLinkData : m_startLinkData;
    if (neighbour) {
        // Whole segments, code 0 on both links, are passed along to the end of the chain. In every
        // other case an occupied side keeps its neighbour and the call has no effect.
        if (linkCode == 0 && code == 0) {
            if (atEnd) {
                neighbour->LinkAtEnd(segment, code, data);
            } else {
                neighbour->LinkAtStart(segment, code, data);
            }
        }
        return;
    }
    auto storeLink = [&]() {
        linkCode = code;
        for (int i = 0; i < 4; ++i) {
            linkData[i] = data != nullptr ? data[i] : 0;
        }
    };
    // The segment's chain on the facing side comes between us and it.
    if (atEnd ? static_cast<bool>(segment->m_startNeighbour) : static_cast<bool>(segment->m_endNeighbour)) {
        // The far end of the segment's chain is moved over first and becomes our neighbour. For
        // code 0 the repeated call then goes through that neighbour and moves the next piece,
        // until the segment itself is linked. A segment S with A before it and B before A thus
        // ends up as this, B, A, S.
        neighbour = atEnd ? segment->DetachStartHead() : segment->DetachEndTail();
        storeLink();
        Link(atEnd, segment, code, data);
        return;
    }
    // The link is stored on this side alone, and the segment gets no pointer back. The recursive
    // lengths rely on that, since a return link would lead them round in a circle.
    neighbour = segment;
    storeLink();
}

// ---------------------------------------------------------------- chain-wide counts

int HevKrTopFilletSegment::GetNeighbourSides() {
    // The result is a pair of bits: 1 for an extension at the start and 2 for one at the end, so 3
    // means both. A neighbour joined with code 0 is asked in turn, and just its outward side
    // counts: a start neighbour that answers 2 adds nothing, while 1 or 3 adds 1.
    int sides = 0;
    if (m_startNeighbour) {
        const int r = m_startLinkCode > 0 ? 1 : m_startNeighbour->GetNeighbourSides();
        if (m_startLinkCode > 0 || r == 1 || r == 3) {
            sides += 1;
        }
    }
    if (m_endNeighbour) {
        const int r = m_endLinkCode > 0 ? 2 : m_endNeighbour->GetNeighbourSides();
        if (m_endLinkCode > 0 || r == 2 || r == 3) {
            sides += 2;
        }
    }
    return sides;
}

void HevKrTopFilletSegment::GetConflictCounts(int* start, int* end) {
    *start = 0;
    *end = 0;
    for (HevKrTopFilletSegment* s = GetChainFirst(); s != nullptr; s = s->m_endNeighbour.Get()) {
        *start += s->m_startConflictCount;
        *end += s->m_endConflictCount;
    }
}

int HevKrTopFilletSegment::GetProfileSolveCount() {
    int count = 0;
    for (HevKrTopFilletSegment* s = GetChainFirst(); s != nullptr; s = s->m_endNeighbour.Get()) {
        count += s->m_profileSolveCount;
    }
    return count;
}
