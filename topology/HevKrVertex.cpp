/*
 * Copies a vertex's point from and to plain coordinate arrays; a null array leaves everything
 * unchanged.
 */
#include "topology/HevKrVertex.h"

void HevKrVertex::SetPoint(const double* coordinates) {
    if (coordinates != nullptr) {
        m_point.SetCoordinates(coordinates);
    }
}

void HevKrVertex::GetCoordinates(double* coordinates) const {
    if (coordinates != nullptr) {
        m_point.GetCoordinates(coordinates);
    }
}
