// Rail length of a fillet segment.
#include "kernel/fillets/KrxFilletLength.h"

#include "kernel/fillets/KrxGeoFillet.h"

KrxFilletLength::KrxFilletLength(KrxGeoFillet* fillet, double start, double end, int railSelector,
                                 double tolerance)
    : KrxLengthOp(tolerance), m_fillet(fillet), m_railSelector(railSelector), m_start(start), m_end(end) {
    if (m_fillet != nullptr) {
        // This reference keeps the fillet alive for the object's lifetime; the destructor gives it
        // back.
        m_fillet->AddRef();
    }
}

// The domain is read once, here. If the fillet's current segment changes later, m_start and m_end
// keep their old values.
KrxFilletLength::KrxFilletLength(KrxGeoFillet* fillet, int railSelector, double tolerance)
    : KrxLengthOp(tolerance), m_fillet(fillet), m_railSelector(railSelector), m_start(0.0), m_end(0.0) {
    if (m_fillet != nullptr) {
        m_fillet->AddRef();
        if (m_fillet->GetCurrentSegment() >= 0) {
            m_fillet->GetDomain(&m_start, &m_end);
        }
    }
}

KrxFilletLength::~KrxFilletLength() {
    if (m_fillet != nullptr) {
        m_fillet->Release();
    }
}

void KrxFilletLength::EvaluateFirstDerivative(double t, std::vector<double>& point, std::vector<double>& derivative) {
    // Sizing both vectors first gives the rail evaluation three places each to write through
    // data(), and leaves zeros when there is no fillet.
    point.assign(3, 0.0);
    derivative.assign(3, 0.0);
    if (m_fillet == nullptr) {
        return;
    }
    if (m_railSelector == 0) {
        m_fillet->EvaluateFirstRail(t, point.data(), derivative.data(), nullptr);
    } else {
        m_fillet->EvaluateSecondRail(t, point.data(), derivative.data(), nullptr);
    }
}

void KrxFilletLength::GetSpanBreaks(double a, double b, std::vector<double>& breaks) {
    breaks.assign({a, b});
}
