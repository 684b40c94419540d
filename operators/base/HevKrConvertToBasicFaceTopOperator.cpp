#include "operators/base/HevKrConvertToBasicFaceTopOperator.h"

HevKrConvertToBasicFaceTopOperator::HevKrConvertToBasicFaceTopOperator(HevKrConfig* config) : m_config(config) {}

HevKrConvertToBasicFaceTopOperator::~HevKrConvertToBasicFaceTopOperator() = default;

void HevKrConvertToBasicFaceTopOperator::SetInput(HevKrTopFace* face) { m_input = face; }

void HevKrConvertToBasicFaceTopOperator::SetOptions(bool first, bool second, double tolerance) {
    m_first = first;
    m_second = second;
    m_tolerance = tolerance;
}

bool HevKrConvertToBasicFaceTopOperator::Execute() {
    // A run starts its deviation at 0; without the conversion there is no
    // face to hand out.
    m_deviation = 0.0;
    m_result.Reset();
    return false;
}

void HevKrConvertToBasicFaceTopOperator::GetResult(HevKrRefPtr<HevKrTopFace>& out) const {
    if (m_result) out = m_result;
}

void CreateConvertToBasicFaceTopOperator(HevKrRefPtr<HevKrConvertToBasicFaceTopOperator>& out, HevKrConfig* config) {
    out = HevKrRefPtr<HevKrConvertToBasicFaceTopOperator>::Adopt(new HevKrConvertToBasicFaceTopOperator(config));
}
