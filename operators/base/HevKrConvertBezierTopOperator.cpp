#include "operators/base/HevKrConvertBezierTopOperator.h"

HevKrConvertBezierTopOperator::HevKrConvertBezierTopOperator(HevKrConfig* config) : m_config(config) {}

HevKrConvertBezierTopOperator::~HevKrConvertBezierTopOperator() = default;

void HevKrConvertBezierTopOperator::SetInput(HevKrTopObject* object) { m_input = object; }

bool HevKrConvertBezierTopOperator::Execute() {
    m_result = nullptr;
    return false;
}

void HevKrConvertBezierTopOperator::GetResult(HevKrRefPtr<HevKrTopObject>& out) const { out = m_result; }
