// What a designer sees of a model's surfaces, measured by OpenCASCADE on
// the border's shapes of the visible objects, not by the plug-in's own
// measures: per visible brep object its name and the area of each face
// (BRepGProp::SurfaceProperties), and the length of the free boundary of
// all visible faces sewn together (BRepBuilderAPI_Sewing, then
// ShapeAnalysis_FreeBounds): a face that is lost, doubled or left untrimmed
// under another changes it.
#pragma once

#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"

namespace orvane_e2e {

struct E2eVisibleObject {
    std::string name;
    std::vector<double> areas;  // one per face, in the brep's face order
    int joinedEdges = 0;        // edges two of its faces share
};

struct E2eVisibleFaces {
    std::vector<E2eVisibleObject> objects;
    double freeLength = 0.0;
    int faces = 0;
    // Why a brep did not convert; empty when all did.
    std::string why;

    // The visible object of the name, null without one.
    const E2eVisibleObject* Find(const std::string& name) const
    {
        for (const E2eVisibleObject& o : objects) {
            if (o.name == name) return &o;
        }
        return nullptr;
    }
    // The visible faces whose area lies within `within` of `area`.
    int CountAreas(double area, double within) const
    {
        int count = 0;
        for (const E2eVisibleObject& o : objects) {
            for (double a : o.areas) count += (a > area - within && a < area + within) ? 1 : 0;
        }
        return count;
    }
    std::string Describe() const
    {
        std::string text;
        char line[96];
        for (const E2eVisibleObject& o : objects) {
            text += "\"" + o.name + "\":";
            for (double a : o.areas) {
                std::snprintf(line, sizeof line, " %.3f", a);
                text += line;
            }
            text += " (" + std::to_string(o.joinedEdges) + " joined edges); ";
        }
        std::snprintf(line, sizeof line, "free boundary %.3f", freeLength);
        return text + line + (why.empty() ? std::string() : " (" + why + ")");
    }
};

// The visible brep objects of the document but those of the names left
// out; their faces sewn within the tolerance for the free boundary.
inline E2eVisibleFaces E2eMeasureVisibleFaces(const CRhinoDoc& doc, double sewTolerance = 0.01,
                                              const std::vector<std::string>& leftOut = {})
{
    E2eVisibleFaces out;
    BRepBuilderAPI_Sewing sewing(sewTolerance);
    for (const CRhinoObject* o : doc.ObjectTable()) {
        const ON_Brep* brep = o->IsDeleted() || !o->IsVisible() || o->IsHidden() ? nullptr : ON_Brep::Cast(o->Geometry());
        if (brep == nullptr) continue;
        E2eVisibleObject seen;
        seen.name = o->Attributes().Name().ToUtf8();
        if (std::find(leftOut.begin(), leftOut.end(), seen.name) != leftOut.end()) continue;
        for (int e = 0; e < brep->m_E.Count(); ++e) seen.joinedEdges += brep->m_E[e].TrimCount() == 2 ? 1 : 0;
        TopoDS_Shape shape;
        zh::ShapeIndexMaps maps;
        std::string why;
        if (!zh::ToShape(*brep, 1e-7, shape, &maps, &why)) {
            out.why += "\"" + seen.name + "\" does not convert: " + why + "; ";
            out.objects.push_back(seen);
            continue;
        }
        for (const TopoDS_Face& face : maps.faces) {
            if (face.IsNull()) {
                seen.areas.push_back(0.0);
                continue;
            }
            GProp_GProps props;
            BRepGProp::SurfaceProperties(face, props, 1e-9);
            seen.areas.push_back(props.Mass());
            sewing.Add(face);
            ++out.faces;
        }
        out.objects.push_back(seen);
    }
    if (out.faces == 0) return out;
    sewing.Perform();
    ShapeAnalysis_FreeBounds bounds(sewing.SewedShape(), sewTolerance, false, false);
    for (const TopoDS_Compound& wires : {bounds.GetClosedWires(), bounds.GetOpenWires()}) {
        for (TopExp_Explorer it(wires, TopAbs_EDGE); it.More(); it.Next()) {
            const TopoDS_Edge edge = TopoDS::Edge(it.Current());
            if (BRep_Tool::Degenerated(edge)) continue;
            GProp_GProps props;
            BRepGProp::LinearProperties(edge, props);
            out.freeLength += props.Mass();
        }
    }
    return out;
}

}  // namespace orvane_e2e
