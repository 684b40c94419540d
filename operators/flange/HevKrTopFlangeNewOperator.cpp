// The newer flange operator: the record in, a flange body and its deviations out.
#include "operators/flange/HevKrTopFlangeNewOperator.h"

HevKrTopFlangeNewParameter::HevKrTopFlangeNewParameter() = default;
HevKrTopFlangeNewParameter::~HevKrTopFlangeNewParameter() = default;

HevKrTopFlangeNewOperator::HevKrTopFlangeNewOperator() = default;
HevKrTopFlangeNewOperator::~HevKrTopFlangeNewOperator() = default;

namespace {

bool FlangeNewHasValidResult(const HevKrTopFlangeNewParameter& parameter) {
    return parameter.result && parameter.result->IsValid();
}

}  // namespace

int HevKrTopFlangeNewOperator::Run(HevKrTopFlangeNewParameter& parameter) {
    return FlangeNewHasValidResult(parameter) ? 0 : 3;
}
