#include "operators/base/HevKrOffsetTopOperator.h"

#include "kernel/primitives/Krx3DPoint.h"
#include "operators/base/HevKrConvertBezierTopOperator.h"
#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrHostGeometry.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopFactoryImpl.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The built-in measurement: it samples iso-lines of the faces, and the
// iso-line implementation yields no curves, so it never finds a distance.
class IsoLineDeviationMeasure : public HevKrFaceDeviationMeasure {
public:
    bool SetInputs(const std::vector<HevKrRefPtr<HevKrTopBody>>& first,
                   const std::vector<HevKrRefPtr<HevKrTopBody>>& second, unsigned char, int) override {
        return !first.empty() && !second.empty();
    }
    bool GetExtremeDeviations(double, double&, double&, double&) override { return false; }
};

HevKrFaceDeviationMaker& DeviationMaker() {
    static HevKrFaceDeviationMaker maker;
    return maker;
}

}  // namespace

HevKrFaceDeviationMaker InstallFaceDeviationMaker(HevKrFaceDeviationMaker maker) {
    HevKrFaceDeviationMaker previous = std::move(DeviationMaker());
    DeviationMaker() = std::move(maker);
    return previous;
}

std::unique_ptr<HevKrFaceDeviationMeasure> MakeFaceDeviationMeasure() {
    if (DeviationMaker()) {
        return DeviationMaker()();
    }
    return std::make_unique<IsoLineDeviationMeasure>();
}

HevKrRefPtr<HevKrTopBodyImpl> OffsetBodyImplementation(const HevKrTopBodyImpl* body, double distance,
                                                       double tolerance) {
    if (body == nullptr) {
        return nullptr;
    }
    const GeometryRef<ON_Brep> brep = body->GetBrep();
    if (brep.object == nullptr) {
        return nullptr;
    }
    GeometryRef<ON_Brep> offset = OffsetBrep(brep.object, distance, tolerance);
    if (offset.object == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    CreateBodyImplFromHolder(factory ? factory->GetOrCreateImpl(true) : nullptr, impl, offset);
    return impl;
}

void ReplacementBodyFromJournal(HevKrJournal*, const HevKrRefPtr<HevKrTopBody>&, HevKrRefPtr<HevKrTopBody>& out) {
    out.Reset();
}

HevKrOffsetTopOperator::HevKrOffsetTopOperator() = default;

HevKrOffsetTopOperator::~HevKrOffsetTopOperator() = default;

void CreateOffsetTopOperator(HevKrRefPtr<HevKrOffsetTopOperator>& result, HevKrConfig* configuration) {
    result = HevKrMakeRef<HevKrOffsetTopOperator>();
    result->SetConfiguration(configuration);
}

void HevKrOffsetTopOperator::SetConfiguration(HevKrConfig* configuration) { m_configuration = configuration; }

void HevKrOffsetTopOperator::SetParameters(const HevKrRefPtr<HevKrTopObject>& input, double distance,
                                           bool toleranceFlag, bool replacementFlag, bool noConversionFlag,
                                           double maximumTolerance, int maximumOrder, HevKrJournal* journal) {
    m_input = input;
    m_journal = journal;
    m_distance = distance;
    m_toleranceFlag = toleranceFlag;
    m_replacementFlag = replacementFlag;
    m_noConversionFlag = noConversionFlag;
    m_maximumTolerance = maximumTolerance;
    m_maximumOrder = maximumOrder;
}

void HevKrOffsetTopOperator::GetDeviations(double& first, double& second, double& third, double& minimum,
                                           double& maximum) const {
    first = m_reserved[0];
    second = m_reserved[1];
    third = m_reserved[2];
    minimum = m_minimumDeviation;
    maximum = m_maximumDeviation;
}

int HevKrOffsetTopOperator::SampleCount(int faceCount) {
    const double count = std::sqrt(1200.0 / (static_cast<double>(std::max(faceCount, 0)) + 1.0));
    return static_cast<int>(std::max(5.0, count));
}

void HevKrOffsetTopOperator::Run(HevKrRefPtr<HevKrTopObject>& result, int skipMeasure) {
    result.Reset();
    HevKrRefPtr<HevKrTopBody> input = m_input;
    if (!input || !m_journal) {
        return;
    }
    // A distance that is not a number, or beyond any model, and a tolerance
    // that is not positive are no offset to ask the host for.
    if (!std::isfinite(m_distance) || std::fabs(m_distance) > kLargestDistance ||
        !(m_maximumTolerance > 0.0) || !std::isfinite(m_maximumTolerance)) {
        return;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(input.Get());
    if (!factory) {
        return;
    }
    HevKrRefPtr<HevKrTopObjectImpl> inputImpl = GetTopObjectImpl(factory.Get(), input.Get());
    if (!inputImpl || !inputImpl->IsA(HevKrTopBodyImpl::StaticTypeDescriptor())) {
        return;
    }
    auto* bodyImpl = static_cast<HevKrTopBodyImpl*>(inputImpl.Get());

    HevKrRefPtr<HevKrTopBody> offset;
    if (m_distance != 0.0) {
        HevKrRefPtr<HevKrTopBodyImpl> made = OffsetBodyImplementation(bodyImpl, m_distance, m_maximumTolerance);
        if (!made) {
            HevKrRefPtr<HevKrTopBody> replacement;
            ReplacementBodyFromJournal(m_journal.Get(), input, replacement);
            if (replacement) {
                HevKrRefPtr<HevKrTopObjectImpl> other = GetTopObjectImpl(factory.Get(), replacement.Get());
                if (other && other->IsA(HevKrTopBodyImpl::StaticTypeDescriptor())) {
                    made = OffsetBodyImplementation(static_cast<HevKrTopBodyImpl*>(other.Get()), m_distance,
                                                    m_maximumTolerance);
                }
            }
        }
        if (!made) {
            return;
        }
        offset = factory->WrapBody(made.Get());
    } else {
        offset = factory->WrapBody(bodyImpl);
    }
    if (!offset) {
        return;
    }

    if (m_replacementFlag) {
        HevKrRefPtr<HevKrTopBody> replacement;
        ReplacementBodyFromJournal(m_journal.Get(), offset, replacement);
        if (replacement) {
            result = replacement;
        }
        return;
    }
    if (m_noConversionFlag) {
        result = offset;
        return;
    }

    HevKrRefPtr<HevKrConvertBezierTopOperator> converter;
    CreateConvertBezierTopOperator(converter, m_configuration.Get());
    converter->input = offset;
    converter->reference = input;
    converter->journal = m_journal;
    converter->splitFlag = false;
    converter->keepEndTangents = true;
    converter->fixedPointWeight = 2000.0;
    converter->maximumOrder = m_maximumOrder;
    converter->useReference = true;
    converter->automaticOrder = m_toleranceFlag;
    converter->iterate = true;
    converter->tolerance = m_maximumTolerance;
    converter->smoothingFactorU = 0.0;
    converter->smoothingFactorV = 0.0;
    HevKrRefPtr<HevKrTopObject> converted;
    converter->Run(converted);
    HevKrRefPtr<HevKrTopBody> convertedBody = converted;
    if (!convertedBody) {
        // A failed conversion is no failure: the offset as the host made it.
        result = offset;
        return;
    }
    // The edges of converted faces would be matched back to their
    // neighbours along the faces' histories; the journal of this system
    // records no history, so no face takes part and the converted body is
    // the result.
    result = convertedBody;
    if (skipMeasure == 0) {
        Measure(input, convertedBody);
    }
}

void HevKrOffsetTopOperator::Measure(const HevKrRefPtr<HevKrTopBody>& input, const HevKrRefPtr<HevKrTopBody>& result) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    input->GetFaces(faces);
    const int samples = SampleCount(static_cast<int>(faces.size()));
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(input.Get());
    if (!factory) {
        return;
    }
    const double nominal = std::fabs(m_distance);
    for (const auto& face : faces) {
        if (!face) {
            continue;
        }
        Krx3DPoint middle;
        face->GetMidPoint(middle, false);
        HevKrRefPtr<HevKrTopFace> nearest;
        result->ClosestFace(middle, nearest);
        if (!nearest) {
            continue;
        }
        HevKrRefPtr<HevKrTopBody> own = factory->CreateBodyFromFace(HevKrRefPtr<HevKrTopCell>(face), 1);
        HevKrRefPtr<HevKrTopBody> other = factory->CreateBodyFromFace(HevKrRefPtr<HevKrTopCell>(nearest), 1);
        std::vector<HevKrRefPtr<HevKrTopBody>> first, second;
        if (own) {
            first.push_back(own);
        }
        if (other) {
            second.push_back(other);
        }
        std::unique_ptr<HevKrFaceDeviationMeasure> measure = MakeFaceDeviationMeasure();
        if (!measure || !measure->SetInputs(first, second, 1, samples)) {
            continue;
        }
        double minimum = 0.0, maximum = 0.0, largest = 0.0;
        if (!measure->GetExtremeDeviations(nominal, minimum, maximum, largest)) {
            continue;
        }
        if (!m_hasMaximum || maximum > m_maximumDeviation) {
            m_maximumDeviation = maximum;
            m_hasMaximum = true;
        }
        // The true minimum is kept: a stored negative value is a value, not
        // the absence of one.
        if (!m_hasMinimum || minimum < m_minimumDeviation) {
            m_minimumDeviation = minimum;
            m_hasMinimum = true;
        }
    }
}
