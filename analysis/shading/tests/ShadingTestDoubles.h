// Recording doubles of the host side of the shading analyses: a material
// implementation that applies the platform-free rules and counts what
// reaches the host material, a tessellation, and services that record
// refreshes and answer a fixed view.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analysis/shading/HevKrShadingHost.h"
#include "analysis/shading/HevKrSpecialMaterial.h"
#include "framework/HevKrDspMapping.h"
#include "framework/HevKrDspTexture.h"
#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEvent.h"
#include "model/document/HevKrFeatureInfo.h"

namespace shading_test {

// State shared by all the doubles. Some members record calls, others (maxTextureSize, hasView,
// perspective, camera) are set by a test to steer what the services answer.
struct Journal {
    std::vector<std::string> calls;
    int refreshAll = 0;
    int tessellations = 0;
    // A balance, not a total: it falls again when a material is detached or hidden.
    int registered = 0;
    int maxTextureSize = 8192;
    int resets = 0;
    // A view whose world-to-view rotation turns x into y, y into -x.
    bool hasView = true;
    bool perspective = false;
    Krx3DPoint camera{0.0, 0.0, 100.0};
    // Gets one entry for each tessellation created, in order, so its size matches the
    // tessellations count.
    std::vector<double> lastSag;
    // Compares whole names, so a logged "RebindKeep" does not count as "Rebind".
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) {
            n += c == call ? 1 : 0;
        }
        return n;
    }
};

// A static local of an inline function is one object for the whole program, so the doubles and the
// tests in different source files see the same journal.
inline Journal& GetJournal() {
    static Journal journal;
    return journal;
}

// Stands behind the material facade. Settings are stored in public fields for the tests to read,
// and calls whose number or order matters go to the journal.
class RecordingMaterialImpl : public HevKrSpecialMaterialImplInterface {
public:
    RecordingMaterialImpl(const HevKrFeatureInfo* info, bool allObjects) : m_allObjects(allObjects) {
        if (info != nullptr) {
            // Keeps its own copy, so the material does not depend on how long the caller's info
            // lives.
            m_info = HevKrRefPtr<HevKrFeatureInfo>::Adopt(new HevKrFeatureInfo(*info));
        }
    }
    // The copy carries over the settings, the lighting and hostUpdates, so its GetLighting answers
    // the same as the source's.
    HevKrRefPtr<HevKrSpecialMaterialImplInterface> Clone() const override {
        auto copy = HevKrRefPtr<RecordingMaterialImpl>::Adopt(new RecordingMaterialImpl(*this));
        return HevKrRefPtr<HevKrSpecialMaterialImplInterface>(copy.Get());
    }
    // For a material of all objects the cell is left as it was, so the caller should pass an empty
    // one.
    void GetFeatureInfo(HevKrRefPtr<HevKrFeatureInfo>& cell) const override {
        if (!m_allObjects) {
            cell = m_info;
        }
    }
    // Compares by value, so an info made separately for the same object matches; null matches
    // nothing.
    bool IsFor(const HevKrFeatureInfo* info) const override {
        return info != nullptr && m_info && *m_info == *info;
    }
    bool AppliesToAllObjects() const override { return m_allObjects; }
    // Sets registration and active mapping together, whereas SetShown changes only the
    // registration.
    void Attach(bool) override {
        Log("Attach");
        Register(true);
        mappingActive = true;
    }
    void Detach(int) override {
        Log("Detach");
        Register(false);
        mappingActive = false;
    }
    // The two log names let a test tell whether the attachment was to be kept. A null info clears
    // the stored one, and the registration is not touched here.
    void Rebind(const HevKrFeatureInfo* info, bool keepAttached, bool allObjects) override {
        Log(keepAttached ? "RebindKeep" : "Rebind");
        m_info = info ? HevKrRefPtr<HevKrFeatureInfo>::Adopt(new HevKrFeatureInfo(*info)) : nullptr;
        m_allObjects = allObjects;
    }
    void SetQuick(bool quick) override { name = quick ? "HevKrQuickMaterial" : "HevKrMaterial"; }
    void SetMaterialColours(bool on) override { materialColours = on; }
    void SetTextureMode(bool on) override {
        textureMode = on;
        Log("SetTextureMode");
    }
    void SetRenderingMode(bool on) override { renderingMode = on; }
    void SetMixWithMaterial(bool on) override { mixWithMaterial = on; }
    void SetLighting(double a, double d, double s, double r, double t, double refl, const HevKrColor& c) override {
        // Set answers false when the clamped values equal the stored ones, and then the host
        // material is not computed again. The colour and texture flags are read only at this
        // point, so they must be set before the lighting they should affect.
        if (lighting.Set(a, d, s, r, t, refl, c)) {
            host = HevKrComputeHostMaterial(lighting, materialColours || textureMode);
            ++hostUpdates;
        }
    }
    // Answers from the host material, not from the values passed to SetLighting. Ambient and
    // diffuse both come from the ambient colour: after ambient 0.4 and diffuse 0.9 both read about
    // 0.4, to within the rounding of a byte.
    bool GetLighting(double& a, double& d, double& s, double& r, double& t, double& refl, unsigned char& red,
                     unsigned char& green, unsigned char& blue) const override {
        // Until a lighting has reached the host there is nothing to report, and the arguments stay
        // unwritten.
        if (hostUpdates == 0) {
            return false;
        }
        a = d = HevKrHsvValue(host.ambient);
        s = HevKrHsvValue(host.specular);
        r = HevKrRoughnessFromShine(host.shine);
        t = host.transparency;
        refl = host.reflectivity;
        red = static_cast<unsigned char>(host.ambient.GetRed());
        green = static_cast<unsigned char>(host.ambient.GetGreen());
        blue = static_cast<unsigned char>(host.ambient.GetBlue());
        return true;
    }
    void SetMapping(HevKrDspMapping* m, bool flag) override {
        mapping = m;
        mappingFlag = flag;
    }
    void SetTextureWrap(bool wrap) override { textureWrap = wrap; }
    void SetTexture(HevKrDspTexture* t, bool force) override {
        // A new texture, or a forced one, is marked as changed; setting the same one again without
        // force leaves its mark alone. Null just drops the texture.
        if (t != texture.Get() || force) {
            if (t != nullptr) {
                t->SetChanged(true);
            }
        }
        texture = t;
        Log("SetTexture");
    }
    // The texture's name serves as the file path, so it must be set beforehand and t must not be
    // null. The size limit is read at each call, which lets a test change it between loads.
    bool LoadTexture(HevKrDspTexture* t, bool square) override {
        return HevKrReadTextureImage(t, t->GetName().ToStdString(), square, GetJournal().maxTextureSize);
    }
    void Refresh() override { Log("Refresh"); }
    void SetShown(bool shown, bool) override {
        if (shown != registered) {
            Register(shown);
        }
    }
    void ComputeMappingNow(int, void*) override { Log("ComputeMappingNow"); }
    void UpdateMappings(HevKrProgressCallbackInterface*) override { Log("UpdateMappings"); }
    void ReactivateMapping() override {
        mappingActive = true;
        Log("ReactivateMapping");
    }

    std::string name = "HevKrMaterial";
    HevKrMaterialLighting lighting;
    HevKrHostMaterialValues host;
    int hostUpdates = 0;
    bool materialColours = false;
    bool textureMode = false;
    bool renderingMode = false;
    // The only flag here that starts out true.
    bool mixWithMaterial = true;
    bool textureWrap = false;
    bool mappingFlag = false;
    bool registered = false;
    bool mappingActive = false;
    HevKrRefPtr<HevKrDspMapping> mapping;
    HevKrRefPtr<HevKrDspTexture> texture;

private:
    // Private, so that copies are made through Clone alone.
    RecordingMaterialImpl(const RecordingMaterialImpl& other) = default;
    void Log(const char* call) { GetJournal().calls.push_back(call); }
    // Counts only transitions: showing a material twice takes the journal from 0 to 1 and leaves
    // it there.
    void Register(bool on) {
        if (on && !registered) {
            ++GetJournal().registered;
        } else if (!on && registered) {
            --GetJournal().registered;
        }
        registered = on;
    }
    HevKrRefPtr<HevKrFeatureInfo> m_info;
    bool m_allObjects;
};

class RecordingTessellation : public HevKrGlobalTessellationImplInterface {
public:
    void SetLightValue(double value) override { lightValue = value; }
    void SetControlRadius(double radius) override { controlRadius = radius; }
    void ClearMaterials() override {
        materials.clear();
        GetJournal().calls.push_back("ClearTessellationMaterials");
    }
    // Stores plain pointers without owning them; they are good only as long as the materials live.
    void AttachMaterial(HevKrSpecialMaterialImplInterface* material) override { materials.push_back(material); }
    void SetModified() override { modified = true; }
    double lightValue = 0.0;
    double controlRadius = 0.0;
    bool modified = false;
    std::vector<HevKrSpecialMaterialImplInterface*> materials;
};

class UpdateControl : public HevKrEventSubscriber {};

// Answers the shading code's questions to the host from the journal and from the lists below, and
// hands out the recording doubles.
class RecordingServices : public HevKrShadingHostServices {
public:
    HevKrRefPtr<HevKrSpecialMaterialImplInterface> CreateMaterialImpl(const HevKrFeatureInfo* info,
                                                                     bool allObjects) override {
        auto impl = HevKrRefPtr<RecordingMaterialImpl>::Adopt(new RecordingMaterialImpl(info, allObjects));
        return HevKrRefPtr<HevKrSpecialMaterialImplInterface>(impl.Get());
    }
    void RefreshAllMaterials() override { ++GetJournal().refreshAll; }
    HevKrRefPtr<HevKrGlobalTessellationImplInterface> CreateTessellation(double sag) override {
        ++GetJournal().tessellations;
        GetJournal().lastSag.push_back(sag);
        // Kept as well as returned, so that a test can inspect the tessellation made last.
        lastTessellation = HevKrRefPtr<RecordingTessellation>::Adopt(new RecordingTessellation());
        return HevKrRefPtr<HevKrGlobalTessellationImplInterface>(lastTessellation.Get());
    }
    HevKrEventSubscriber* GetUpdateValueControl() override { return control.Get(); }
    // Drops the listeners of every operation at once but keeps the control object, so a pointer
    // from GetUpdateValueControl stays usable.
    void ResetUpdateValueControl() override {
        ++GetJournal().resets;
        control->RemoveAllListeners();
        control->UnsubscribeAll();
    }
    // No progress display: callers have to cope with an empty pointer.
    std::unique_ptr<HevKrProgressCallbackInterface> CreateProgress() override { return nullptr; }
    int GetMaxTextureSize() override { return GetJournal().maxTextureSize; }
    bool WorldToView(Krx3DVector& v) override {
        if (!GetJournal().hasView) {
            return false;
        }
        // World x (1, 0, 0) becomes (0, 1, 0) and world y becomes (-1, 0, 0). Without a view the
        // vector is left as it was.
        v = Krx3DVector(-v[1], v[0], v[2]);
        return true;
    }
    bool ViewToWorld(Krx3DVector& v) override {
        if (!GetJournal().hasView) {
            return false;
        }
        // The inverse of WorldToView: (0, 1, 0) goes back to (1, 0, 0), so a round trip restores
        // the vector.
        v = Krx3DVector(v[1], -v[0], v[2]);
        return true;
    }
    // The camera is written in either case; the answer alone says whether the view is a
    // perspective one.
    bool IsPerspective(Krx3DPoint& camera) override {
        camera = GetJournal().camera;
        return GetJournal().perspective;
    }
    bool GetViewPlaneNormal(Krx3DVector& normal) override {
        normal = Krx3DVector(0.0, 0.0, 1.0);
        return GetJournal().hasView;
    }

    bool IsHidden(const HevKrFeatureInfo* info) override {
        for (const auto& hidden : hiddenObjects) {
            if (info != nullptr && *hidden == *info) {
                return true;
            }
        }
        return false;
    }
    // An entry with an empty member list still answers true; members is left alone when no entry
    // matches.
    bool GetContainerMembers(const HevKrFeatureInfo* info,
                             std::vector<HevKrRefPtr<HevKrFeatureInfo>>& members) override {
        for (const auto& entry : containers) {
            if (info != nullptr && *entry.first == *info) {
                members = entry.second;
                return true;
            }
        }
        return false;
    }

    // Filled by the tests; IsHidden and GetContainerMembers search these lists by value.
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> hiddenObjects;
    std::vector<std::pair<HevKrRefPtr<HevKrFeatureInfo>, std::vector<HevKrRefPtr<HevKrFeatureInfo>>>> containers;
    HevKrRefPtr<UpdateControl> control = HevKrRefPtr<UpdateControl>::Adopt(new UpdateControl());
    HevKrRefPtr<RecordingTessellation> lastTessellation;
};

// Installs fresh recording services and clears the journal.
inline RecordingServices* InstallRecordingServices() {
    // Assigns to the one journal instead of replacing it, so references obtained earlier remain
    // valid.
    GetJournal() = Journal();
    auto services = std::make_unique<RecordingServices>();
    // Taken before the move, since the unique_ptr is empty afterwards. Ownership passes to the
    // installer, so the caller must not delete the result.
    RecordingServices* raw = services.get();
    HevKrInstallShadingHostServices(std::move(services));
    return raw;
}

// The cast is unchecked: it holds only for a material created while the recording services were
// installed, and one that has an implementation.
inline RecordingMaterialImpl* ImplOf(const HevKrRefPtr<HevKrSpecialMaterial>& material) {
    return static_cast<RecordingMaterialImpl*>(material->GetImpl());
}

}  // namespace shading_test
