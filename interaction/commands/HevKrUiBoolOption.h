// Named on/off options the user interface shows as check boxes: each reads
// and writes its value where it lives (a host setting, a controller value),
// so the box always shows the current state.
#pragma once

#include <functional>
#include <string>
#include <utility>

class HevKrUiBoolOption {
public:
    explicit HevKrUiBoolOption(std::string caption) : m_caption(std::move(caption)) {}
    HevKrUiBoolOption(const HevKrUiBoolOption&) = delete;
    HevKrUiBoolOption& operator=(const HevKrUiBoolOption&) = delete;

    virtual ~HevKrUiBoolOption() = default;
    virtual bool GetValue() const = 0;
    virtual void SetValue(bool on) = 0;

    // The text shown beside the box (UTF-8).
    const std::string& Caption() const { return m_caption; }

private:
    std::string m_caption;
};

// An option over a getter and a setter. An empty getter reads false; an empty
// setter changes nothing.
class HevKrUiBoolOptionFun : public HevKrUiBoolOption {
public:
    HevKrUiBoolOptionFun(std::string caption, std::function<bool()> getter, std::function<void(bool)> setter)
        : HevKrUiBoolOption(std::move(caption)), m_getter(std::move(getter)), m_setter(std::move(setter)) {}
    ~HevKrUiBoolOptionFun() override = default;

    bool GetValue() const override { return m_getter ? m_getter() : false; }
    void SetValue(bool on) override {
        if (m_setter) m_setter(on);
    }

private:
    std::function<bool()> m_getter;
    std::function<void(bool)> m_setter;
};
