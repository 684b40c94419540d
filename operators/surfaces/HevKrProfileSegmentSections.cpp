// Section sampling of the profile segment: the solved variables turned into
// section curves at samples of the interval, their ends cut at or extended
// to the guide contacts and matched to the guides' supports, their control
// polygons straightened at listed profile knots, and their control points
// collected for the surface fit.
#include "operators/surfaces/HevKrProfileSegment.h"

#include "framework/HevKrConfig.h"
#include "kernel/continuity/KrxCurveStartMatching.h"
#include "kernel/curves/KrxMonoFormExtrapolation.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxInterpol.h"
#include "kernel/queries/KrxEvalSweep.h"
#include "operators/surfaces/HevKrTopDirectionalEvaluator.h"
#include "topology/HevKrCurve.h"
#include "topology/HevKrTopBody.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Guide ends within this of a section end are neither cut nor extended.
constexpr double kSectionsEndGap = 0.001;
// The sections whose reach from their ends is measured: one in this many.
constexpr std::size_t kSectionsExtentEvery = 8;

// The extension of `curve` onto [a, b]; null when it gives nothing usable.
HevKrRefPtr<KrxNurbsMonoForm> SectionsExtended(KrxNurbsMonoForm* curve, double a, double b, bool endKnots) {
    KrxMonoFormExtrapolation extension(curve, a, b, 1, 0);
    extension.SetJunctionKnots(endKnots ? 1 : 0);
    extension.Compute();
    HevKrRefPtr<KrxNurbsMonoForm> result;
    extension.GetResult(result);
    if (result && !result->CheckControlPoints(true, nullptr)) {
        result.Reset();
    }
    return result;
}

// Cuts the curve at t, keeping the part after t (keepEnd) or before it.
bool SectionsCut(HevKrRefPtr<KrxNurbsMonoForm>& curve, double t, bool keepEnd) {
    KrxNurbsMonoForm* other = nullptr;
    const int done = curve->SplitRaw(t, keepEnd, &other);
    if (other != nullptr) {
        other->Release();
    }
    return done != 0;
}

}  // namespace

bool HevKrProfileSegment::SampleSections(double start, double end, const KrxKnotVector& spineKnots,
                                         KrxKnotVector& sectionKnots, bool noCut, KrxInterpol& interpolant,
                                         KrxEvalSweep& sweep, int samplingLevel, std::vector<double>& sampleParameters,
                                         std::vector<double>& coordinates, double& sectionExtent) {
    if (!m_profileCurve) {
        return false;
    }
    const double first = spineKnots.GetFirstKnot();
    const double last = spineKnots.GetLastKnot();
    start = std::min(std::max(start, first), last);
    end = std::min(std::max(end, first), last);
    std::vector<double> samples;
    spineKnots.GetSampleParameters(samples, samplingLevel, true, 0, 0);
    std::vector<double> list;
    list.reserve(4000);
    list.push_back(start);
    for (double x : samples) {
        if (x > start && x < end) {
            list.push_back(x);
        }
    }
    if (end > start) {
        list.push_back(end);
    }
    bool ok = false;
    std::vector<double> variables, swept;
    // A plain profile swept without kinks to straighten, ends to cut or
    // extend at guides, or ends to match to a support: every section is
    // the profile on the swept control points, and only the sections whose
    // reach is measured need to be made as curves.
    const bool asSwept = !m_profileCurve->IsRational() && m_profileCurve->GetStorageDimension() == 3 &&
                         m_kinkKnots.empty() && !m_extendToGuides && !(m_cutAtGuides && !noCut) &&
                         m_guide1Continuity == 0 && m_guide2Continuity == 0;
    for (int pass = 0; pass < 2 && !ok; ++pass) {
        const bool endKnots = pass == 0;
        ok = true;
        sampleParameters.clear();
        coordinates.clear();
        // Every station gives the profile's control points (cutting and
        // extending keep their count the same along the segment).
        sampleParameters.reserve(list.size());
        coordinates.reserve(list.size() * 3 * static_cast<std::size_t>(m_profileCurve->GetNumberOfControlPoints()));
        int controlPoints = -1;
        for (std::size_t i = 0; i < list.size() && ok; ++i) {
            const double x = list[i];
            if (!EvaluateVariables(interpolant, x, variables)) {
                ok = false;
                break;
            }
            double guide1End = 0.0, guide2End = 0.0;
            GetSectionEnds(variables.data(), guide1End, guide2End);
            if (i == 0) {
                m_sectionReversed = guide1End > guide2End;
            }
            const int n = m_profileCurve->GetNumberOfControlPoints();
            swept.assign(static_cast<std::size_t>(3 * n), 0.0);
            if (!sweep.EvaluateControlPoints(x, n, swept.data())) {
                ok = false;
                break;
            }
            const bool measured = i % kSectionsExtentEvery == 0 || i + 1 == list.size();
            if (asSwept && !measured) {
                // Nothing changes the swept section: its control points are
                // the swept ones as they stand.
                m_startConditionCount = 0;
                m_endConditionCount = 0;
                if (controlPoints < 0) {
                    sectionKnots = m_profileCurve->GetKnotVectorConst();
                    controlPoints = n;
                }
                coordinates.insert(coordinates.end(), swept.begin(), swept.end());
                sampleParameters.push_back(x);
                continue;
            }
            auto section = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(*m_profileCurve));
            const bool plain = !section->IsRational() && section->GetStorageDimension() == 3;
            for (int j = 0; j < n; ++j) {
                const double* p = &swept[static_cast<std::size_t>(3 * j)];
                if (plain) {
                    section->SetControlPointRaw(0, j, p);
                } else {
                    section->SetControlPoint(0, j, Krx3DPoint(p));
                }
            }
            StraightenKinks(*section);
            ProcessSectionEnds(section, noCut, guide1End, guide2End, endKnots);
            // How far the section reaches from its ends, at the first and
            // the last sample and at every few between: the sections change
            // smoothly along the spine, and the figure only tells whether
            // the profile reaches far compared with the spine's curvature.
            if (measured) {
                double a[3], b[3];
                section->Evaluate(section->GetStartParameter(), a);
                section->Evaluate(section->GetEndParameter(), b);
                std::vector<double> along;
                section->GetKnotVectorConst().GetSampleParameters(along, 1, true, 0, 0);
                for (double t : along) {
                    double q[3];
                    section->Evaluate(t, q);
                    const Krx3DPoint Q(q[0], q[1], q[2]);
                    sectionExtent = std::max(sectionExtent, std::max(Q.DistanceTo(Krx3DPoint(a[0], a[1], a[2])),
                                                                      Q.DistanceTo(Krx3DPoint(b[0], b[1], b[2]))));
                }
            }
            if (controlPoints < 0) {
                sectionKnots = section->GetKnotVectorConst();
                controlPoints = section->GetNumberOfControlPoints();
            } else if (section->GetNumberOfControlPoints() != controlPoints) {
                ok = false;
                break;
            }
            for (int j = 0; j < section->GetNumberOfControlPoints(); ++j) {
                Krx3DPoint p;
                section->GetControlPoint(0, j, p);
                coordinates.push_back(p.GetX());
                coordinates.push_back(p.GetY());
                coordinates.push_back(p.GetZ());
            }
            sampleParameters.push_back(x);
        }
    }
    return ok;
}

bool HevKrProfileSegment::ProcessSectionEnds(HevKrRefPtr<KrxNurbsMonoForm>& section, bool noCut, double guide1End,
                                             double guide2End, bool endKnots) {
    m_startConditionCount = 0;
    m_endConditionCount = 0;
    if (!section) {
        return false;
    }
    // From here on guide1End is the contact at the section's start side and
    // guide2End the one at its end side.
    if (m_sectionReversed) {
        std::swap(guide1End, guide2End);
    }
    const bool cutting = m_cutAtGuides && !noCut;
    if (m_extendToGuides && !noCut && !m_extensionFailed) {
        ExtendSection(guide1End, guide2End, section, endKnots);
    }
    bool stop1 = false, stop2 = false;
    if (cutting) {
        // The contact at the start side belongs to guide 1 unless the section
        // runs reversed.
        const bool startSideSlides = m_sectionReversed ? EntryEndSlides() : EntryStartSlides();
        const bool endSideSlides = m_sectionReversed ? EntryStartSlides() : EntryEndSlides();
        if (startSideSlides) {
            const double s = section->GetStartParameter();
            if (guide1End > s + kSectionsEndGap) {
                if (SectionsCut(section, guide1End, true)) {
                    (m_sectionReversed ? stop2 : stop1) = m_sectionReversed ? m_guide2Continuity == 1
                                                                            : m_guide1Continuity == 1;
                }
            } else if (guide1End < s - kSectionsEndGap && !m_extendToGuides) {
                m_extensionFailed = true;
            }
        }
        if (endSideSlides) {
            const double e = section->GetEndParameter();
            if (guide2End < e - kSectionsEndGap) {
                if (SectionsCut(section, guide2End, false)) {
                    (m_sectionReversed ? stop1 : stop2) = m_sectionReversed ? m_guide1Continuity == 1
                                                                            : m_guide2Continuity == 1;
                }
            } else if (guide2End > e + kSectionsEndGap && !m_extendToGuides) {
                m_extensionFailed = true;
            }
        }
    }
    bool matched = false;
    bool guide1Matched = false;
    const int m = m_guide1Continuity;
    if (m != 0 && (m_guide1Mode == 1 || (m_guide1Mode == 2 && m == 2) || (m_guide1Mode == 4 && cutting && !stop1))) {
        const bool atStart = m_guide1Mode == 4 ? !m_sectionReversed : !m_profileReversed;
        (atStart ? m_startConditionCount : m_endConditionCount) = m + 2;
        if (section->GetNumberOfControlPoints() >= m + 1) {
            bool done = false;
            if (m_guide1Support) {
                if (!m_guide1Evaluator) {
                    m_guide1Evaluator = HevKrRefPtr<HevKrTopDirectionalEvaluator>::Adopt(
                        new HevKrTopDirectionalEvaluator(m_config, m_guide1Support));
                    m_guide1Evaluator->tolerance = m_tolerance;
                }
                done = MatchEndToSupport(m, atStart, *section, m_guide1Evaluator);
            } else {
                done = MatchEndToSupportCurves(m, atStart, *section, m_guide1EdgeCurves);
            }
            guide1Matched = true;
            m_matchedEnds = atStart ? 1 : 2;
            matched = matched || done;
        }
    }
    const int r = m_guide2Continuity;
    if (r != 0 && (m_guide2Mode == 1 || (m_guide2Mode == 2 && r == 2) || (m_guide2Mode == 4 && cutting && !stop2))) {
        const bool atStart = m_guide2Mode == 4 ? m_sectionReversed : m_profileReversed;
        (atStart ? m_startConditionCount : m_endConditionCount) = r + 2;
        // The control points the other end's matching placed stay untouched.
        const int taken = guide1Matched ? m + 1 : 0;
        if (section->GetNumberOfControlPoints() >= r + 1 + taken) {
            bool done = false;
            if (m_guide2Support) {
                if (!m_guide2Evaluator) {
                    m_guide2Evaluator = HevKrRefPtr<HevKrTopDirectionalEvaluator>::Adopt(
                        new HevKrTopDirectionalEvaluator(m_config, m_guide2Support));
                    m_guide2Evaluator->tolerance = m_tolerance;
                }
                done = MatchEndToSupport(r, atStart, *section, m_guide2Evaluator);
            } else {
                done = MatchEndToSupportCurves(r, atStart, *section, m_guide2EdgeCurves);
            }
            m_matchedEnds = guide1Matched ? 3 : (atStart ? 1 : 2);
            matched = matched || done;
        }
    }
    if (m_startConditionCount == 1) {
        m_startConditionCount = 0;
    }
    if (m_endConditionCount == 1) {
        m_endConditionCount = 0;
    }
    return matched;
}

void HevKrProfileSegment::ExtendSection(double guide1End, double guide2End, HevKrRefPtr<KrxNurbsMonoForm>& section,
                                        bool endKnots) {
    if (!section) {
        return;
    }
    const bool endSideSlides = m_sectionReversed ? EntryStartSlides() : EntryEndSlides();
    const bool startSideSlides = m_sectionReversed ? EntryEndSlides() : EntryStartSlides();
    if (endSideSlides && section->GetEndParameter() + kSectionsEndGap < guide2End) {
        auto extended = SectionsExtended(section.Get(), section->GetStartParameter(), guide2End, endKnots);
        if (extended) {
            section = extended;
        } else {
            m_extensionFailed = true;
        }
    }
    if (startSideSlides && section->GetStartParameter() - kSectionsEndGap > guide1End) {
        auto extended = SectionsExtended(section.Get(), guide1End, section->GetEndParameter(), endKnots);
        if (extended) {
            section = extended;
        } else {
            m_extensionFailed = true;
        }
    }
}

void HevKrProfileSegment::StraightenKinks(KrxNurbsMonoForm& section) const {
    if (m_kinkKnots.empty()) {
        return;
    }
    const KrxKnotVector& knots = section.GetKnotVectorConst();
    const int order = knots.GetOrder();
    const int count = section.GetNumberOfControlPoints();
    // The control point at interior knot i: the sum of the multiplicities up
    // to it, less the order.
    int index = knots.GetMultiplicity(0) - order;
    for (int i = 1; i + 1 < knots.GetNumberOfKnots(); ++i) {
        index += knots.GetMultiplicity(i);
        if (knots.GetMultiplicity(i) != order - 1) {
            continue;
        }
        const int at = index;
        if (at < 1 || at + 1 >= count) {
            continue;
        }
        for (int entry : m_kinkKnots) {
            if (std::abs(entry) != i) {
                continue;
            }
            Krx3DPoint P, before, after;
            section.GetControlPoint(0, at, P);
            section.GetControlPoint(0, at - 1, before);
            section.GetControlPoint(0, at + 1, after);
            // Negative: the line runs on from the predecessor through P and
            // the successor moves onto it; positive the other way round.
            const Krx3DVector dir = entry < 0 ? P - before : P - after;
            const double len2 = dir.SquaredLength();
            if (!(len2 > 1e-30)) {
                break;
            }
            const Krx3DPoint& moved = entry < 0 ? after : before;
            const double s = (moved - P).Dot(dir) / len2;
            section.SetControlPoint(0, entry < 0 ? at + 1 : at - 1, P + dir * s);
            break;
        }
    }
}

bool HevKrProfileSegment::MatchEndToSupport(int continuity, bool atStart, KrxNurbsMonoForm& section,
                                            HevKrRefPtr<HevKrTopDirectionalEvaluator>& evaluator) {
    if (!evaluator) {
        return false;
    }
    const double t = atStart ? section.GetStartParameter() : section.GetEndParameter();
    double p[3], d[3];
    section.Evaluate(t, p, d);
    const Krx3DPoint point(p[0], p[1], p[2]);
    const Krx3DVector direction(d[0], d[1], d[2]);
    evaluator->SetInput(point, direction);
    if (!evaluator->Evaluate()) {
        return false;
    }
    Krx3DVector first, second;
    evaluator->GetDerivatives(first, second);
    const double f2 = first.SquaredLength();
    if (!(f2 > 1e-30)) {
        return false;
    }
    // The curve of the support along the direction: its principal normal is
    // the part of the second derivative across the first, its curvature
    // |f x s| / |f|^3.
    Krx3DVector normal = second - first * (second.Dot(first) / f2);
    const double curvature = first.Cross(second).Length() / (f2 * std::sqrt(f2));
    if (normal.SquaredLength() > 1e-30) {
        normal.Normalize();
    }
    double s[3], e[3];
    section.Evaluate(section.GetStartParameter(), s);
    section.Evaluate(section.GetEndParameter(), e);
    const bool reverse = point.DistanceTo(Krx3DPoint(e[0], e[1], e[2])) < point.DistanceTo(Krx3DPoint(s[0], s[1], s[2]));
    if (reverse) {
        section.Reverse();
    }
    MatchNurbsCurveStart(continuity, -1, &section, point, normal, first, curvature, 0.0, false, false);
    if (reverse) {
        section.Reverse();
    }
    return true;
}

bool HevKrProfileSegment::MatchEndToSupportCurves(int continuity, bool atStart, KrxNurbsMonoForm& section,
                                                  const std::vector<HevKrRefPtr<HevKrCurve>>& edgeCurves) {
    // The edge curves offer no intersection along a direction, so there is
    // nothing to match the section to: it stays as it is.
    (void)continuity;
    (void)atStart;
    (void)section;
    (void)edgeCurves;
    return false;
}
