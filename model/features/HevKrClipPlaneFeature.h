// The clipping plane of the section dialogs: while enabled, every view of
// the active document is cut open along the plane (the host clips away the
// side the plane's normal points to). HevKrClipPlaneFeature is the process-
// wide object holding the plane; HevKrClipPlaneFeatureImpl puts it into the
// views as clipping records and takes it out again.
//
// Every enable marks its records with a new clip id; a disable removes the
// records of the latest id only, so other clipping planes in the views stay.
// Enabling again while enabled first takes out the records of the previous
// enable: each view holds at most one record of this feature.
#pragma once

#include <memory>

#include "framework/HevKrEventSubscriber.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "platform/host/base/opennurbs_uuid.h"

class HevKrClipPlaneFeatureImpl {
public:
    HevKrClipPlaneFeatureImpl() = default;
    virtual ~HevKrClipPlaneFeatureImpl();
    HevKrClipPlaneFeatureImpl(const HevKrClipPlaneFeatureImpl&) = delete;
    HevKrClipPlaneFeatureImpl& operator=(const HevKrClipPlaneFeatureImpl&) = delete;

    void SetPlane(const KrxMatPlane& plane) { m_plane = plane; }
    const KrxMatPlane& GetPlane() const { return m_plane; }

    // With an active document: removes the records of the previous enable,
    // then appends to every view's clipping planes one enabled record of the
    // plane's equation under a new clip id. False (views unchanged) without
    // an active document or for a plane whose axes are not finite or are
    // parallel.
    bool Enable();
    // With an active document: removes from every view the records of the
    // current clip id. False without an active document.
    bool Disable();

    // The id of the latest enable; nil before the first.
    const ON_UUID& GetClipId() const { return m_clipId; }

private:
    KrxMatPlane m_plane;
    ON_UUID m_clipId;
};

class HevKrClipPlaneFeature : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrClipPlaneFeature, HevKrEventSubscriber)

    // The process-wide feature, made on the first call; its destruction (at
    // unload) disables the clip.
    static HevKrClipPlaneFeature& Instance();

    HevKrClipPlaneFeature();
    ~HevKrClipPlaneFeature() override;
    HevKrClipPlaneFeature(const HevKrClipPlaneFeature&) = delete;
    HevKrClipPlaneFeature& operator=(const HevKrClipPlaneFeature&) = delete;

    // Stores the plane here and in the implementation; the views change at
    // the next Enable.
    void SetPlane(const KrxMatPlane& plane);
    const KrxMatPlane& GetPlane() const { return m_plane; }
    bool Enable();
    bool Disable();

    HevKrClipPlaneFeatureImpl& GetImpl() const { return *m_impl; }

private:
    KrxMatPlane m_plane;
    std::unique_ptr<HevKrClipPlaneFeatureImpl> m_impl;
};
