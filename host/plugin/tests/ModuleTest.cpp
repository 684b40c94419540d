// The built plug-in library as the host sees it: loaded by dlopen, its
// exports read by name.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "platform/host/base/opennurbs_uuid.h"

namespace {

void* Module() {
    // The static runs dlopen once, and a failed load stays null for later calls too. RTLD_NOW
    // resolves the library's undefined functions here, so a missing one fails the load instead of
    // a later call.
    static void* handle = dlopen(ZOR_PLUGIN_MODULE, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

// Result can't be deduced and the cast is unchecked, so the caller must name the export's exact
// return type. A missing export fails the test but yields zero or null, letting the remaining
// checks run.
template <class Result>
Result Call(const char* name) {
    void* symbol = dlsym(Module(), name);
    EXPECT_NE(symbol, nullptr) << name;
    if (symbol == nullptr) {
        return Result();
    }
    return reinterpret_cast<Result (*)()>(symbol)();
}

std::u16string Wide(const char* name) {
    // A u16string must not be built from null, so a missing text becomes an empty string.
    const char16_t* text = Call<const char16_t*>(name);
    return text != nullptr ? std::u16string(text) : std::u16string();
}

}  // namespace

TEST(PlugInModule, LoadsWithEveryExport) {
    ASSERT_NE(Module(), nullptr) << dlerror();
    EXPECT_EQ(Wide("RhinoPlugInName"), u"Orvane");
    EXPECT_EQ(std::string(Call<const char*>("RhinoPlugInVersion")), "1.3.4.1");
    EXPECT_EQ(Call<unsigned int>("RhinoPlugInSdkVersion"), 2348836105u);
    EXPECT_EQ(Call<unsigned int>("RhinoPlugInSdkServiceRelease"), 2383182089u);
    EXPECT_EQ(Call<unsigned int>("RhinoPlugInMfcVersion"), 0x0E00u);
    EXPECT_EQ(Call<unsigned int>("RhinoPlugInMscVersion"), 1929u);
    EXPECT_EQ(Call<int>("RhinoPlugInUsesMfc"), 1);
    EXPECT_EQ(Wide("RhinoPlugInDeveloperPhone"), u"n/a");
    EXPECT_EQ(Wide("RhinoPlugInDeveloperFax"), u"n/a");
    for (const char* name : {"RhinoPlugInDeveloperOrganization", "RhinoPlugInDeveloperAddress",
                             "RhinoPlugInDeveloperCountry", "RhinoPlugInDeveloperEmail",
                             "RhinoPlugInDeveloperWebsite", "RhinoPlugInUpdateURL"}) {
        EXPECT_FALSE(Wide(name).empty()) << name;
    }
}

TEST(PlugInModule, IdIsAGuid) {
    ASSERT_NE(Module(), nullptr) << dlerror();
    const std::u16string id = Wide("RhinoPlugInId");
    // 32 hex digits and 4 hyphens.
    ASSERT_EQ(id.size(), 36u);
    std::string narrow(id.begin(), id.end());
    const ON_UUID parsed = ON_UuidFromString(narrow.c_str());
    EXPECT_FALSE(parsed == ON_UUID());
    // Version 4 (random) in the RFC 4122 variant: chosen once, never derived.
    EXPECT_EQ(parsed.Data3 >> 12, 4);
    // The top two bits must be 10: a byte of 0xA7 masked with 0xC0 gives 0x80.
    EXPECT_EQ(parsed.Data4[0] & 0xC0, 0x80);
}
