// A point or vector of three doubles, and arithmetic on raw triples: three
// consecutive doubles addressed by a pointer (a point inside a flat point
// array, another vector's coordinates, a local array of three). Pure
// arithmetic: nothing allocates and nothing reports failure.
//
// Fixed tolerances: 1e-24 for a squared length that counts as zero (and the
// relative bound of the coplanarity test), 1e-15 for the relative bounds of
// the orthogonality and parallelism tests.
#pragma once

class KrxP3DVector {
public:
    // Values left unset.
    KrxP3DVector() {}
    KrxP3DVector(double x, double y, double z) : x(x), y(y), z(z) {}
    explicit KrxP3DVector(const double* t) : x(t[0]), y(t[1]), z(t[2]) {}
    KrxP3DVector(const KrxP3DVector&) = default;
    KrxP3DVector& operator=(const KrxP3DVector&) = default;
    virtual ~KrxP3DVector() {}

    double& operator[](int i) { return (&x)[i]; }
    double operator[](int i) const { return (&x)[i]; }
    double* GetData() { return &x; }
    const double* GetData() const { return &x; }

    void Set(double ax, double ay, double az) {
        x = ax;
        y = ay;
        z = az;
    }
    void Set(const double* t) { Set(t[0], t[1], t[2]); }

    KrxP3DVector operator+(const KrxP3DVector& w) const;
    KrxP3DVector operator+(const double* t) const;
    KrxP3DVector operator-(const KrxP3DVector& w) const;
    KrxP3DVector operator-(const double* t) const;
    KrxP3DVector operator-() const;
    KrxP3DVector operator*(double s) const;
    // The zero vector when s is 0.
    KrxP3DVector operator/(double s) const;
    // Dot products.
    double operator*(const KrxP3DVector& w) const;
    double operator*(const double* t) const;
    // Cross products.
    KrxP3DVector operator^(const KrxP3DVector& w) const;
    KrxP3DVector operator^(const double* t) const;
    KrxP3DVector& operator+=(const KrxP3DVector& w);
    KrxP3DVector& operator+=(const double* t);
    KrxP3DVector& operator-=(const KrxP3DVector& w);
    KrxP3DVector& operator-=(const double* t);
    KrxP3DVector& operator*=(double s);
    // No test for 0.
    KrxP3DVector& operator/=(double s);

    // Each stores its result in this vector and returns a copy of it.
    KrxP3DVector SetSum(const double* a, const double* b);
    KrxP3DVector SetSum(const double* a, const double* b, const double* c);
    KrxP3DVector SetSum(const double* a, const double* b, const double* c, const double* d);
    KrxP3DVector SetSum(const double* a, const double* b, const double* c, const double* d,
                        const double* e);
    KrxP3DVector SetDifference(const double* a, const double* b);
    KrxP3DVector SetCross(const double* a, const double* b);
    KrxP3DVector SetScaled(double s, const double* t);
    KrxP3DVector SetScaled(const double* t, double s);
    // No test for 0.
    KrxP3DVector SetQuotient(const double* t, double s);
    KrxP3DVector SetNegated(const double* t);
    // t / |t|; t itself when its length is 0.
    KrxP3DVector SetNormalized(const double* t);
    // t * (s / |t|); t itself when its length is 0.
    KrxP3DVector SetLength(const double* t, double s);

    double x;
    double y;
    double z;
};

KrxP3DVector operator*(double s, const KrxP3DVector& w);
double operator*(const double* t, const KrxP3DVector& w);
KrxP3DVector operator+(const double* t, const KrxP3DVector& w);
KrxP3DVector operator-(const double* t, const KrxP3DVector& w);
KrxP3DVector operator^(const double* t, const KrxP3DVector& w);
double* operator+=(double* t, const KrxP3DVector& w);
double* operator-=(double* t, const KrxP3DVector& w);

// ---- raw triples (out may be one of the inputs) ----
void KrxTripleSum(const double* a, const double* b, double* out);
void KrxTripleSum(const double* a, const double* b, const double* c, double* out);
void KrxTripleSum(const double* a, const double* b, const double* c, const double* d, double* out);
void KrxTripleSum(const double* a, const double* b, const double* c, const double* d,
                  const double* e, double* out);
void KrxTripleAddTo(double* a, const double* b);
void KrxTripleAddTo(double* a, const double* b, const double* c);
void KrxTripleAddTo(double* a, const double* b, const double* c, const double* d);
void KrxTripleAddTo(double* a, const double* b, const double* c, const double* d, const double* e);
void KrxTripleSubtract(const double* a, const double* b, double* out);
void KrxTripleSubtractFrom(double* a, const double* b);
void KrxTripleScale(double s, const double* a, double* out);
void KrxTripleScale(const double* a, double s, double* out);
void KrxTripleScaleInPlace(double* a, double s);
void KrxTripleDivide(const double* a, double s, double* out);
void KrxTripleDivideInPlace(double* a, double s);
void KrxTripleNegate(const double* a, double* out);
void KrxTripleNegateInPlace(double* a);
void KrxTripleCopy(const double* a, double* out);
double KrxTripleDot(const double* a, const double* b);
void KrxTripleCross(const double* a, const double* b, double* out);
// Returns |a x b| (no test for 0).
double KrxTripleUnitCross(const double* a, const double* b, double* out);
double KrxTripleDeterminant(const double* a, const double* b, const double* c);
double KrxTripleLength(const double* a);
double KrxTripleSquaredLength(const double* a);
double KrxTripleDistance(const double* a, const double* b);
double KrxTripleSquaredDistance(const double* a, const double* b);
// Both return the former length (no test for 0).
double KrxTripleNormalize(double* a);
double KrxTripleSetLength(double* a, double s);
// In [0, pi]; 0 when a or b has length 0.
double KrxTripleAngle(const double* a, const double* b);
bool KrxTripleAreOrthogonal(const double* a, const double* b);
bool KrxTripleBothOrthogonal(const double* a, const double* b, const double* c);
// Two zero vectors are not parallel.
bool KrxTripleAreParallel(const double* a, const double* b);
bool KrxTripleAreCoplanar(const double* a, const double* b, const double* c);
void KrxTripleProjectOnPlane(const double* a, const double* n, double* out);
double KrxTripleProjectionFactor(const double* a, const double* b);
double KrxTripleProjectionRatio(const double* a, const double* n, const double* d);
// x c1 + y c2 + z c3 = r by Cramer's rule (no test for a zero determinant).
void KrxTripleSolve3x3(const double* r, const double* c1, const double* c2, const double* c3,
                       double* out);
// Reciprocal basis vectors into the non-null outputs.
void KrxTripleDualBasis(const double* a, const double* b, const double* c, double* out1,
                        double* out2, double* out3);
void KrxTripleLineCoefficients(const double* a, const double* b, const double* c, const double* d,
                               double* out);
// Normalises n in place and writes two unit vectors completing it to a
// right-handed frame (out1 x out2 = n); returns 0.
int KrxTripleFrameFromNormal(double* n, double* out1, double* out2);
// (s, t) minimising |s c1 + t c2 - r| into out; returns the second diagonal
// entry of the triangular factor.
double KrxTripleSolve3x2(const double* r, const double* c1, const double* c2, double* out);
// Rows of the least-squares solution operator of [c1 c2]; returns out2's x.
double KrxTriplePseudoInverse3x2(const double* c1, const double* c2, double* out1, double* out2);
// Developer output to the standard output.
void KrxTriplePrint(const double* a, const char* label);
