// The face path of the profile segment: guides given by their support faces
// alone (modes 3 and 4). The profile touches one face of each support at a
// time; while the sweep advances along the spine, the contacts are followed
// as a chain of pieces (HevKrProfileContactInfo), each holding one face per
// guide and the spine stretch on which both contacts stay on their faces.
// At the end the sections of all pieces are fitted into one surface.
#include "operators/surfaces/HevKrProfileSegment.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/HevKrConfig.h"
#include "framework/HevKrException.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "kernel/fitting/KrxInterpol.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxEvalSweep.h"
#include "kernel/queries/KrxMovingFrame.h"
#include "kernel/queries/KrxNewMovingFrame.h"
#include "kernel/queries/KrxNurbsProfile.h"
#include "kernel/queries/KrxSnapProfile.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "operators/base/HevKrTopFlatPoints.h"
#include "operators/surfaces/HevKrProfileContactInfo.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

// A contact lies on its face within this model-space distance.
constexpr double kContactFaceTolerance = 0.01;
// The fit's angle tolerance (half a degree) and its further tolerance.
constexpr double kContactFitAngle = 0.008726646259971648;
constexpr double kContactFitCurvature = 0.1;

// Modes 3 and 4 follow the contact on support faces alike. Mode 4 also passes true to the snap
// profile's SetSurfaceGuideG or SetSurfaceGuideH and contributes face normals to the final fit.
bool ContactFaceMode(int mode) { return mode == 3 || mode == 4; }

// Takes the face parameters (u, v) of the contacts out of the moving-frame
// variables as the start or the end of a piece, for each guide that has a
// face there and is asked for.
void ContactFaceStoreParameters(HevKrProfileContactInfo& piece, bool atEnd, const std::vector<double>& variables,
                                int guide1Index, int guide2Index, bool take1 = true, bool take2 = true) {
    // The v value lies directly behind u in the variables. A guide without a face (index -1) is
    // skipped, so its variable index is not used and its stored values stay as they were.
    if (take1 && piece.guide1Face >= 0) {
        (atEnd ? piece.guide1EndU : piece.guide1StartU) = variables[guide1Index];
        (atEnd ? piece.guide1EndV : piece.guide1StartV) = variables[guide1Index + 1];
    }
    if (take2 && piece.guide2Face >= 0) {
        (atEnd ? piece.guide2EndU : piece.guide2StartU) = variables[guide2Index];
        (atEnd ? piece.guide2EndV : piece.guide2StartV) = variables[guide2Index + 1];
    }
}

// The chain steps of a segment, for RunProfileContactChain.
class ProfileSegmentContactSteps : public HevKrProfileContactSteps {
public:
    // The spine knots and both extension flags are held by reference, so this object must not
    // outlive the SolveOnFaces call that creates it.
    ProfileSegmentContactSteps(HevKrProfileSegment& segment, KrxNurbsProfile* family, int stepCount,
                               const KrxKnotVector& spineKnots, bool startSearch, double startAngle,
                               bool& extendToGuides, const bool& extensionFailed)
        : m_segment(segment),
          m_family(family),
          m_stepCount(stepCount),
          m_spineKnots(spineKnots),
          m_startSearch(startSearch),
          m_startAngle(startAngle),
          m_extendToGuides(extendToGuides),
          m_extensionFailed(extensionFailed) {}

    bool SolveContact(int pieceIndex, bool first, int& exitCode) override {
        return m_segment.SolveContact(m_family, pieceIndex, first, m_stepCount, m_spineKnots, m_startSearch,
                                      m_startAngle, exitCode);
    }
    bool FindNextFace(bool guide1, int pieceIndex, HevKrProfileContactInfo& newPiece) override {
        return m_segment.FindNextFace(guide1, pieceIndex, newPiece);
    }
    // Both flags are read afresh at each call through their references, so an extension failure
    // recorded during a SolveContact is seen by the next question. StopExtension writes through to
    // the segment's own m_extendToGuides.
    bool IsExtensionFailing() const override { return m_extendToGuides && m_extensionFailed; }
    void StopExtension() override { m_extendToGuides = false; }

private:
    HevKrProfileSegment& m_segment;
    KrxNurbsProfile* m_family;
    int m_stepCount;
    const KrxKnotVector& m_spineKnots;
    bool m_startSearch;
    double m_startAngle;
    bool& m_extendToGuides;
    const bool& m_extensionFailed;
};

}  // namespace

// Tells for each guide whether its contact is within its bounded face. A guide without a face
// (index -1) counts as on, so it can't end a stretch. A guide with a face counts as off if the
// face, its variable index or the variables are unavailable.
void HevKrProfileSegment::TestContactsOnFaces(const HevKrProfileContactInfo& piece, const double* variables,
                                              bool& guide1On, bool& guide2On) const {
    guide1On = true;
    guide2On = true;
    const int faces1 = static_cast<int>(m_guide1Faces.size());
    const int faces2 = static_cast<int>(m_guide2Faces.size());
    if (piece.guide1Face >= 0) {
        guide1On = false;
        if (piece.guide1Face < faces1 && m_guide1Faces[piece.guide1Face] && m_guide1VariableIndex >= 0 &&
            variables != nullptr) {
            guide1On = m_guide1Faces[piece.guide1Face]->IsPointOnFace(
                variables[m_guide1VariableIndex], variables[m_guide1VariableIndex + 1], false, true,
                kContactFaceTolerance);
        }
    }
    if (piece.guide2Face >= 0) {
        guide2On = false;
        if (piece.guide2Face < faces2 && m_guide2Faces[piece.guide2Face] && m_guide2VariableIndex >= 0 &&
            variables != nullptr) {
            guide2On = m_guide2Faces[piece.guide2Face]->IsPointOnFace(
                variables[m_guide2VariableIndex], variables[m_guide2VariableIndex + 1], false, true,
                kContactFaceTolerance);
        }
    }
}

// Finds the first contact, lets the chain runner follow it over the interval, joins the samples of
// all pieces and fits one surface through them. m_result and m_boundaryDerivatives are replaced
// only if the fit delivers a surface; the other exits return false, with m_status 12 for a chain
// that ended too early.
bool HevKrProfileSegment::SolveOnFaces(int stepCount, const KrxKnotVector& spineKnots, bool startSearch,
                                       double startAngle, const Krx3DPoint& startPoint) {
    // Both are results of an earlier solve. m_sectionsCut is set again below only if the chain ran
    // without a restart.
    m_sectionsCut = false;
    m_contactChain.clear();
    HevKrRefPtr<KrxNurbsProfile> family = MakeProfileFamily();
    bool success = false;
    if (family && m_snapProfile != nullptr) {
        m_snapProfile->SetProfile(family.Get());
        if (!FindFirstContact(stepCount, spineKnots, startSearch, startAngle, startPoint)) {
            SetSnapFailure(startSearch);
            return false;
        }

        ProfileSegmentContactSteps steps(*this, family.Get(), stepCount, spineKnots, startSearch, startAngle,
                                         m_extendToGuides, m_extensionFailed);
        // After a restart the sections are uncut, so the answer decides below whether support
        // normals are gathered and whether m_sectionsCut may be set.
        const bool restarted = RunProfileContactChain(steps, m_contactChain);
        // A chain that stops short of the interval's end (a contact left its
        // face and no face of the support goes on from there) would sweep
        // only part of the spine: the segment is refused, with the place.
        const double gap = 1e-6 * (m_intervalEnd - m_intervalStart);
        // The gap is relative to the interval. For an interval from 0 to 50 it is 0.00005, so a
        // chain ending at 49.99999 passes, while one ending at 49.9 is refused with
        // m_contactLostAt = 49.9.
        if (!m_contactChain.empty() && m_contactChain.back()->rangeEnd < m_intervalEnd - gap) {
            m_contactLostAt = m_contactChain.back()->rangeEnd;
            m_status = 12;
            return false;
        }

        // Gather the sections of all pieces in the order of the spine. A
        // piece on the neighbouring face starts where the bisection found
        // its contact on that face, a little before the previous piece's
        // end: the samples it has at or before the last one gathered are
        // left out, so the fit gets increasing parameters.
        std::vector<double> parameters, coordinates, normals;
        normals.reserve(1000);
        for (const HevKrRefPtr<HevKrProfileContactInfo>& piece : m_contactChain) {
            const std::size_t count = piece->sampleParameters.size();
            if (count == 0) continue;
            // Doubles per sample: three for each control point of the section. Ten samples with
            // 210 coordinates give a stride of 21, that is seven control points.
            const std::size_t stride = piece->sectionCoordinates.size() / count;
            std::vector<double> pieceNormals;
            if (!restarted) CollectSupportNormals(*piece, pieceNormals);
            // Three or six doubles per sample, for one or two mode-4 guides, or 0 without normals.
            // A list that can't be divided evenly among the samples also gives 0; the total then
            // falls short and the size test before SetEndTangents drops the side tangents.
            const std::size_t normalStride = pieceNormals.size() % count == 0 ? pieceNormals.size() / count : 0;
            for (std::size_t k = 0; k < count; ++k) {
                const double x = piece->sampleParameters[k];
                // The margin grows with the parameter: at x = 100 a sample must lie more than
                // about 1e-7 behind the last one. A skipped sample loses its coordinates and
                // normals too, which keeps the three lists in step.
                if (!parameters.empty() && !(x > parameters.back() + 1e-9 * (1.0 + std::fabs(x)))) continue;
                parameters.push_back(x);
                coordinates.insert(coordinates.end(), piece->sectionCoordinates.begin() + k * stride,
                                   piece->sectionCoordinates.begin() + (k + 1) * stride);
                normals.insert(normals.end(), pieceNormals.begin() + k * normalStride,
                               pieceNormals.begin() + (k + 1) * normalStride);
            }
        }
        if (!m_contactChain.empty()) {
            // The coordinates were sampled on the first piece's sections
            // (after a restart as well, where they are uncut).
            m_sectionKnots = m_contactChain.front()->sectionKnots;
            if (!restarted) m_sectionsCut = m_cutAtGuides;
        }
        const int samples = static_cast<int>(parameters.size());
        const int forms = m_sectionKnots.GetNumberOfControlPoints();
        // The fit needs at least three samples, and all pieces must have the control point count
        // of the first one. With 7 control points and 40 samples exactly 840 coordinates are
        // expected; a piece with other sections breaks the sum, and no fit is tried.
        if (samples >= 3 && forms > 0 && static_cast<int>(coordinates.size()) == 3 * forms * samples) {
            // A copy, because Restrict changes the knots and the caller's spine knots must stay
            // whole.
            KrxKnotVector cut(spineKnots);
            const double from = m_contactChain.front()->rangeStart;
            const double to = m_contactChain.back()->rangeEnd;
            // Restrict answers false when the stretch is the whole domain.
            const bool whole = from <= cut.GetFirstKnot() && to >= cut.GetLastKnot();
            if (to > from && (whole || cut.Restrict(from, to))) {
                // Normal conditions on the sides where a mode-4 guide is cut.
                int conditions = 0;
                // Bit 1 is the start side of the section, bit 2 its end side. Guide 1 belongs to
                // the start unless the section is reversed: with only guide 1 in mode 4 the value
                // is 1, or 2 when reversed. With both guides in mode 4 it is 3 either way.
                int sides = 0;
                if (m_sectionsCut && !m_extensionFailed) {
                    if (m_guide1Mode == 4) {
                        ++conditions;
                        sides |= m_sectionReversed ? 2 : 1;
                    }
                    if (m_guide2Mode == 4) {
                        ++conditions;
                        sides |= m_sectionReversed ? 1 : 2;
                    }
                }
                HevKrRefPtr<KrxDiParFitting120> fitting;
                CreateDiParFitting(fitting, cut, m_sectionKnots, 3, forms, samples, parameters, coordinates,
                                   &m_config);
                if (fitting) {
                    fitting->SetSmoothing(3.0, 0, 4);
                    if (m_tangentCorrection) {
                        // Six numbers are two 3D vectors, the derivatives at the two corners of
                        // the previous result's end row, as stored at the end of this method. If
                        // there was no such result the list has another size and the start is left
                        // free.
                        if (m_boundaryDerivatives.size() == 6) {
                            fitting->SetEndCondition1(m_boundaryDerivatives.data(), nullptr);
                            fitting->SetEndCondition3(m_boundaryDerivatives.data() + 3, nullptr);
                        }
                        // The normals must be complete: three numbers per condition and sample, so
                        // 240 for two conditions and 40 samples. Otherwise sides is cleared as
                        // well, so that FitSurface isn't asked for side conditions whose tangents
                        // were not set.
                        if (conditions > 0 && static_cast<int>(normals.size()) == 3 * conditions * samples) {
                            fitting->SetEndTangents(conditions, samples, normals.data());
                        } else {
                            sides = 0;
                        }
                    } else {
                        sides = 0;
                    }
                    fitting->FitSurface(m_tolerance, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, sides, 0,
                                        kContactFitAngle, kContactFitCurvature, 0.0, 1);
                    HevKrRefPtr<KrxNurbsDiPar> result;
                    // Starts at -1 so that a fit which leaves it untouched can't raise the
                    // recorded maximum.
                    double deviation = -1.0;
                    fitting->GetResultSurface(result, &deviation);
                    if (result) {
                        m_result = result;
                        m_maxDeviation = std::max(m_maxDeviation, deviation);
                        if (m_tangentCorrection) {
                            // The first derivatives at the end row, for the
                            // next interval's start.
                            double su = 0.0, eu = 0.0, sv = 0.0, ev = 0.0;
                            m_result->GetDomain(su, eu, sv, ev);
                            std::vector<double> S, Su, Sv;
                            m_boundaryDerivatives.clear();
                            // Both corners lie at the end of the first parameter, which runs along
                            // the spine, one at each end of the section. Su there is the
                            // derivative along the spine.
                            const double corners[2][2] = {{eu, sv}, {eu, ev}};
                            // The order of the corners matters: the next fit takes the first three
                            // numbers for its condition 1 and the last three for its condition 3.
                            for (const auto& uv : corners) {
                                m_result->EvaluateFirst(uv, S, Su, Sv);
                                m_boundaryDerivatives.insert(m_boundaryDerivatives.end(), Su.begin(),
                                                             Su.begin() + std::min<std::size_t>(3, Su.size()));
                            }
                        }
                        success = true;
                    }
                }
            }
        }
    }
    // A status of 2 or more already names a reason for the failure and is kept.
    if (!success && m_status < 2 && EntrySnapPossible()) m_status = 10;
    return success;
}

// Tries each pair of support faces, solves the moving frame coarsely for it and keeps the pair
// whose contacts come onto their faces earliest on the spine. On success the chain holds exactly
// one piece, with its range, start parameters and state, which SolveContact then solves finely.
bool HevKrProfileSegment::FindFirstContact(int stepCount, const KrxKnotVector& spineKnots, bool startSearch,
                                           double startAngle, const Krx3DPoint& startPoint) {
    if (m_snapProfile == nullptr) return false;
    const bool faces1 = ContactFaceMode(m_guide1Mode);
    const bool faces2 = ContactFaceMode(m_guide2Mode);
    // A guide that is not given by faces counts as one candidate with face index -1, so the double
    // loop still runs for the other guide. A face guide with an empty surface list gives no
    // candidates, and the search fails.
    const int count1 = faces1 ? static_cast<int>(m_guide1Surfaces.size()) : 1;
    const int count2 = faces2 ? static_cast<int>(m_guide2Surfaces.size()) : 1;
    std::vector<double> samples;
    spineKnots.GetSampleParameters(samples, 2, true, 0, 0);

    bool found = false;
    HevKrProfileContactInfo best;
    for (int i = 0; i < count1; ++i) {
        for (int j = 0; j < count2; ++j) {
            const int face1 = faces1 ? i : -1;
            const int face2 = faces2 ? j : -1;
            // The surfaces here and the faces used by TestContactsOnFaces are addressed by the
            // same index, so the two lists of a guide must keep the same order, with gaps left as
            // null entries.
            if (faces1 && !m_guide1Surfaces[i]) continue;
            if (faces2 && !m_guide2Surfaces[j]) continue;
            if (faces1) m_snapProfile->SetSurfaceGuideG(m_guide1Surfaces[i].Get(), m_guide1Mode == 4);
            if (faces2) m_snapProfile->SetSurfaceGuideH(m_guide2Surfaces[j].Get(), m_guide2Mode == 4);
            ComputeStartWidth(face1, face2);
            if (!m_snapProfile->SetFreedom(EntryTranslations(), EntryRotation(), false)) continue;

            KrxInterpol interpolant;
            // A tenth of the steps is enough to choose a pair, but not fewer than 30: a stepCount
            // of 1000 gives 100, one of 200 gives 30.
            KrxNewMovingFrame frame(m_snapProfile, &interpolant, m_movingFrame.Get(), std::max(30, stepCount / 10));
            const std::size_t unknowns = static_cast<std::size_t>(frame.GetEQSize());
            // One try: the start values as prepared, then the generation.
            auto tryStart = [&](int scaleType, bool fresh, bool project) {
                try {
                    // Without a fresh start the values left in m_variables are used again, unless
                    // there are too few of them for this frame.
                    if (fresh || m_variables.size() < unknowns) {
                        SetStartValues(&frame, startAngle, m_guide1StartParameter, m_guide2StartParameter,
                                       scaleType);
                    }
                    SetFaceStartValues(m_guide1StartParameter, m_guide2StartParameter, startPoint, project, face1,
                                       face2);
                    // SetUnknowns gets a bare pointer without a length, so a short vector must be
                    // refused here.
                    if (m_variables.size() < unknowns) return false;
                    frame.SetUnknowns(m_variables.data());
                    frame.SetRange(m_intervalStart, m_intervalStart, m_intervalEnd);
                    return frame.Generate();
                } catch (const HevKrException&) {
                    // An exception counts as a failed try, so one unsuitable pair of faces doesn't
                    // end the search over the others.
                    return false;
                }
            };
            bool solved = false;
            if (startSearch) {
                // A start search goes through the scale types 0 to 3 and stops at the first that
                // solves. Without a search the first try builds on the existing variables.
                for (int type = 0; type < 4 && !solved; ++type) solved = tryStart(type, true, true);
            } else {
                solved = tryStart(0, false, true);
            }
            // The last attempt passes false for the projection, in case the projected start values
            // were what kept the frame from solving.
            if (!solved) solved = tryStart(0, startSearch, false);
            if (!solved) continue;

            // The first stretch of samples on which both contacts lie on
            // their faces.
            HevKrProfileContactInfo candidate;
            candidate.guide1Face = face1;
            candidate.guide2Face = face2;
            bool inside = false;
            std::vector<double> variables;
            for (double x : samples) {
                if (x < m_intervalStart || x > m_intervalEnd) continue;
                // A station that can't be evaluated is passed over; it neither begins nor ends the
                // stretch.
                if (!EvaluateVariables(interpolant, x, variables)) continue;
                bool on1 = false, on2 = false;
                TestContactsOnFaces(candidate, variables.data(), on1, on2);
                if (on1 && on2) {
                    if (!inside) {
                        inside = true;
                        candidate.rangeStart = x;
                        // The parameters and the state are taken at the first station with both
                        // contacts on their faces, since SolveContact begins its frame at
                        // rangeStart with these values.
                        ContactFaceStoreParameters(candidate, false, variables, m_guide1VariableIndex,
                                                   m_guide2VariableIndex);
                        candidate.state = variables;
                    }
                    candidate.rangeEnd = x;
                } else if (inside) {
                    // Only the first stretch counts. If the contacts return to the faces later,
                    // that part is left to the chain.
                    break;
                }
            }
            // A stretch of a single sample has equal ends and is refused. Of two pairs starting at
            // 2.5 and at 0 the second wins; with equal starts the pair tried first stays.
            if (inside && candidate.rangeEnd > candidate.rangeStart &&
                (!found || candidate.rangeStart < best.rangeStart)) {
                best = candidate;
                found = true;
            }
        }
    }
    if (!found) return false;
    m_contactChain.clear();
    m_contactChain.push_back(HevKrMakeRef<HevKrProfileContactInfo>(best));
    return true;
}

// Solves the moving frame for one piece, finds the stretch on which both contacts stay on their
// faces and samples the sections there. exitCode tells the chain which contact was lost: 0 for
// guide 1, 1 for guide 2, 2 for both. It stays 3 if neither was lost up to the end of the
// interval, and also on failure, so it must be read together with the return value.
bool HevKrProfileSegment::SolveContact(KrxNurbsProfile* profileFamily, int pieceIndex, bool first, int stepCount,
                                       const KrxKnotVector& spineKnots, bool startSearch, double startAngle,
                                       int& exitCode) {
    (void)startAngle;
    exitCode = 3;
    if (pieceIndex < 0 || pieceIndex >= static_cast<int>(m_contactChain.size()) || !m_contactChain[pieceIndex] ||
        m_snapProfile == nullptr || profileFamily == nullptr) {
        return false;
    }
    HevKrProfileContactInfo& piece = *m_contactChain[pieceIndex];
    // m_variables is shared by all pieces and still holds the values of the last solve. A piece
    // with a matching state replaces them; one without goes on from what is there.
    if (!piece.state.empty() && piece.state.size() == m_variables.size()) m_variables = piece.state;

    const int faces1 = static_cast<int>(m_guide1Surfaces.size());
    const int faces2 = static_cast<int>(m_guide2Surfaces.size());
    if (piece.guide1Face >= 0 && piece.guide1Face < faces1) {
        m_snapProfile->SetSurfaceGuideG(m_guide1Surfaces[piece.guide1Face].Get(), m_guide1Mode == 4);
    }
    if (piece.guide2Face >= 0 && piece.guide2Face < faces2) {
        m_snapProfile->SetSurfaceGuideH(m_guide2Surfaces[piece.guide2Face].Get(), m_guide2Mode == 4);
    }
    bool solved = m_snapProfile->SetFreedom(EntryTranslations(), EntryRotation(), false);

    KrxInterpol interpolant;
    // The step count is capped at 2000, whatever the caller asks for.
    KrxNewMovingFrame frame(m_snapProfile, &interpolant, m_movingFrame.Get(), std::min(stepCount, 2000));
    if (solved) {
        try {
            // These general start values come first, without projection and without face indices.
            // The piece's own contact parameters are written over them next; in the other order
            // they could be lost.
            SetFaceStartValues(m_guide1StartParameter, m_guide2StartParameter, m_startPoint, false, -1, -1);
            if (piece.guide1Face >= 0 && m_guide1VariableIndex >= 0 &&
                m_guide1VariableIndex + 1 < static_cast<int>(m_variables.size())) {
                m_variables[m_guide1VariableIndex] = piece.guide1StartU;
                m_variables[m_guide1VariableIndex + 1] = piece.guide1StartV;
            }
            if (piece.guide2Face >= 0 && m_guide2VariableIndex >= 0 &&
                m_guide2VariableIndex + 1 < static_cast<int>(m_variables.size())) {
                m_variables[m_guide2VariableIndex] = piece.guide2StartU;
                m_variables[m_guide2VariableIndex + 1] = piece.guide2StartV;
            }
            solved = m_variables.size() >= static_cast<std::size_t>(frame.GetEQSize());
            if (solved) {
                frame.SetUnknowns(m_variables.data());
                // A piece found at a stretch starts there; its state holds
                // the variables of that station.
                const double start = piece.HasRange() ? std::min(std::max(piece.rangeStart, m_intervalStart),
                                                                 m_intervalEnd)
                                                      : m_intervalStart;
                frame.SetRange(start, m_intervalStart, m_intervalEnd);
                solved = frame.Generate();
            }
        } catch (const HevKrException&) {
            // KrxNewMovingFrameException included.
            solved = false;
        }
    }
    if (!solved) {
        // The faces on which the solve failed are displayed, and m_warning is set with them.
        ShowContactFaces(piece.guide1Face, piece.guide2Face);
        return false;
    }

    // Walk the spine: the stretch on which both contacts stay on their faces.
    std::vector<double> samples;
    spineKnots.GetSampleParameters(samples, 4, true, 0, 0);
    // An inverted range stands for "nothing found yet". If no sample has both contacts on their
    // faces, the method returns false and the piece keeps it.
    piece.rangeStart = 1e30;
    piece.rangeEnd = -1e30;
    bool inside = false;
    bool haveBad = false;
    double previous = 0.0;
    bool havePrevious = false;
    std::vector<double> variables;
    for (double x : samples) {
        if (x < m_intervalStart || x > m_intervalEnd) continue;
        if (!EvaluateVariables(interpolant, x, variables)) continue;
        bool on1 = false, on2 = false;
        TestContactsOnFaces(piece, variables.data(), on1, on2);
        // Each contact is stored only while it is on its face. When one leaves, its end parameters
        // therefore stay at its last good station, which is where FindNextFace looks for the
        // neighbouring face.
        ContactFaceStoreParameters(piece, true, variables, m_guide1VariableIndex, m_guide2VariableIndex, on1, on2);
        const bool good = on1 && on2;
        if (good && !inside) {
            inside = true;
            piece.rangeStart = x;
            // The direction is decided once, at the first good station of a start search: ends at
            // 0.8 for guide 1 and 0.2 for guide 2 mean a reversed section. Later solves without
            // the search keep it, so the sides of the fit don't change between them.
            if (startSearch) {
                double end1 = 0.0, end2 = 0.0;
                GetSectionEnds(variables.data(), end1, end2);
                m_sectionReversed = end1 > end2;
            }
            // The border lies between the last bad sample and this good one. With samples at 4 and
            // 5 the middle 4.5 is tested: if it is good, the search goes on between 4.5 and 4,
            // otherwise between 5 and 4.5. If the very first station is good there is nothing to
            // refine.
            if (havePrevious) {
                const double middle = 0.5 * (previous + x);
                std::vector<double> at;
                bool m1 = false, m2 = false;
                if (EvaluateVariables(interpolant, middle, at)) TestContactsOnFaces(piece, at.data(), m1, m2);
                double bad = previous;
                if (m1 && m2) {
                    piece.rangeStart = middle;
                } else {
                    bad = middle;
                }
                RefineRangeStart(interpolant, piece, piece.rangeStart, bad);
            }
        }
        if (good) {
            piece.rangeEnd = std::max(piece.rangeEnd, x);
        } else if (inside) {
            // The same halving at the other end, between the last good sample and the first bad
            // one. A good middle also updates the end parameters, so that they belong to the new
            // rangeEnd.
            const double middle = 0.5 * (piece.rangeEnd + x);
            std::vector<double> at;
            bool m1 = false, m2 = false;
            if (EvaluateVariables(interpolant, middle, at)) TestContactsOnFaces(piece, at.data(), m1, m2);
            double bad = x;
            if (m1 && m2) {
                piece.rangeEnd = middle;
                ContactFaceStoreParameters(piece, true, at, m_guide1VariableIndex, m_guide2VariableIndex);
            } else {
                bad = middle;
            }
            RefineRangeEnd(interpolant, piece, piece.rangeEnd, bad);
            // The code follows the state at the sample x, not at the refined border. At least one
            // contact is off here, so on1 being true means that guide 2 was lost.
            exitCode = on1 ? 1 : (!on2 ? 2 : 0);
            haveBad = true;
            // The piece ends at the first loss, even if the contacts would come back on later
            // samples.
            break;
        }
        previous = x;
        havePrevious = true;
    }
    (void)haveBad;
    if (!inside) return false;

    // Sample the sections over the stretch.
    KrxEvalSweep sweep(profileFamily, &interpolant);
    // A copy, because the knots may differ from the family's after sampling; they are stored with
    // the piece to match its coordinates.
    KrxKnotVector sectionKnots(profileFamily->GetKnotVector());
    piece.sampleParameters.clear();
    piece.sectionCoordinates.clear();
    const bool sampled = SampleSections(piece.rangeStart, piece.rangeEnd, spineKnots, sectionKnots, !first,
                                        interpolant, sweep, 4, piece.sampleParameters, piece.sectionCoordinates,
                                        m_sectionExtent);
    // Only the first piece is sampled again after a failure. A later piece keeps what the call
    // delivered, since its flag was already the one that the repeat uses.
    if (sampled || !first) {
        piece.sectionKnots = sectionKnots;
    } else {
        // The mark tells the chain that this piece has uncut sections. The samples are cleared and
        // taken again from a new copy of the family's knots, as the failed call may have left
        // partial results.
        piece.refitted = true;
        KrxKnotVector uncut(profileFamily->GetKnotVector());
        piece.sampleParameters.clear();
        piece.sectionCoordinates.clear();
        SampleSections(piece.rangeStart, piece.rangeEnd, spineKnots, uncut, true, interpolant, sweep, 4,
                       piece.sampleParameters, piece.sectionCoordinates, m_sectionExtent);
        piece.sectionKnots = uncut;
    }
    // Must follow the sampling, because it works through the final sampleParameters of the piece.
    StoreContactSamples(interpolant, piece);
    // Taken at the end of the interval, not of the piece, so that the next solve can go on from
    // there. If the evaluation fails, m_variables and the piece's state keep their former values.
    if (EvaluateVariables(interpolant, m_intervalEnd, variables)) {
        m_variables = variables;
        piece.state = variables;
    }
    return true;
}

// Finds the face on which a lost contact continues. The last good (u, v) is turned into a point,
// the support body is asked for the face there, and the point is projected onto it for the start
// parameters. Only the fields of the asked guide are written in newPiece; the other guide's must
// come from the caller.
bool HevKrProfileSegment::FindNextFace(bool guide1, int pieceIndex, HevKrProfileContactInfo& newPiece) {
    if (pieceIndex < 0 || pieceIndex >= static_cast<int>(m_contactChain.size()) || !m_contactChain[pieceIndex]) {
        return false;
    }
    const HevKrProfileContactInfo& piece = *m_contactChain[pieceIndex];
    const std::vector<HevKrRefPtr<HevKrTopFace>>& faces = guide1 ? m_guide1Faces : m_guide2Faces;
    const HevKrRefPtr<HevKrTopBody>& support = guide1 ? m_guide1Support : m_guide2Support;
    const int index = guide1 ? piece.guide1Face : piece.guide2Face;
    if (index < 0 || index >= static_cast<int>(faces.size()) || !faces[index] || !support) return false;
    Krx3DPoint point;
    faces[index]->EvaluatePointTo(guide1 ? piece.guide1EndU : piece.guide2EndU,
                                  guide1 ? piece.guide1EndV : piece.guide2EndV, point);
    const int answer = support->FindFaceAtPoint(faces[index].Get(), point, 1e30);
    for (std::size_t k = 0; k < faces.size(); ++k) {
        // The body answers with a key, not with a place in the guide's list, so the list is
        // searched for it. A neighbour that isn't among the guide's faces gives false, and the
        // chain can't go on through it.
        if (!faces[k] || HevKrTopFlatPoints::FaceKey(faces[k].Get()) != answer) continue;
        // The new face has its own parametrization, so the old (u, v) mean nothing on it and the
        // parameters are found again from the point in space.
        HevKrTopDistMinOperator distance(point, faces[k], nullptr);
        distance.SetMaxDistance(0.1);
        distance.Execute();
        if (guide1) {
            newPiece.guide1Face = static_cast<int>(k);
            newPiece.guide1StartU = distance.GetU();
            newPiece.guide1StartV = distance.GetV();
        } else {
            newPiece.guide2Face = static_cast<int>(k);
            newPiece.guide2StartU = distance.GetU();
            newPiece.guide2StartV = distance.GetV();
        }
        return true;
    }
    return false;
}

// Halves the gap between a station with both contacts on their faces and one without, and returns
// the good side, so a range never reaches past what was tested. With good = 4, bad = 5, the border
// at 4.3 and a depth of 3, it tests 4.5 (off), 4.25 (on) and 4.375 (off) and returns 4.25. bad may
// also lie below good, as at the start of a range.
double HevKrProfileSegment::BisectContactRange(KrxInterpol& interpolant, HevKrProfileContactInfo& piece,
                                               double good, double bad, bool storeParameters) {
    std::vector<double> variables;
    for (int depth = 0; depth < m_bisectionDepth; ++depth) {
        const double x = 0.5 * (good + bad);
        bool on1 = false, on2 = false;
        // A station that can't be evaluated leaves both flags false and so counts as off.
        if (EvaluateVariables(interpolant, x, variables)) TestContactsOnFaces(piece, variables.data(), on1, on2);
        if (on1 && on2) {
            good = x;
            // Each good station overwrites the one before, so the parameters kept at the end
            // belong to the returned value.
            if (storeParameters)
                ContactFaceStoreParameters(piece, true, variables, m_guide1VariableIndex, m_guide2VariableIndex);
        } else {
            bad = x;
        }
    }
    return good;
}

// The start parameters of the piece are not moved along with its start.
void HevKrProfileSegment::RefineRangeStart(KrxInterpol& interpolant, HevKrProfileContactInfo& piece, double good,
                                           double bad) {
    piece.rangeStart = BisectContactRange(interpolant, piece, good, bad, false);
}

// Here the end parameters follow the refined border, because FindNextFace takes its point from
// them.
void HevKrProfileSegment::RefineRangeEnd(KrxInterpol& interpolant, HevKrProfileContactInfo& piece, double good,
                                         double bad) {
    piece.rangeEnd = BisectContactRange(interpolant, piece, good, bad, true);
}

// Appends the section ends of both guides, one number each per sample, and the contact's (u, v) as
// a pair. Sample s thus has its parameters at 2s and 2s + 1, the layout that CollectSupportNormals
// reads.
void HevKrProfileSegment::StoreContactSamples(KrxInterpol& interpolant, HevKrProfileContactInfo& piece) {
    std::vector<double> variables;
    for (double x : piece.sampleParameters) {
        if (!EvaluateVariables(interpolant, x, variables)) continue;
        double end1 = 0.0, end2 = 0.0;
        GetSectionEnds(variables.data(), end1, end2);
        piece.guide1SectionEnds.push_back(end1);
        piece.guide2SectionEnds.push_back(end2);
        if (piece.guide1Face >= 0 && m_guide1VariableIndex >= 0) {
            piece.guide1Samples.push_back(variables[m_guide1VariableIndex]);
            piece.guide1Samples.push_back(variables[m_guide1VariableIndex + 1]);
        }
        if (piece.guide2Face >= 0 && m_guide2VariableIndex >= 0) {
            piece.guide2Samples.push_back(variables[m_guide2VariableIndex]);
            piece.guide2Samples.push_back(variables[m_guide2VariableIndex + 1]);
        }
    }
}

// Delivers the face normals at the contacts of mode-4 guides, sample after sample: three numbers
// with one such guide, six with two, and an empty list with none. Within a sample they follow the
// direction of the section, as the fit expects its sides.
void HevKrProfileSegment::CollectSupportNormals(const HevKrProfileContactInfo& piece,
                                                std::vector<double>& normals) const {
    normals.clear();
    const bool normal1 = m_guide1Mode == 4 && piece.guide1Face >= 0 &&
                         piece.guide1Face < static_cast<int>(m_guide1Faces.size()) && m_guide1Faces[piece.guide1Face];
    const bool normal2 = m_guide2Mode == 4 && piece.guide2Face >= 0 &&
                         piece.guide2Face < static_cast<int>(m_guide2Faces.size()) && m_guide2Faces[piece.guide2Face];
    const std::size_t count = piece.sampleParameters.size();
    // The normal is the cross product of the two first derivatives, so its sense follows the u and
    // v directions of the face and isn't turned to any side.
    auto unitNormal = [](HevKrTopFace& face, double u, double v, std::vector<double>& out) {
        Krx3DPoint p;
        Krx3DVector du, dv;
        face.EvaluateFirstTo(u, v, p, du, dv);
        const Krx3DDirection n(du.Cross(dv));
        out.insert(out.end(), {n[0], n[1], n[2]});
    };
    for (std::size_t s = 0; s < count; ++s) {
        // Remembers where this sample's normals begin, for the swap below.
        const std::size_t at = normals.size();
        bool both = true;
        if (normal1) {
            if (2 * s + 1 < piece.guide1Samples.size()) {
                unitNormal(*m_guide1Faces[piece.guide1Face], piece.guide1Samples[2 * s],
                           piece.guide1Samples[2 * s + 1], normals);
            } else {
                both = false;
            }
        }
        if (normal2) {
            if (2 * s + 1 < piece.guide2Samples.size()) {
                unitNormal(*m_guide2Faces[piece.guide2Face], piece.guide2Samples[2 * s],
                           piece.guide2Samples[2 * s + 1], normals);
            } else {
                both = false;
            }
        }
        // The swap needs all six numbers of the sample. With one normal absent it would run past
        // the end of the list, hence the test of both.
        if (m_sectionReversed && normal1 && normal2 && both) {
            // The guide-2 end comes first along a reversed section.
            std::swap_ranges(normals.begin() + at, normals.begin() + at + 3, normals.begin() + at + 3);
        }
    }
}

// Shows the user where the solve failed, as temporary graphics. The faces are drawn for guides
// given by faces; for a guide without one (index -1) its curve piece is drawn, or else its piece
// on a surface. Whatever isn't available is passed over, but m_warning is set in any case.
void HevKrProfileSegment::ShowContactFaces(int guide1FaceIndex, int guide2FaceIndex) {
    m_warning = 5;
    const int indices[2] = {guide1FaceIndex, guide2FaceIndex};
    for (int g = 0; g < 2; ++g) {
        const std::vector<HevKrRefPtr<HevKrTopFace>>& faces = g == 0 ? m_guide1Faces : m_guide2Faces;
        const int index = indices[g];
        if (index < 0) {
            KrxNurbsMonoForm* piece = g == 0 ? m_guide1Piece.Get() : m_guide2Piece.Get();
            KrxNurbsPCurve* surfacePiece = g == 0 ? m_guide1SurfacePiece.Get() : m_guide2SurfacePiece.Get();
            if (piece != nullptr) {
                piece->DisplayTmp(0, -1, -1, 2, true, false, -1, false);
            } else if (surfacePiece != nullptr) {
                surfacePiece->DisplayTmp(0, -1, -1, 2, true, false, -1, false);
            }
            continue;
        }
        if (index >= static_cast<int>(faces.size()) || !faces[index]) continue;
        HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(faces[index].Get());
        if (!factory) continue;
        // The display works on a body, so one is made from the single face just for this purpose.
        HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromFace(HevKrRefPtr<HevKrTopCell>(faces[index]), 1);
        if (body) body->DisplayTmp(1, true, 5);
    }
}
