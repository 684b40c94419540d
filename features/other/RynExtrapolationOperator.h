// The surface extrapolation feature: the surfaces of the selected faces are
// extended (or cut back) on each of their four sides by a factor that
// relates the side's new position to the opposite side (1 keeps the side,
// 1.5 adds half the parameter length, below 1 shortens).
//
// The extended surfaces, the control-point surfaces, live in the operator's
// own list ("ControlPtNurbsSurfaces") so that the control-net tool can show
// and edit them; the build measures the factors back from edited surfaces,
// recomputes them from the input and joins one single-face body per surface
// into the result, which must keep the input's topology.
//
// Factors are read globally ("FactorMinU" ... "FactorMaxV") or per surface
// ("MultiFactorMinU" ... "MultiFactorMaxV", element i for surface i). A
// factor that is not a finite number in (0, 10] is refused by the build
// (answer 3, message "ExtrapolationFactorInvalid"): zero or negative factors
// would turn a side inside out, larger ones could no longer be measured back
// from the surfaces by the tenfold enlargement.
//
// The control-point surfaces have no room for weights, so a rational face is
// refused too (answer 3, message "ExtrapolationRationalFace") instead of
// being extended as a differently shaped polynomial surface.
#pragma once

#include "features/other/RynExtrapolationOperatorServices.h"
#include "features/surface/RynDatumModelingOperator.h"
#include "topology/HevKrTopBody.h"

#include <cstdint>
#include <vector>

class HevKrFeatureInput;
class HevKrParArray;
class HevKrParFactory;
class KrxNurbsDiPar;

class RynExtrapolationOperator : public RynDatumModelingOperator, public RynExtrapolationOperatorServices {
    HEVKR_DECLARE_CLASS(RynExtrapolationOperator, RynDatumModelingOperator)

public:
    using SurfaceList = std::vector<HevKrRefPtr<KrxNurbsDiPar>>;

    // Registers the template of "HevKrXExtrapolation" once.
    RynExtrapolationOperator();
    ~RynExtrapolationOperator() override;
    RynExtrapolationOperator(const RynExtrapolationOperator&) = delete;
    RynExtrapolationOperator& operator=(const RynExtrapolationOperator&) = delete;

    // ---- build operator
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // Mode 3 updates without measuring the factors again; mode 1 turns the
    // stored control-point surfaces into the result as they stand and
    // accepts a changed edge count. 0 with a result, 3 without one (also
    // for a missing input, a piece without faces, an empty join, refused
    // factors and rational faces).
    int Execute(int mode) override;
    bool HasRequiredInputs() override { return true; }
    // The per-surface factors follow the surfaces by their place in
    // "InputSurface": without one of them the others would take its
    // factors, so no surface may go.
    bool KeepsRequiredInputs(const HevKrParList& before) override;
    HevKrWString GetFeatureType() const override;
    bool PrepareTrim() override;
    void ApplyTrim(int option) override;

    // The template's parameters (also for the dialog side's own lists).
    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);

    // ---- services of the command and the dialog controller

    // Replaces "ControlPtNurbsSurfaces" by the piece's trimmed face surfaces,
    // each extended by its factors when applyFactors is set (per-surface
    // factors with useMultiFactors, else the global ones). A null piece
    // leaves the array as it is. Publishes a synchronised modification and,
    // with publishModify, the ordinary one.
    void ComputeControlPointSurfaces(const HevKrRefPtr<HevKrTopBody>& piece, bool applyFactors, bool useMultiFactors,
                                     bool publishModify) override;
    // Every per-surface factor of the input's surfaces becomes 1; the caches
    // are emptied.
    void ResetMultiFactors() override;
    // The caches written back into the per-surface factors; false (nothing
    // changed) when their lengths differ.
    bool StoreMultiFactors() override;
    // The caches become copies of the per-surface factors.
    void LoadMultiFactors();
    bool HasSeveralSurfaces() override;
    // The factors of each control-point surface measured against the
    // tenfold enlargement of its input surface (the counts must agree).
    void MeasureFactors();
    // The global factors spread over the free sides of the per-surface
    // factors.
    void ApplyNumericFactors();
    // Whether the result will replace the input: only in the freeform mode
    // ("CreateFeature" 2) and when no input object is a feature's result.
    bool RemovesInput();
    // Hides the input and writes the result over its first object.
    void ReplaceInputObjects();

    // ---- state read by tests and the controller
    bool IsConsistent() const override { return m_consistent; }
    const std::vector<int>& GetFaceSenses() const { return m_faceSenses; }
    const std::vector<std::uint8_t>& GetFreeSides() const { return m_freeSides; }
    const std::vector<double>& GetFactorCache(int side) const { return m_caches[side & 3]; }
    void SetFactorCache(int side, const std::vector<double>& values) { m_caches[side & 3] = values; }
    // The stored control-point surfaces, in element order (null where an
    // element does not read back).
    void GetControlPointSurfaces(SurfaceList& out) const;

    // The factor range the build accepts.
    static bool IsUsableFactor(double factor);

private:
    HevKrFeatureInput* FindInput() const;
    HevKrParArray* FindSurfaceArray() const;
    // The topology of "InputSurface" (several objects assembled); empty
    // without input.
    void GetInputBody(HevKrRefPtr<HevKrTopBody>& out);
    // The whole surfaces of the input's faces (empty without input).
    void GetInputSurfaces(SurfaceList& out);
    // The trimmed (or whole) surfaces of the piece's faces, with the face
    // senses and the consistent flag.
    void CollectSurfaces(const HevKrTopBody& piece, bool trimmed, SurfaceList& out);
    void CheckDirections(const HevKrTopBody& piece);
    // The surface extended to the four factors (start U, end U, start V,
    // end V); null when the kernel gives nothing.
    HevKrRefPtr<KrxNurbsDiPar> Extend(KrxNurbsDiPar& surface, const double factors[4]) const;
    bool ReadFactors(int index, bool multi, double factors[4]) const;
    void DetectFreeSides();
    // All factors the next build reads are usable.
    bool FactorsUsable() const;
    void ReportJournal(const HevKrTopBody& input, const std::vector<HevKrRefPtr<HevKrTopBody>>& results);
    // 0 or 6; same is set when the edge counts were compared and agreed.
    int CheckTopology(const HevKrTopBody* input, const HevKrTopBody* result, bool tolerant, bool& same) const;

    double m_enlargement = 10.0;
    bool m_consistent = false;
    std::vector<double> m_caches[4];
    std::vector<int> m_faceSenses;
    std::vector<std::uint8_t> m_freeSides;
};
