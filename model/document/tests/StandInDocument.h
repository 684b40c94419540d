// A fresh stand-in host document per test, and small builders of the objects
// the document services are tested on.
#pragma once

#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "testing/breps/OrvaneTestBreps.h"

#include <gtest/gtest.h>

#include <memory>

// Base fixture for tests that need a host document. SetUp makes the document and the Add helpers
// put their objects into it, so a derived fixture that overrides SetUp has to call this one before
// using Doc() or a helper.
class StandInDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { m_doc = zh::App::NewDocument(); }

    CRhinoDoc* Doc() const { return m_doc; }

    static ON_3dmObjectAttributes Attributes(bool visible = true, int layer = 0,
                                             ON::object_mode mode = ON::normal_object) {
        ON_3dmObjectAttributes attributes;
        attributes.SetVisible(visible);
        attributes.m_layer_index = layer;
        attributes.SetMode(mode);
        return attributes;
    }

    CRhinoObject* AddPoint(double x, double y, double z, const ON_3dmObjectAttributes* attributes = nullptr) {
        return m_doc->AddPointObject(ON_3dPoint(x, y, z), attributes);
    }

    CRhinoObject* AddLine(const ON_3dPoint& a, const ON_3dPoint& b,
                          const ON_3dmObjectAttributes* attributes = nullptr) {
        return m_doc->AddCurveObject(ON_LineCurve(a, b), attributes);
    }

    // Three line segments (0,0,0) -> (1,0,0) -> (1,1,0) -> (1,1,1).
    static std::unique_ptr<ON_PolyCurve> MakePolyline() {
        auto poly = std::make_unique<ON_PolyCurve>();
        const ON_3dPoint p[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}};
        for (int i = 0; i < 3; ++i) {
            // Four points give three segments, p[0]-p[1] up to p[2]-p[3]. The polycurve takes over
            // the segments handed to Append and deletes them with itself.
            poly->Append(new ON_LineCurve(p[i], p[i + 1]));
        }
        return poly;
    }

    CRhinoObject* AddPolyline() { return m_doc->AddCurveObject(*MakePolyline()); }

    static ON_Plane TiltedPlane() {
        // The two directions are perpendicular (-1 + 1 + 0 = 0), so neither is bent to fit the
        // other. The normal runs along (1, -1, 2), which keeps the plane off the coordinate
        // planes.
        ON_Plane plane(ON_3dPoint(1, 2, 3), ON_3dVector(1, 1, 0), ON_3dVector(-1, 1, 1));
        return plane;
    }

    // A plane-surface object (the host has no add call for bare surfaces: the
    // object is made and handed over).
    CRhinoObject* AddPlaneSurface(const ON_Plane& plane) {
        auto surface = std::make_unique<ON_PlaneSurface>(plane);
        // The last argument makes the parameter domain follow the extents: u runs from -2 to 2 and
        // v from -1 to 1, a 4 by 2 rectangle centred on the plane's origin.
        surface->SetExtents(0, ON_Interval(-2, 2), true);
        surface->SetExtents(1, ON_Interval(-1, 1), true);
        auto object = std::make_unique<CRhinoObject>(surface.get());
        // A refused object is still held by the unique_ptr and is deleted on return; after
        // success, release() leaves it to the document.
        if (!m_doc->AddObject(object.get())) {
            return nullptr;
        }
        return object.release();
    }

    CRhinoObject* AddBox(const ON_3dmObjectAttributes* attributes = nullptr) {
        OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
        return m_doc->AddBrepObject(*box.brep, attributes);
    }

    // Two triangles over the unit square.
    CRhinoObject* AddMesh(const ON_3dmObjectAttributes* attributes = nullptr) {
        ON_Mesh mesh(2, 4, false, false);
        mesh.SetVertex(0, ON_3dPoint(0, 0, 0));
        mesh.SetVertex(1, ON_3dPoint(1, 0, 0));
        mesh.SetVertex(2, ON_3dPoint(1, 1, 0));
        mesh.SetVertex(3, ON_3dPoint(0, 1, 0));
        // Both triangles use the diagonal from vertex 0 to vertex 2 and run counterclockwise seen
        // from +z, so their normals agree.
        mesh.SetTriangle(0, 0, 1, 2);
        mesh.SetTriangle(1, 0, 2, 3);
        return m_doc->AddMeshObject(mesh, attributes);
    }

private:
    // Null until SetUp has run; the fixture does not delete the document.
    CRhinoDoc* m_doc = nullptr;
};
