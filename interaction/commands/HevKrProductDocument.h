// The product a command works in: the level above the part document. On the
// host there is exactly one product, without a name, holding every object.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrString.h"

class HevKrFeatureInfo;
class HevKrFeatureInfoImpl;

class HevKrProductDocumentImpl : public HevKrBaseUnknown {
public:
    HevKrProductDocumentImpl() = default;
    const HevKrString& GetName() const { return m_name; }
    bool operator==(const HevKrProductDocumentImpl& other) const { return m_name == other.m_name; }
    bool operator!=(const HevKrProductDocumentImpl& other) const { return !(*this == other); }
    // Every object belongs to the host's one product.
    bool Contains(const HevKrFeatureInfoImpl& object, int, int) const;

private:
    HevKrString m_name;
};

class HevKrProductDocument : public HevKrBaseUnknown {
public:
    explicit HevKrProductDocument(const HevKrRefPtr<HevKrProductDocumentImpl>& impl);
    ~HevKrProductDocument() override;

    // The two products' names are equal (two empty names are).
    bool IsSameAs(const HevKrProductDocument& other) const;
    bool Differs(const HevKrProductDocument& other) const { return !IsSameAs(other); }
    // False for an empty object or implementation; otherwise the
    // implementation's answer for the object.
    bool Contains(const HevKrRefPtr<HevKrFeatureInfo>& object, int a, int b) const;
    HevKrString GetName() const;

private:
    HevKrRefPtr<HevKrProductDocumentImpl>* m_impl;
};
