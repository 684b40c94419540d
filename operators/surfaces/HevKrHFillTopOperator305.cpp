// The fill operator revision in force: SetInput with boundary projection.
#include "operators/surfaces/HevKrHFillTopOperator305.h"

HevKrHFillTopOperator305::HevKrHFillTopOperator305(HevKrConfig* config) : HevKrHFillTopOperator(config) {}

HevKrHFillTopOperator305::~HevKrHFillTopOperator305() = default;

void HevKrHFillTopOperator305::SetInput(const std::vector<int>& continuities,
                                        const std::vector<HevKrRefPtr<HevKrTopObject>>& inputs,
                                        const std::vector<HevKrRefPtr<HevKrTopObject>>& supports, int project) {
    HevKrHFillTopOperator::SetInput(continuities, inputs, supports, project);
}

HevKrRefPtr<HevKrHFillTopOperator> CreateHFillTopOperator(HevKrConfig* config) {
    return HevKrRefPtr<HevKrHFillTopOperator>::Adopt(new HevKrHFillTopOperator305(config));
}
