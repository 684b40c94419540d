// The display container of a 3D tool (or of a preview display): the frame
// and origin the tool draws in, a bounding sphere of what it shows and the
// redraw request. The facade forwards to its host side, which the host
// services install through the maker; without one the facade has no host
// side and every operation does nothing (queries answer their defaults).
#pragma once

#include <functional>

#include "framework/HevKrEventSubscriber.h"
#include "kernel/primitives/Krx3DAxis.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class HevKrPartDocument;

// What the host side of a tool container offers.
class HevKrUI3DToolContHost : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrUI3DToolContHost, HevKrEventSubscriber)
    ~HevKrUI3DToolContHost() override = default;

    virtual Krx3DPoint GetOrigin() const = 0;
    virtual void SetOrigin(const Krx3DPoint& origin) = 0;
    // Grows the bounding sphere to hold the sphere (centre, radius); keeps
    // the largest size.
    virtual void ExtendBounds(const Krx3DPoint& centre, double radius, double size) = 0;
    virtual void ResetBounds() = 0;
    virtual void GetBounds(Krx3DPoint& centre, double& radius) const = 0;
    virtual void SetBounds(const Krx3DPoint& centre, double radius, double size) = 0;
    virtual double GetLargestSize() const = 0;
    // A deferred redraw of the host's active document.
    virtual void Redraw() = 0;
    virtual void SetDisplayEnabled(bool enabled) = 0;
    // Tool frame to world and back.
    virtual void ToWorld(const Krx3DPoint& local, Krx3DPoint& world) const = 0;
    virtual void ToLocal(const Krx3DPoint& world, Krx3DPoint& local) const = 0;
    // Places the tool's frame (the host may move the frame's origin).
    virtual void SetFrame(Krx3DAxis& frame) = 0;
    virtual bool IsViewFixed() const = 0;
    // The input of a command the texts drawn here belong to (0: none): the
    // view keeps the texts of one input together. A host without a label
    // layout ignores it.
    virtual void SetTextGroup(int group) { (void)group; }
};

class HevKrUI3DToolCont : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrUI3DToolCont, HevKrEventSubscriber)
    // fixed 0: the tool lives in the model and its container tracks the
    // bounds of what it draws; any other value places it relative to the
    // view. The flag is kept for the tool.
    HevKrUI3DToolCont(int fixed, bool flag);
    ~HevKrUI3DToolCont() override;

    void ExtendBounds(const Krx3DPoint& centre, double radius, double size);
    void ResetBounds();
    void Redraw();
    void SetFrame(Krx3DAxis& frame);
    void ToWorld(const Krx3DPoint& local, Krx3DPoint& world) const;
    void ToLocal(const Krx3DPoint& world, Krx3DPoint& local) const;
    // Nothing in the fixed-size mode.
    void SetBounds(const Krx3DPoint& centre, double radius, double size);
    void GetBounds(Krx3DPoint& centre, double& radius) const;
    void SetReferencePoint(const Krx3DPoint& point);
    void GetReferencePoint(Krx3DPoint& point) const;
    void GetImplementation(HevKrRefPtr<HevKrUI3DToolContHost>& impl) const { impl = m_impl; }
    // Shows or hides everything the tool draws.
    void SetDisplayOption(bool show);
    // The input of the command the tool's texts belong to (0: none).
    void SetTextGroup(int group);
    void LocalToWorld(const Krx3DPoint& local, Krx3DPoint& world) const { ToWorld(local, world); }
    void WorldToLocal(const Krx3DPoint& world, Krx3DPoint& local) const { ToLocal(world, local); }
    // The difference of the transformed end point and the transformed origin.
    void LocalVectorToWorld(const Krx3DVector& local, Krx3DVector& world) const;
    void WorldVectorToLocal(const Krx3DVector& world, Krx3DVector& local) const;
    // The host has no part document to hand out: the cell stays as it is.
    static void GetPartDocument(HevKrRefPtr<HevKrPartDocument>& cell) { (void)cell; }

    int GetFixed() const { return m_fixed; }
    bool GetFlag() const { return m_flag; }
    // The host side; null without one.
    HevKrUI3DToolContHost* GetImpl() const { return m_impl.Get(); }

    using Maker = std::function<HevKrRefPtr<HevKrUI3DToolContHost>(bool viewFixed)>;
    // Installed by the host services; an empty maker removes it.
    static void SetMaker(Maker maker);
    static bool HasMaker();

private:
    int m_fixed;
    bool m_flag;
    HevKrRefPtr<HevKrUI3DToolContHost> m_impl;
};
