// The kernel's B-spline curve: a family of one or more curves (forms) of one
// storage dimension that share a single knot vector and differ only in their
// control points. One basis evaluation serves every form at once.
//
// Control points live in a Krx3AxesArray indexed (control point, form,
// coordinate), so the forms of one control-point index make one contiguous
// row. Rational families store homogeneous coordinates (w*x, w*y, w*z, w), the
// weight last; every evaluator divides by max(w, 1e-8).
//
// Evaluation writes scratch inside the family and its knot vector (mutable),
// and the family's span cache of the basis, so one family is evaluated by
// one thread at a time; distinct families are independent.
#pragma once

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxSpanCache.h"
#include "kernel/linalg/Krx3AxesArray.h"

#include <memory>
#include <vector>

class Krx2DLine;
class KrxCurveSpanBounds;
class Krx3DPoint;
class Krx3DVector;
class KrxNurbsDiPar;
class KrxCircle;

class KrxNurbsMonoForm : public KrxCurve {
    HEVKR_DECLARE_CLASS(KrxNurbsMonoForm, KrxCurve)
public:
    // The 3-D segment (0, 0, 0) to (1, 1, 1) on [0, 1].
    KrxNurbsMonoForm();
    // Copies geometry and lambda; the extrapolation flag becomes true, the
    // extension mode 0 and the per-form flags empty.
    KrxNurbsMonoForm(const KrxNurbsMonoForm& other);
    // Control values in flat order (control point, form, coordinate). A
    // vector shorter than the array leaves the missing values 0.
    KrxNurbsMonoForm(const std::vector<double>& values, const KrxKnotVector& knots, int dimension, int forms,
                     bool rational);
    KrxNurbsMonoForm(const double* values, const KrxKnotVector& knots, int dimension, int forms, bool rational);
    // The array is copied as it is (its sizes are the caller's business).
    KrxNurbsMonoForm(const Krx3AxesArray& values, const KrxKnotVector& knots, int dimension, int forms,
                     bool rational);
    // Takes the knot vector over; all control values 0.
    KrxNurbsMonoForm(KrxKnotVector&& knots, int dimension, int forms, bool rational);
    // The 2-D segment of the line on [0, 1].
    explicit KrxNurbsMonoForm(const Krx2DLine& line);
    // The 3-D chord of any kernel curve on [0, 1].
    explicit KrxNurbsMonoForm(const KrxCurve& curve);
    // The rows of a surface's control net as a family: direction 1 gives one
    // form per U index, each a curve along V; any other direction one form
    // per V index, each a curve along U. reverse reverses every form (control
    // points and knot vector); nonRational keeps a rational net's weights as
    // a last plain coordinate.
    KrxNurbsMonoForm(const KrxNurbsDiPar& surface, int direction, bool reverse, bool nonRational);
    // Polynomial replacement of a circle or arc, on [0, 1] per piece:
    // order6 gives one order-6 Bezier segment (six points at the origin when
    // the arc spans more than 5.236 rad); otherwise one, two or three order-8
    // pieces joined C2 (8, 13 or 18 control points).
    KrxNurbsMonoForm(const KrxCircle& circle, bool order6);
    ~KrxNurbsMonoForm() override;

    KrxNurbsMonoForm& operator=(const KrxNurbsMonoForm& other) { return CopyFrom(other); }

    // Lambda is compared exactly (a NaN lambda is never equal); the control
    // arrays must agree in capacity too; the per-form flags are compared.
    bool operator==(const KrxNurbsMonoForm& other) const;
    bool operator!=(const KrxNurbsMonoForm& other) const { return !(*this == other); }

    // ---- KrxCurve
    void Evaluate(double t, double* point, double* d1 = nullptr, double* d2 = nullptr,
                  double* d3 = nullptr) const override;
    void SetExtrapolation(int flag) override;
    void SetExtensionMode(int mode) override;
    KrxKnotVector* GetKnotVector() override;
    double GetStartParameter() const override;
    double GetEndParameter() const override;
    double NormalizeParameter(double t) const override;
    KrxCurve*& Clone(KrxCurve*& out) const override;
    int GetKind() const override { return 1; }
    int GetDimension() const override { return m_rational ? m_dimension - 1 : m_dimension; }
    void Reverse() override;
    void Transform(const Krx3x3Matrix& matrix, const Krx3DVector& translation) override;
    void Scale(const Krx3DPoint& centre, double factor, const Krx3DVector& direction) override;
    void SetDomain(double a, double b) override;
    // Cuts at t (kept 0.001 inside the domain): this family keeps [start, t]
    // (or [t, end] with keepEnd), the other piece goes to out, whose former
    // object is released. 1 when cut, 0 otherwise (out then empty).
    int Split(double t, bool keepEnd, KrxCurve*& out) override;
    // The forms sampled at the knot vector's sample parameters, the control
    // polygons with their indices, and the points at the knots; a negative
    // colour leaves that part out. Only for storage dimension 3 or 4.
    void DisplayTmp(int curveColour, int knotColour, int controlColour, int level, bool notify, bool markStyle,
                    int controlPointColour, bool label) override;
    // Curvature comb: a line from every sample point along the normal in the
    // plane of `direction` and the tangent, scaled by the curvature.
    void DisplayCurvatureTmp(int colour, double scale, const Krx3DVector& direction, int level) override;
    // The "KrxNurbsMonoForm" block of the kernel text dump.
    void Write(HevKrFile& file) const override;
    // Reads a block written by Write. A damaged block (counts that disagree,
    // values missing, an unusable knot vector) is refused: false, the family
    // unchanged.
    bool Read(HevKrFile& file, bool readHeader) override;

    // ---- own operations
    virtual KrxNurbsMonoForm& CopyFrom(const KrxNurbsMonoForm& other);

    // One form, geometric values (weight divided out), side flag set.
    virtual void EvaluateForm(double t, int form, std::vector<double>& P, std::vector<double>& D1,
                              std::vector<double>& D2, std::vector<double>& D3) const;
    virtual void EvaluateForm(double t, int form, std::vector<double>& P, std::vector<double>& D1,
                              std::vector<double>& D2) const;
    virtual void EvaluateForm(double t, int form, std::vector<double>& P, std::vector<double>& D1) const;
    virtual void EvaluateForm(double t, int form, std::vector<double>& P) const;
    // Point and up to three derivatives of one form; each output holds the
    // geometric dimension. A derivative is computed only with all lower ones
    // (D2 alone still gets D1 computed internally; D3 needs D2).
    virtual void EvaluateFormRaw(double t, bool side, int form, double* P, double* D1 = nullptr,
                                 double* D2 = nullptr, double* D3 = nullptr) const;
    // All forms, geometric values, side flag set.
    virtual void EvaluateForms(double t, std::vector<double>& P, std::vector<double>& D1, std::vector<double>& D2,
                               std::vector<double>& D3) const;
    virtual void EvaluateForms(double t, std::vector<double>& P, std::vector<double>& D1,
                               std::vector<double>& D2) const;
    virtual void EvaluateForms(double t, std::vector<double>& P, std::vector<double>& D1) const;
    virtual void EvaluateForms(double t, std::vector<double>& P) const;
    // Point and up to five derivatives of all forms, form after form, each
    // block of the geometric dimension. Computes up to the first null output;
    // a null P does nothing.
    virtual void EvaluateFormsRaw(double t, bool side, double* P, double* D1 = nullptr, double* D2 = nullptr,
                                  double* D3 = nullptr, double* D4 = nullptr, double* D5 = nullptr) const;

    virtual int GetOrder() const { return m_knots.GetOrder(); }
    virtual int GetNumberOfForms() const { return m_formCount; }
    virtual int GetTotalNumberOfControlPoints() const { return GetNumberOfControlPoints() * m_formCount; }
    virtual int GetValueSize() const { return m_formCount * m_dimension; }
    virtual int GetStorageDimension() const { return m_dimension; }
    virtual int GetNumberOfControlPoints() const { return m_knots.GetNumberOfControlPoints(); }
    virtual bool IsRational() const { return m_rational; }
    virtual const KrxKnotVector& GetKnotVectorConst() const { return m_knots; }

    // start - tolerance < t < end + tolerance.
    virtual bool IsParameterInDomain(double t, double tolerance) const;

    // New families (one reference each), or null for an invalid form or an
    // empty run. They carry the constructor defaults, not this family's
    // switches.
    virtual KrxNurbsMonoForm* ExtractForms(int first, int count) const;
    virtual KrxNurbsMonoForm* ExtractForm(int form) const;

    // Cartesian point: divided by the weight for a rational 3-D family with a
    // positive weight; left unchanged for families that are neither 3-D
    // polynomial nor rational 3-D.
    virtual void GetControlPoint(int form, int index, Krx3DPoint& out) const;
    // The stored row of every form at one control-point index.
    virtual void GetControlPointsAt(int index, std::vector<double>& out) const;
    // Stored (homogeneous) values of one control point.
    virtual void GetControlPoint(int form, int index, std::vector<double>& out) const;
    virtual void GetControlPointRaw(int form, int index, double* out) const;

    // Writes the point as the Cartesian position of the control point: a
    // rational family keeps the point's weight (the values are multiplied by
    // it); coordinates beyond the third stay as they were.
    virtual void SetControlPoint(int form, int index, const Krx3DPoint& point);
    // The whole stored row at a control-point index; a vector shorter than
    // forms x storage dimension is ignored.
    virtual void SetControlPointsAt(int index, const std::vector<double>& values);
    // Stored values of one control point; a vector shorter than the storage
    // dimension is ignored.
    virtual void SetControlPoint(int form, int index, const std::vector<double>& values);
    virtual void SetControlPointRaw(int form, int index, const double* values);
    // Moves the second (atStart) or the next-to-last control point so that
    // the first derivative of the form at that end is `derivative`.
    // Geometric dimension 3 only.
    virtual void SetEndTangent(bool atStart, int form, const Krx3DVector& derivative);
    // Moves the third control point so that the second derivative at the
    // start is `derivative` (start point and tangent kept). Nothing at the end.
    virtual void SetEndSecondDerivative(bool atStart, int form, const Krx3DVector& derivative);
    // First and last control point of a single-form family (divided by the
    // weight); outputs untouched for several forms.
    virtual void GetEndControlPoints(Krx3DPoint& first, Krx3DPoint& last) const;

    virtual const Krx3AxesArray& GetControlArray() const { return m_control; }
    // Returns the number of control points of the form.
    virtual int GetControlPointList(int form, std::vector<Krx3DPoint>& out) const;
    virtual void GetAllCoordinates(std::vector<double>& out) const;
    virtual void ReservedHookA() {}

    // Inserts t (snapped to a knot within 0.001) `count` times, up to
    // multiplicity order - 1, without changing the forms. Nothing happens
    // outside the domain or for a periodic family.
    virtual void InsertKnot(double t, int count);
    // SplitRaw, handing the piece to `part` (its former object released).
    virtual int SplitForms(double t, bool keepEnd, KrxNurbsMonoForm*& part);
    // Cuts at t after raising it to multiplicity order - 1; the new family
    // (one reference, constructor defaults for the switches) goes to part.
    // 0 (part null) when t is not inside the domain by more than 0.001 or
    // the family is periodic.
    virtual int SplitRaw(double t, bool keepEnd, KrxNurbsMonoForm** part);
    // Appends the other family after this one: junction receives this
    // family's former end parameter. 0, nothing changed, for other form
    // counts, storage dimensions (after rational promotion), orders or
    // periodic families. The other family's first control point is dropped.
    virtual int Join(const KrxNurbsMonoForm& other, double& junction);
    // Raises (count > 0) or lowers the order by a least-squares refit.
    virtual bool ElevateOrder(int count);
    // Replaces the family by its least-squares refit on `knots` (samples of
    // the family at the mapped parameters); deviation the largest sample
    // deviation of the first and last form.
    virtual bool RefitOnKnotVector(const KrxKnotVector& knots, double& deviation, int mode);
    // SetDomain refusing (false, unchanged) a domain or knot spacing below 0.001.
    virtual bool SetDomainChecked(double a, double b);
    // Refit on the knot vector with both end multiplicities set
    // (multiplicity < 1: max(order - 3, 1)).
    virtual bool RefitWithEndMultiplicity(double& deviation, int multiplicity);
    // Refit on the clamped copy of the knot vector.
    virtual bool ClampAndRefit();

    // The deviation of MaxFormDeviationRaw in mode 3 (first and last form);
    // 0 when the value count is not forms x storage dimension.
    virtual double MaxFormDeviation(double t, const std::vector<double>& values, int& scratch) const;
    // Largest distance of the checked forms at t from the expected positions
    // (one block of storage-dimension values per form). Mode 1 checks the
    // first form, 2 the last, 3 both; mode 0 the forms whose per-form flag is
    // set (when there are more than two forms and one flag per form), else
    // all. formIndex receives the worst form, -1 when none is worse than 0.
    virtual double MaxFormDeviationRaw(double t, const double* values, int& formIndex, int mode) const;

    // Sum of the leg lengths of the form's control polygon (stored values)
    // between two control-point indices; invalid bounds mean the whole polygon.
    virtual double ControlPolygonLength(int form, int first, int last) const;
    // Arc length of the form between a and b, measured by the queries'
    // curve-length operator.
    virtual double Length(double a, double b, int form) const;

    // Values below 1e-8 (negative ones included) are stored as 0.
    virtual void SetLambda(double lambda);
    // Appends weight 1 to every control point of a polynomial family.
    virtual void MakeRational();
    virtual void SetFormFlags(const std::vector<unsigned char>& flags);
    // False for a NaN control value; unless skipShapeCheck, also for a
    // reversing control polygon (checked again on an order-raised copy when
    // the family is short and bent).
    virtual bool CheckControlPoints(bool skipShapeCheck, int* reversals) const;
    // Refit on a knot vector whose knots follow the chord length of the
    // curve. Single-form, polynomial 3-D families only.
    virtual bool ReparametriseByChordLength();
    virtual void ReservedHookB() {}
    virtual void ReservedHookC() {}

    // Raw evaluators: homogeneous values (no weight division). The local ones
    // keep their basis scratch on the stack; the continued one runs the end
    // spans' polynomials beyond the domain.
    virtual void EvaluateFormsLocal(double t, bool side, double* P, double* D1 = nullptr, double* D2 = nullptr,
                                    double* D3 = nullptr) const;
    virtual void EvaluateFormLocal(double t, bool side, int form, double* P, double* D1 = nullptr,
                                   double* D2 = nullptr, double* D3 = nullptr) const;
    virtual void EvaluateFormsContinued(double t, bool side, double* P, double* D1 = nullptr,
                                        double* D2 = nullptr, double* D3 = nullptr, double* D4 = nullptr,
                                        double* D5 = nullptr) const;

    // ---- non-virtual members
    // r := sum of coefficients[j] * stored vector (first + j), skipping
    // coefficients of magnitude at most the tolerance.
    void CombineControlPoints(int first, int count, const double* coefficients, double* result,
                              double tolerance) const;
    // Same storage dimension and value count, knots within 0.001 and every
    // stored value within the tolerance.
    bool IsEqual(const KrxNurbsMonoForm& other, double tolerance) const;
    double GetGrevilleAbscissa(int i) const { return m_knots.GetGrevilleAbscissa(i); }
    bool IsSingleSpan() { return GetKnotVector()->GetNumberOfKnots() == 2; }
    // True when no leg of the first and last form's polygon turns back
    // against the previous one; with a counter, every reversal is counted.
    bool CheckControlPolygon(int* reversals) const;
    // The polygon check on a copy raised to `target` control points, for a
    // bent family with fewer.
    bool CheckControlPolygonElevated(int target) const;
    // Arc length over the whole domain (see Length).
    double GetFormLength(int form) const;
    // Largest |curvature| of form 0 over samples of the domain (or of every
    // span); its point and parameter. -1 for a family that is not 3-D.
    double FindMaxCurvaturePoint(Krx3DPoint& point, int samples, double* parameter, bool perSpan) const;
    // Unit principal normal (binormal x unit tangent) of a 3-D form.
    void GetFormPrincipalNormal(double t, int form, Krx3DVector& normal) const;
    void GetFormPrincipalNormalRaw(double t, int form, double* normal) const;
    void GetPrincipalNormalsRaw(double t, double* normals) const;
    void GetPrincipalNormals(double t, std::vector<double>& normals) const;
    // Torsion of a 3-D form (0 otherwise).
    double GetFormTorsion(double t, int form) const;
    void GetTorsionsRaw(double t, double* torsions) const;
    void GetTorsions(double t, std::vector<double>& torsions) const;
    // Direct homogeneous evaluation of all forms; the blended end extension
    // outside the domain of a clamped family.
    void EvaluateFormsDirect(double t, bool side, double* P, double* D1 = nullptr, double* D2 = nullptr,
                             double* D3 = nullptr, double* D4 = nullptr, double* D5 = nullptr) const;
    // The blended end extension (homogeneous) of one form or of all forms.
    void EvaluateExtension(double t, int form, bool allForms, double* P, double* D1 = nullptr,
                           double* D2 = nullptr, double* D3 = nullptr, double* D4 = nullptr,
                           double* D5 = nullptr) const;
    // The same with scratch local to the call; up to three derivatives.
    void EvaluateExtensionLocal(double t, int form, bool allForms, double* P, double* D1 = nullptr,
                                double* D2 = nullptr, double* D3 = nullptr) const;
    // Sizes the basis work vectors of orders 0 .. derivatives to `order`.
    void PrepareBasisWork(int derivatives, int order) const;

    // Span bounds of form 0 for the nearest-point search, built on first use
    // and rebuilt after any edit (null for a family that cannot be
    // evaluated). The returned handle stays valid after later edits.
    std::shared_ptr<const KrxCurveSpanBounds> GetSpanBounds() const;
    // Drops the span bounds; every edit calls it.
    void DropSpanBounds() const;

    double GetLambda() const { return m_lambda; }
    bool GetExtrapolation() const { return m_extrapolation; }
    int GetExtensionMode() const { return m_extensionMode; }
    const std::vector<unsigned char>& GetFormFlags() const { return m_formFlags; }

    // Curvature of one form (from the geometric derivatives, side flag set);
    // dKdt and dKds may be null, dKds is written only together with dKdt.
    double CurvatureAt(double t, int form, double* dKdt = nullptr, double* dKds = nullptr) const;
    void CurvaturesAtRaw(double t, double* K, double* dKdt = nullptr, double* dKds = nullptr) const;
    void CurvaturesAt(double t, std::vector<double>& K, std::vector<double>& dKdt, std::vector<double>& dKds) const;
    void CurvaturesAt(double t, std::vector<double>& K) const;
    // Unit binormal (D1 x D2 normalised) of a 3-D form; zeros of the
    // geometric dimension for other dimensions.
    void GetFormBinormalRaw(double t, int form, double* out) const;
    void GetFormBinormal(double t, int form, std::vector<double>& out) const;
    void GetFormBinormal(double t, int form, Krx3DVector& out) const;
    void GetBinormalsRaw(double t, double* out) const;
    void GetBinormals(double t, std::vector<double>& out) const;
    // (D1 x D2) / |D1|^3 of a form taken as 3-D; false when |D1| < 1e-12.
    bool GetFormCurvatureBinormalRaw(double t, double* out, int form) const;

private:
    // True when the knot vector and the control array can be evaluated
    // without reading outside the array.
    bool IsEvaluable() const;
    void ExtensionCore(double t, int offset, int count, double* e1, double* e2, double* e3, double* const* out,
                       int requested) const;

    int m_dimension = 3;
    int m_formCount = 1;
    KrxKnotVector m_knots;
    Krx3AxesArray m_control;
    bool m_rational = false;
    bool m_extrapolation = true;
    int m_extensionMode = 0;
    double m_lambda = 1.0;
    // Scratch of the evaluators: basis values and their derivatives, the end
    // derivatives of the extension, and the homogeneous values that the
    // rational division of all forms works on. None is copied or compared.
    mutable std::vector<double> m_basis[6];
    mutable std::vector<double> m_extension[3];
    mutable std::vector<double> m_homogeneous;
    // The basis of the span that a run of parameters falls in, for the
    // evaluators of all forms (EvaluateFormsRaw, EvaluateFormsDirect; see
    // KrxSpanBasisCache::AnswerHeld); the local and the continued
    // evaluators keep the direct basis. Empty in every copy.
    mutable KrxSpanBasisCache m_spanCache;
    std::vector<unsigned char> m_formFlags;
    // Lazily built span bounds, shared with copies and checked against the
    // family on each use (never compared).
    mutable std::shared_ptr<const KrxCurveSpanBounds> m_spanBounds;
};

// ---- curvature on derivative vectors (any dimension: the length of D1)
double CurvatureFromDerivativesND(const std::vector<double>& d1, const std::vector<double>& d2);
double CurvatureFromDerivativesRaw(const double* d1, const double* d2, int n);
double CurvatureAndDerivativeFromDerivativesND(const std::vector<double>& d1, const std::vector<double>& d2,
                                               const std::vector<double>& d3, double& dKdt, double& dKds);
// End curvature of a Bezier-type end with unit parameter spacing from its
// first three control points (counted from that end).
double CurvatureFromControlPoints(const Krx3DPoint& p0, const Krx3DPoint& p1, const Krx3DPoint& p2, int order,
                                  bool atStart);
void Vec3CrossProduct(const double* a, const double* b, double* out);
// ((d1 x d2) . d3) / |d1 x d2|^2, 0 when |d1 x d2|^2 <= 1e-8; the vector
// form also 0 unless all three hold exactly 3 values.
double TorsionFromDerivatives(const std::vector<double>& d1, const std::vector<double>& d2,
                              const std::vector<double>& d3);
double TorsionFromDerivatives(const double* d1, const double* d2, const double* d3);

// ---- extension blend coefficients (x clamped to [-N, N]; all 0 for N < 1e-8)
void ExtensionBlendSecondDerivative(double x, double N, double& aY, double& ah, double& h, double& ag,
                                    double* M = nullptr, double* L = nullptr);
void ExtensionBlendThirdDerivative(double x, double N, double& aZ, double& ai, double& aj, double& ak,
                                   double* J = nullptr, double* K = nullptr);

// ---- small helpers
// Euclidean norm of a - b; 0 when the lengths differ or are 0.
double VectorDistance(const std::vector<double>& a, const std::vector<double>& b);
// Second and third control points of an order-k Bezier on [0, 1] from its
// start point and first and second derivatives there.
void BezierStartControlPoints(const Krx3DPoint& p0, int order, const Krx3DVector& d1, const Krx3DVector& d2,
                              Krx3DPoint& p1, Krx3DPoint& p2);
