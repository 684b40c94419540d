/*
 * Stores the objects, the reference and the four sampling settings for later reading; no geometry
 * is evaluated here.
 */
#include "operators/profile/HevKrTopIsolineOperatorImpl.h"

HevKrTopIsolineOperatorImpl::HevKrTopIsolineOperatorImpl(const std::vector<HevKrRefPtr<HevKrTopObject>>& objects,
                                                         HevKrTopObject* reference)
    : m_objects(objects), m_reference(reference) {}

HevKrTopIsolineOperatorImpl::~HevKrTopIsolineOperatorImpl() = default;

// Takes the values as given, zero and negative ones included, and replaces all four settings
// together.
void HevKrTopIsolineOperatorImpl::SetParameters(int sampleCount, double firstSpacing, int secondParameter,
                                                double secondSpacing) {
    m_sampleCount = sampleCount;
    m_firstSpacing = firstSpacing;
    m_secondParameter = secondParameter;
    m_secondSpacing = secondSpacing;
}
