// A symmetric 3 x 3 tensor (a curvature tensor of a surface in space) held
// as six values in the order a11, a12, a22, a13, a23, a33, the order in
// which the surfaces and curves on surfaces hand out their curvature tensors.
#pragma once

class KrxSymmetricTensor {
public:
    double values[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};

    KrxSymmetricTensor() = default;
    // Six values in the order above (null: zero tensor).
    explicit KrxSymmetricTensor(const double* six);

    double& operator[](int i) { return values[i]; }
    double operator[](int i) const { return values[i]; }

    // y = K x (y must not alias x).
    void Apply(const double* x, double* y) const;
    // x^T K y.
    double Bilinear(const double* x, const double* y) const;
};
