#include "operators/base/HevKrTopDistMinOperator.h"

#include "operators/profile/HevKrTopDistMinOperatorImpl.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopFactory.h"

namespace {

template <class Impl>
HevKrRefPtr<Impl> ImplAs(HevKrTopFactory* factory, const HevKrTopObject* object) {
    HevKrRefPtr<HevKrTopObjectImpl> impl = GetTopObjectImpl(factory, object);
    if (impl && impl->IsA(Impl::StaticTypeDescriptor())) {
        return HevKrRefPtr<Impl>(static_cast<Impl*>(impl.Get()));
    }
    return HevKrRefPtr<Impl>();
}

}  // namespace

HevKrTopDistMinOperator::HevKrTopDistMinOperator(const HevKrRefPtr<HevKrTopObject>& first,
                                                 const HevKrRefPtr<HevKrTopObject>& second, HevKrJournal* journal) {
    if (!first || !second) {
        return;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(first.Get());
    auto firstImpl = ImplAs<HevKrTopBodyImpl>(factory.Get(), first.Get());
    auto secondImpl = ImplAs<HevKrTopBodyImpl>(factory.Get(), second.Get());
    m_impl = HevKrMakeRef<HevKrTopDistMinOperatorImpl>(firstImpl.Get(), secondImpl.Get(), journal);
}

HevKrTopDistMinOperator::HevKrTopDistMinOperator(const Krx3DPoint& point, const HevKrRefPtr<HevKrTopBody>& body,
                                                 HevKrJournal* journal) {
    if (!body) {
        return;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(body.Get());
    auto impl = ImplAs<HevKrTopBodyImpl>(factory.Get(), body.Get());
    m_impl = HevKrMakeRef<HevKrTopDistMinOperatorImpl>(point, impl.Get(), journal);
}

HevKrTopDistMinOperator::HevKrTopDistMinOperator(const Krx3DPoint& point, const HevKrTopFace* face,
                                                 HevKrJournal* journal) {
    if (face == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(face);
    auto impl = ImplAs<HevKrTopFaceImpl>(factory.Get(), face);
    m_impl = HevKrMakeRef<HevKrTopDistMinOperatorImpl>(point, impl.Get(), journal);
}

HevKrTopDistMinOperator::HevKrTopDistMinOperator(const Krx3DPoint& point, const HevKrRefPtr<HevKrTopFace>& face,
                                                 HevKrJournal* journal)
    : HevKrTopDistMinOperator(point, face.Get(), journal) {}

HevKrTopDistMinOperator::~HevKrTopDistMinOperator() = default;

void HevKrTopDistMinOperator::SetPoint(const Krx3DPoint& point) {
    if (m_impl) {
        m_impl->SetPoint(point);
    }
}

void HevKrTopDistMinOperator::SetMaxDistance(double distance) {
    if (m_impl) {
        m_impl->SetMaxDistance(distance);
    }
}

void HevKrTopDistMinOperator::SetOption(bool option) {
    if (m_impl) {
        m_impl->SetOption(option);
    }
}

bool HevKrTopDistMinOperator::Execute() { return m_impl ? m_impl->Run() : false; }

double HevKrTopDistMinOperator::GetDistance() const { return m_impl ? m_impl->GetDistance() : -1.0; }

void HevKrTopDistMinOperator::GetClosestPoint(Krx3DPoint& point) const {
    if (m_impl) {
        point = m_impl->GetClosestPoint();
    }
}

void HevKrTopDistMinOperator::GetNormal(Krx3DVector& normal) const {
    if (m_impl) {
        normal = m_impl->GetNormal();
    }
}

void HevKrTopDistMinOperator::GetClosestPoints(Krx3DPoint& first, Krx3DPoint& second, Krx3DVector& firstTangent,
                                               Krx3DVector& secondTangent) const {
    if (m_impl) {
        first = m_impl->GetFirstPoint();
        second = m_impl->GetClosestPoint();
        firstTangent = m_impl->GetFirstTangent();
        secondTangent = m_impl->GetSecondTangent();
    }
}

bool HevKrTopDistMinOperator::IsNormalFootPoint() const { return m_impl ? m_impl->IsNormalFootPoint() : false; }

double HevKrTopDistMinOperator::GetU() const { return m_impl ? m_impl->GetU() : -1.0; }

double HevKrTopDistMinOperator::GetV() const { return m_impl ? m_impl->GetV() : -1.0; }

int HevKrTopDistMinOperator::GetLocationKind() const { return m_impl ? m_impl->GetLocationKind() : -1; }

int HevKrTopDistMinOperator::GetFaceId() const { return m_impl ? m_impl->GetFaceId() : -1; }

void HevKrTopDistMinOperator::GetTangentVectors(Krx3DVector& first, Krx3DVector& second) const {
    if (m_impl) {
        m_impl->GetTangentVectors(first, second);
    }
}

void HevKrTopDistMinOperator::GetParameterRanges(std::pair<double, double>& u, std::pair<double, double>& v) const {
    if (m_impl) {
        m_impl->GetParameterRanges(u, v);
    }
}
