// The parameter samples of a body's faces, taken from a tessellation of the
// body: per face, the (u, v) of the vertices of the face's analysis mesh, in
// the mesh's vertex order. The mesh is the one the shaded analyses show
// (zh::MeshBrepFaces with the sag given as tolerance and the maximum edge
// length), so sample k of a face is vertex k of the mesh the flat-spot
// shading colours, and the flat-points store can key its results by it.
//
// An operator shell over an implementation object: the shell binds the body
// and its factory, computes the all-planar flag and forwards; the
// implementation tessellates.
#pragma once

#include "framework/HevKrOperator.h"
#include "topology/HevKrONObjectHolder.h"

#include <map>
#include <vector>

class HevKrConfig;
class ON_Brep;
class HevKrTopBody;
class HevKrTopBodyImpl;
class HevKrTopFace;
class HevKrTopFaceImpl;
class HevKrTopFactory;
class HevKrTopObject;

class HevKrTopTessellateBodyImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopTessellateBodyImpl, HevKrBaseUnknown)
public:
    explicit HevKrTopTessellateBodyImpl(HevKrTopBodyImpl* body);
    ~HevKrTopTessellateBodyImpl() override;

    // Tessellates the body's brep; false (and no samples) without a brep, with
    // a tolerance that is no positive number, or when the tessellation fails.
    // Samples of an earlier run are dropped first.
    virtual bool Run();
    // The face's samples as u, v pairs (the list replaced); false, list
    // untouched, for a face of another brep or one without samples.
    bool GetSamples(const HevKrTopFaceImpl* face, std::vector<double>& samples) const;
    int GetSampleCount(const HevKrTopFaceImpl* face) const;

    // Refused (the value kept) unless a positive finite number.
    void SetTolerance(double tolerance);
    // Refused unless finite and not negative; 0 is no maximum.
    void SetMaxEdgeLength(double length);
    void SetAllPlanar(bool allPlanar) { m_allPlanar = allPlanar; }
    double GetTolerance() const { return m_tolerance; }
    double GetMaxEdgeLength() const { return m_maxEdgeLength; }
    bool IsAllPlanar() const { return m_allPlanar; }

private:
    const std::vector<double>* Find(const HevKrTopFaceImpl* face) const;

    HevKrRefPtr<HevKrTopBodyImpl> m_body;
    double m_tolerance = 0.01;
    double m_maxEdgeLength = 0.0;
    bool m_allPlanar = false;
    // Per face index of the tessellated brep: u, v per mesh vertex.
    std::map<int, std::vector<double>> m_samples;
    // The brep the samples belong to (held, so that its faces stay known).
    GeometryRef<ON_Brep> m_brep;
};

class HevKrTopTessellateBody : public HevKrOperator {
    HEVKR_DECLARE_CLASS(HevKrTopTessellateBody, HevKrOperator)
public:
    // The configuration is not kept.
    HevKrTopTessellateBody(HevKrTopBody* body, const HevKrConfig* config);
    ~HevKrTopTessellateBody() override;

    // The all-planar flag, then the implementation's run; false without one.
    bool Execute() override;
    bool GetSamples(const HevKrTopObject* face, std::vector<double>& samples) const;
    int GetSampleCount(const HevKrTopObject* face) const;
    void SetTolerance(double tolerance);
    void SetMaxEdgeLength(double length);

    HevKrTopTessellateBodyImpl* GetImplementation() const { return m_impl.Get(); }

private:
    HevKrRefPtr<HevKrTopTessellateBodyImpl> m_impl;
    HevKrRefPtr<HevKrTopFactory> m_factory;
    HevKrRefPtr<HevKrTopBody> m_body;
};
