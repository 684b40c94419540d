// What a build of a command reads, as one comparable key: every value of the
// parameter lists (names, kinds and values, arrays and sub-lists included)
// and every input item (the objects it refers to by run-time serial number
// and component, replacement, path, pick point and coordinates).
//
// A command builds its preview again only when the key differs from the
// key the last build left: a host object edited or replaced gets a new
// serial, so a changed input changes the key as a changed value does.
// Parameters of a kind the key cannot describe make the key incomplete;
// an incomplete key never equals another, and the build always runs.
#pragma once

#include <cstddef>
#include <string>

class HevKrFeatureInfo;
class HevKrParBase;

class HevKrBuildStateKey {
public:
    HevKrBuildStateKey() = default;

    // Adds the parameter and everything below it.
    void Add(const HevKrParBase* parameter);

    bool IsComplete() const { return m_complete && !m_bytes.empty(); }
    // Equal only when both are complete and describe the same state.
    bool Matches(const HevKrBuildStateKey& other) const {
        return IsComplete() && other.IsComplete() && m_bytes == other.m_bytes;
    }
    void Clear() {
        m_bytes.clear();
        m_complete = true;
    }

private:
    template <class T>
    void Put(const T& value);
    void PutText(const char16_t* text, size_t length);
    void PutInfo(const HevKrFeatureInfo* info);

    std::string m_bytes;
    bool m_complete = true;
};
