#include "operators/base/HevKrTopOffsetCrvOperator.h"

#include "kernel/primitives/Krx3DVector.h"
#include "operators/profile/HevKrTopOffsetCrvOperatorImpl.h"
#include "topology/HevKrJournalImpl.h"
#include "topology/HevKrTopBodyImpl.h"

namespace {

// A foot this close to an end of the curve is taken as that end.
constexpr double kAtEnd = 0.001;
// An end tangent shorter than this gives no plane to measure in.
constexpr double kNoTangent = 1e-12;

HevKrRefPtr<HevKrTopBodyImpl> BodyImplOf(HevKrTopFactory* factory, const HevKrTopBody* body) {
    if (body == nullptr) {
        return HevKrRefPtr<HevKrTopBodyImpl>();
    }
    HevKrRefPtr<HevKrTopObjectImpl> impl = GetTopObjectImpl(factory, body);
    if (impl && impl->IsA(HevKrTopBodyImpl::StaticTypeDescriptor())) {
        return HevKrRefPtr<HevKrTopBodyImpl>(static_cast<HevKrTopBodyImpl*>(impl.Get()));
    }
    return HevKrRefPtr<HevKrTopBodyImpl>();
}

}  // namespace

// ------------------------------------------------------------------ base

HevKrTopOffsetCrvOperator::HevKrTopOffsetCrvOperator(HevKrConfig* config) : m_config(config) {}

HevKrTopOffsetCrvOperator::~HevKrTopOffsetCrvOperator() {
    m_impl.Reset();
    m_result.Reset();
    m_input.Reset();
    m_support.Reset();
    m_factory.Reset();
    m_config.Reset();
    m_journal.Reset();
}

bool HevKrTopOffsetCrvOperator::Execute() { return Run(0.0); }

bool HevKrTopOffsetCrvOperator::Run(double startValue) {
    m_status = 1;
    m_fitError = startValue;
    m_deviation = startValue;
    if (!m_impl) {
        return false;
    }
    if (!m_impl->Run()) {
        return false;
    }
    // Not reached while the implementation computes nothing: a run that
    // succeeds hands its offset result out.
    m_status = 0;
    HevKrRefPtr<HevKrTopBody> first;
    HevKrRefPtr<HevKrTopBody> second;
    GetResultBodies(first, second);
    m_result = first;
    return static_cast<bool>(m_result);
}

void HevKrTopOffsetCrvOperator::GetResult(HevKrRefPtr<HevKrTopObject>& result) { result = m_result; }

void HevKrTopOffsetCrvOperator::GetDeviations(double& fitError, double& deviation) const {
    fitError = m_fitError;
    deviation = m_deviation;
}

double HevKrTopOffsetCrvOperator::MeasureOffset(const HevKrRefPtr<HevKrTopBody>& curve,
                                                const HevKrRefPtr<HevKrTopBody>& /*support*/, Krx3DPoint& point,
                                                Krx3DPoint& foot) {
    return MeasureFromEnds(curve, point, foot);
}

double HevKrTopOffsetCrvOperator::MeasureFromEnds(const HevKrRefPtr<HevKrTopBody>& curve, Krx3DPoint& point,
                                                  Krx3DPoint& foot) const {
    if (!curve) {
        return 0.0;
    }
    const double d = curve->ClosestPoint(point, &foot, nullptr, 0.0);
    if (d < 0.0) {
        // Nothing in the body to measure against.
        return 0.0;
    }
    Krx3DPoint start;
    Krx3DPoint end;
    Krx3DVector startTangent;
    curve->GetEndPoints(start, end, &startTangent);
    Krx3DPoint end0;
    Krx3DVector tangent;
    if (foot.DistanceTo(start) < kAtEnd) {
        end0 = start;
        tangent = startTangent;
    } else if (foot.DistanceTo(end) < kAtEnd) {
        end0 = end;
        // The body hands out its start tangent only; the end tangent is the
        // curve's derivative at its end point.
        Krx3DPoint onEnd;
        curve->ClosestPoint(end, &onEnd, &tangent, 0.0);
    } else {
        return d;
    }
    if (!(tangent.Length() > kNoTangent)) {
        return d;
    }
    const KrxMatPlane plane(end0, tangent);
    Krx3DPoint projected;
    plane.ProjectPoint(point, projected);
    point = projected;
    return end0.DistanceTo(point);
}

void HevKrTopOffsetCrvOperator::GetResultBodies(HevKrRefPtr<HevKrTopBody>& first,
                                                HevKrRefPtr<HevKrTopBody>& second) {
    first.Reset();
    second.Reset();
    if (!m_factory || !m_impl) {
        return;
    }
    auto wrap = [this](const HevKrRefPtr<HevKrTopObjectImpl>& impl, HevKrRefPtr<HevKrTopBody>& out) {
        if (impl && impl->IsA(HevKrTopBodyImpl::StaticTypeDescriptor())) {
            out = m_factory->WrapBody(static_cast<HevKrTopBodyImpl*>(impl.Get()));
        }
    };
    HevKrRefPtr<HevKrTopObjectImpl> impl;
    m_impl->GetResult(impl);
    wrap(impl, first);
    impl.Reset();
    m_impl->GetSecondResult(impl);
    wrap(impl, second);
}

void HevKrTopOffsetCrvOperator::SetInput(const HevKrRefPtr<HevKrTopBody>& curve,
                                         const HevKrRefPtr<HevKrTopBody>& support, HevKrJournal* journal) {
    m_input = curve;
    m_support = support;
    m_journal = journal;
    m_impl.Reset();
    if (!curve) {
        return;
    }
    m_factory = GetTopFactoryFor(curve.Get());
    HevKrRefPtr<HevKrTopBodyImpl> curveImpl = BodyImplOf(m_factory.Get(), curve.Get());
    HevKrRefPtr<HevKrTopBodyImpl> supportImpl = BodyImplOf(m_factory.Get(), support.Get());
    HevKrJournalImpl* journalImpl = journal != nullptr ? journal->GetImpl() : nullptr;
    m_impl = HevKrMakeRef<HevKrTopOffsetCrvOperatorImpl>(curveImpl.Get(), supportImpl.Get(), journalImpl,
                                                         m_config.Get());
}

void HevKrTopOffsetCrvOperator::SetOffsetLaw(const std::vector<double>& parameters,
                                             const std::vector<double>& distances, int lawMode) {
    if (m_impl) {
        m_impl->SetLaw(parameters, distances, lawMode);
    }
}

void HevKrTopOffsetCrvOperator::SetOffsetDistances(double start, double end, int lawMode) {
    if (m_impl) {
        m_impl->SetConstantLaw(start, end, lawMode);
    }
}

void HevKrTopOffsetCrvOperator::SetOptions(int a, int b, bool c, bool d) {
    if (m_impl) {
        m_impl->SetInts(a, b);
    }
    m_optionA = c;
    m_optionC = d;
    m_measuringMode = a;
}

void HevKrTopOffsetCrvOperator::SetParameters(bool e, int order, double tolerance, double segmentTolerance) {
    m_optionB = e;
    m_order = order;
    m_tolerance = tolerance;
    m_segmentTolerance = segmentTolerance;
}

// ------------------------------------------------------------ revision 311

HevKrTopOffsetCrvOperator311::HevKrTopOffsetCrvOperator311(HevKrConfig* config) : HevKrTopOffsetCrvOperator(config) {}

HevKrTopOffsetCrvOperator311::~HevKrTopOffsetCrvOperator311() = default;

bool HevKrTopOffsetCrvOperator311::Execute() { return Run(-1.0); }

double HevKrTopOffsetCrvOperator311::MeasureOffset(const HevKrRefPtr<HevKrTopBody>& curve,
                                                   const HevKrRefPtr<HevKrTopBody>& support, Krx3DPoint& point,
                                                   Krx3DPoint& foot) {
    return MeasureDistance(curve, support, point, foot);
}

double HevKrTopOffsetCrvOperator311::MeasureDistance(const HevKrRefPtr<HevKrTopBody>& curve,
                                                     const HevKrRefPtr<HevKrTopBody>& /*support*/, Krx3DPoint& point,
                                                     Krx3DPoint& foot) {
    return MeasureFromEnds(curve, point, foot);
}

void CreateTopOffsetCrvOperator(HevKrRefPtr<HevKrTopOffsetCrvOperator>& out, HevKrConfig* config) {
    out = HevKrRefPtr<HevKrTopOffsetCrvOperator>::Adopt(new HevKrTopOffsetCrvOperator311(config));
}
