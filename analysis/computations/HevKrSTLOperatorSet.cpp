/*
 * Runs FindNearestMeshPoint for a list of points against a set of STL models held by reference.
 * SetModels comes first: it prepares the models and hands them to the one operator object, and an
 * empty operator list makes ProjectSTLList answer false. Results are arrays parallel to the
 * points, and a point without a hit keeps the entries it had.
 */
#include "analysis/computations/HevKrSTLOperatorSet.h"

HevKrSTLOperatorSet::HevKrSTLOperatorSet() = default;

HevKrSTLOperatorSet::~HevKrSTLOperatorSet() {
    // The operators were given plain pointers to the models, so they go before the references that
    // keep the models alive.
    m_operators.clear();
    m_models.clear();
}

void HevKrSTLOperatorSet::SetModels(const std::vector<HevKrRefPtr<KrxSTLModel>>& models) {
    m_models = models;
    initOperators(m_timingFlag);
}

void HevKrSTLOperatorSet::initOperators(std::int32_t /*timingFlag*/) {
    std::vector<KrxSTLModel*> list;
    for (const auto& model : m_models) {
        if (model) {
            model->Prepare();
        }
        list.push_back(model.Get());
    }
    m_operators.resize(1);
    for (KrxSTLModelOperatorsDist& ops : m_operators) {
        ops.SetModels(list);
    }
}

bool HevKrSTLOperatorSet::ProjectSTLList(std::vector<unsigned char>& found, std::vector<unsigned char>& accepted,
                                         std::vector<Krx3DPoint>& feet, const std::vector<Krx3DPoint>& points) {
    const std::size_t n = points.size();
    found.resize(n, 0);
    accepted.resize(n, 0);
    feet.resize(n, Krx3DPoint());
    if (m_operators.empty()) {
        return false;
    }
    std::vector<KrxSTLModel*> list;
    for (const auto& model : m_models) {
        list.push_back(model.Get());
    }
    KrxSTLModelOperatorsDist& ops = m_operators.front();
    for (std::size_t i = 0; i < n; ++i) {
        double kept = -1.0;
        unsigned char flag = accepted[i];
        unsigned char hit = 0;
        Krx3DPoint foot = feet[i];
        FindNearestMeshPoint(kept, flag, hit, points[i], foot, list, ops);
        if (hit != 0) {
            found[i] = 1;
            accepted[i] = flag;
            feet[i] = foot;
        }
    }
    return true;
}
