// The operator behind the construction-plane manager. It builds nothing: the
// planes, the current plane, their names and visibility flags belong to the
// document's construction-plane manager (HevKrCPlanesManagerImpl), and every
// service here forwards to it. What the operator keeps is the mirror of the
// planes in its parameter list: "WorkPlanes", one element per plane with
// its "WorkPlanePlane" and "WorkPlaneSelected", which the dialog's
// work-plane tools draw, and "Direction", the plane the direction tool moves
// while a plane is edited.
//
// Rows are plane indices of the manager: the view planes first, then the
// document's named planes. Only named planes take a new name, orientation
// or a deletion; the manager ignores those requests for view planes. A
// negative row is ignored by every service that takes one.
#pragma once

#include "kernel/primitives/KrxMatPlane.h"
#include "model/features/HevKrAnalysisOperator.h"

#include <cstdint>
#include <vector>

class HevKrParArray;

class RynCPlanesOperator : public HevKrAnalysisOperator {
    HEVKR_DECLARE_CLASS(RynCPlanesOperator, HevKrAnalysisOperator)

    RynCPlanesOperator();
    ~RynCPlanesOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    int Execute(int mode) override;
    HevKrWString GetFeatureType() const override;

    // Reads the planes again: the names and visibility flags (padded with 0
    // to the names), the manager's own drawing switched off, "WorkPlanes"
    // rebuilt; answers the number of view planes.
    int RefreshPlanes(std::vector<HevKrWString>& names, std::vector<std::uint8_t>& visible);
    int GetCurrentPlaneIndex() const;
    // The plane of the row; the default plane for a row that names none.
    KrxMatPlane GetPlane(int index) const;
    // A row inside the list becomes current (no selection event), then the
    // elements' selected flags follow the current row.
    void SelectPlane(int index);
    void MarkSelectedPlane(int index);
    // The row's plane as a new named plane (the manager names and shows it
    // and tells its listeners).
    void AddPlaneCopy(int index);
    void DeleteCurrentPlane();
    void DeletePlane(int index);
    // The current plane takes the name at its own row.
    void RenameCurrentPlane(const std::vector<HevKrWString>& names);
    void SetPlaneVisibility(const std::vector<std::uint8_t>& flags);
    // "Direction" written into the row's plane and its element.
    void SetPlaneFromDirection(int index);
    // The row's plane into "Direction".
    void SetDirectionFromPlane(int index);
    void ShowPlanes();
    void RedrawPlanes();

    HevKrParArray* GetWorkPlanes() const;

private:
    void RemoveElement(int index);
    void PublishWorkPlanes();
};
