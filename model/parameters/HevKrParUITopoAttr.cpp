/*
 * Stores the objects a 3D tool may snap to and the last snap, with two separate change signals.
 * The object setters call MarkChanged, while the snap setters raise just m_snapChanged, so a new
 * snap alone does not mark the record. Assign raises both, even for self-assignment.
 */
#include "model/parameters/HevKrParUITopoAttr.h"

#include <cmath>

#include "framework/HevKrParUIValue.h"

HevKrParUITopoAttr::HevKrParUITopoAttr() = default;

HevKrParUITopoAttr::~HevKrParUITopoAttr() = default;

void HevKrParUITopoAttr::Assign(const HevKrParUIAttrInterface* other) {
    const auto* source = dynamic_cast<const HevKrParUITopoAttr*>(other);
    if (source == nullptr) {
        return;
    }
    if (source != this) {
        m_snapObjects = source->m_snapObjects;
        m_secondObjects = source->m_secondObjects;
        m_secondSwitch = source->m_secondSwitch;
        m_filterSwitch1 = source->m_filterSwitch1;
        m_filterSwitch2 = source->m_filterSwitch2;
        m_snapped = source->m_snapped;
        for (int i = 0; i < 4; ++i) {
            m_snapValues[i] = source->m_snapValues[i];
        }
        m_snapParameters[0] = source->m_snapParameters[0];
        m_snapParameters[1] = source->m_snapParameters[1];
    }
    MarkChanged();
    m_snapChanged = true;
}

void HevKrParUITopoAttr::SetSnapObjects(const ObjectList& objects) {
    m_snapObjects = objects;
    MarkChanged();
}

void HevKrParUITopoAttr::SetSnapObject(const HevKrRefPtr<HevKrTopObject>& object) {
    // Replaces the whole list by one entry; a null reference therefore gives a list of length 1,
    // not an empty one.
    m_snapObjects.assign(1, object);
    MarkChanged();
}

void HevKrParUITopoAttr::SetSecondObjects(const ObjectList& objects, bool on) {
    m_secondObjects = objects;
    m_secondSwitch = on;
    MarkChanged();
}

void HevKrParUITopoAttr::SetSnapped(bool on) {
    if (on != m_snapped) {
        m_snapChanged = true;
    }
    m_snapped = on;
}

void HevKrParUITopoAttr::StoreSnapValue(int index, int value) {
    // The index is not checked; the public setters pass 0 to 3.
    if (value != m_snapValues[index]) {
        m_snapChanged = true;
    }
    m_snapValues[index] = value;
}

void HevKrParUITopoAttr::StoreSnapParameter(int index, double value) {
    const double stored = m_snapParameters[index];
    // The comparison has no tolerance, so the smallest difference counts. Going from NaN to 0.0
    // counts too, as does storing NaN twice.
    if (std::isnan(value) || std::isnan(stored) || value != stored) {
        m_snapChanged = true;
    }
    m_snapParameters[index] = value;
}

HevKrParUITopoAttr* HevKrParUITopoAttr::Of(const HevKrParUIValue& value) {
    return value.GetTopoAttr<HevKrParUITopoAttr>();
}
