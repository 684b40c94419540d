// Two small host-side services: the signal that displayed analysis output
// must be refreshed (one event per burst of changes), and the unit texts of
// handle labels and preview numbers.
#pragma once

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrString.h"

class HevKrUpdateValueControlImpl : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrUpdateValueControlImpl, HevKrEventSubscriber)
    // The single object, made on first use with the pending flag set.
    static HevKrUpdateValueControlImpl& Instance();

    bool HasClassFlag() const override { return true; }
    void MarkPending() { m_pending = true; }
    bool IsPending() const { return m_pending; }
    // With the flag set: clears it and publishes HevKrParUIUpdateOutput.
    void PublishUpdateOutput();
    // Drops every listener (they get HevKrInvalidateEvent first) and every
    // publisher this object listens to.
    void Reset();

private:
    HevKrUpdateValueControlImpl() = default;
    bool m_pending = true;
};

class HevKrUIDlgUnitImpl : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrUIDlgUnitImpl, HevKrEventSubscriber)
    // Unit kinds: 1 millimetres (" mm"), 2 an angle kept in radians and shown
    // in degrees (" deg"), 4 percent (" %"); any other a plain number.
    explicit HevKrUIDlgUnitImpl(int unitKind) : m_unitKind(unitKind) {}

    int GetUnitKind() const { return m_unitKind; }
    // Two decimals and the suffix, under the "C" locale (angles converted to
    // degrees); replaces the text.
    void FormatValue(double value, HevKrWString& text) const;
    // The number at the start of the text ("C" locale); an angle is taken in
    // degrees and given back in radians, so that a formatted label reads
    // back to its value. 0 when the text starts with no number.
    double ParseValue(const HevKrWString& text) const;

private:
    int m_unitKind;
};
