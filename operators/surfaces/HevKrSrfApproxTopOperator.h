// The re-approximation of a trimmed single-span face by an untrimmed
// surface: iso-curves of the face at the given sample parameters are to be
// fitted by a surface over the given knot vectors and handed back as a body.
// The iso-curves come from the trimmed iso-curve builder, which delivers
// none in this system, so every run ends with code 3 (or, for knot vectors
// that are not single-span, code 4) and no result.
//
// Codes go through a process-wide status registry: 1 no error, 3 the
// iso-curves of the face could not be extracted, 4 a knot vector does not
// have exactly one span. Every run clears it first; destroying an
// approximation operator destroys it, so a caller reads the codes before it
// releases the operator.
//
// Next to it: the alignment of a surface's parameter directions to those of
// a reference surface.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DVector.h"

class HevKrConfig;
class HevKrTopBody;
class HevKrTopFace;
class KrxKnotVector;
class KrxNurbsDiPar;

class HevKrApproxStatus {
public:
    static constexpr int kNoError = 1;
    static constexpr int kExtractionFailed = 3;
    static constexpr int kNotSingleSpan = 4;

    // The process-wide instance, created empty on first use.
    static HevKrApproxStatus& Instance();
    // Deletes the instance; the next use creates an empty one.
    static void Destroy();

    // The no-error value is not recorded; any other code is appended to the
    // error list, the no-error value to the warning list.
    void Post(int code);
    void Clear();
    // The first entry above 1 (read as unsigned), else 1.
    int GetError() const;
    int GetWarning() const;

    const std::vector<int>& GetErrors() const { return m_errors; }
    const std::vector<int>& GetWarnings() const { return m_warnings; }

private:
    HevKrApproxStatus() = default;
    static int Read(const std::vector<int>& list);

    std::vector<int> m_errors;
    std::vector<int> m_warnings;
};

class HevKrSrfApproxTopOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrSrfApproxTopOperator, HevKrBaseUnknown)

public:
    HevKrSrfApproxTopOperator() = default;
    HevKrSrfApproxTopOperator(const HevKrSrfApproxTopOperator&) = delete;
    HevKrSrfApproxTopOperator& operator=(const HevKrSrfApproxTopOperator&) = delete;
    // Destroys the status registry.
    ~HevKrSrfApproxTopOperator() override;

    // Every input is borrowed: the caller keeps them alive until Run has
    // returned. The direction preference selects which knot vector runs
    // along the extracted iso-curves.
    void SetInputs(HevKrTopFace* face, HevKrConfig* config, const std::vector<double>* uParameters,
                   const std::vector<double>* vParameters, const KrxKnotVector* uKnots, const KrxKnotVector* vKnots,
                   bool directionPreference);

    // Empties the holder, runs the approximation and, on success, puts the
    // result body in it; returns the holder.
    HevKrRefPtr<HevKrTopBody>& Run(HevKrRefPtr<HevKrTopBody>& result);

    bool GetSuccess() const { return m_success; }
    // Read from the status registry.
    int GetErrorCode() const;
    int GetWarningCode() const;

private:
    bool m_success = false;
    HevKrTopFace* m_face = nullptr;
    HevKrConfig* m_config = nullptr;
    const std::vector<double>* m_uParameters = nullptr;
    const std::vector<double>* m_vParameters = nullptr;
    const KrxKnotVector* m_uKnots = nullptr;
    const KrxKnotVector* m_vKnots = nullptr;
    bool m_directionPreference = false;
};

// A new operator in the holder, releasing what it held before.
void CreateSrfApproxTopOperator(HevKrRefPtr<HevKrSrfApproxTopOperator>& holder);

// The worker of Run. An untrimmed face (forced test, tolerance 0.001) gives
// false without a code; otherwise the iso-curves are asked of the trimmed
// iso-curve builder and, when it delivers none, code 3 is posted and the
// answer is false. The body is left untouched on failure.
bool ApproximateTrimmedFace(HevKrRefPtr<HevKrTopBody>& body, HevKrTopFace* face, HevKrConfig* config,
                            const std::vector<double>* uParameters, const std::vector<double>* vParameters,
                            const KrxKnotVector* uKnots, const KrxKnotVector* vKnots, bool directionPreference);

// The U direction S(uEnd, vStart) - S(uStart, vStart) and the V direction
// S(uStart, vEnd) - S(uStart, vStart) of the surface.
void GetCornerDirections(const KrxNurbsDiPar& surface, Krx3DVector& uDirection, Krx3DVector& vDirection);

// Swaps U and V of the surface when the reference's U line lies strictly
// nearer to the surface's V line than to its U line and the reference's V
// line strictly nearer to the surface's U line than to its V line (angles
// measured by how far from 90 degrees they are), then reverses U and V
// where they run against the reference's (angles above 90 degrees). False, with the surface unchanged,
// when either surface is missing or a corner direction of either is zero or
// not a number.
bool AlignParameterDirections(KrxNurbsDiPar* surface, const KrxNurbsDiPar* reference);
