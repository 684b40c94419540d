#include "model/document/HevKrPlugInStream.h"

#include <unordered_map>
#include <utility>

namespace HevKrPlugInStream {
namespace {

const std::pair<int, const char*> kTags[] = {
    {TagVersion, "Version"},
    {TagBuildId, "OrvaneBuildId"},
    {TagFeatureManager, "FeatureManager"},
    {TagFeatureDef, "FeatureDef"},
    {TagAnalysisManager, "AnalysisManager"},
    {TagAnalysisDef, "AnalysisDef"},
    {TagCPlaneAttr, "CPlaneAttr"},
    {TagDisplayListManager, "DisplayListManager"},
    {TagDisplayList, "DisplayList"},
    {TagFeatureInput, "FeatureInput"},
    {TagFeatureInfo, "FeatureInfo"},
    {TagFeatureInfoArray, "FeatureInfoArray"},
    {TagCPlaneIndex, "CPlaneIndex"},
    {TagViewManager, "ViewManager"},
    {TagView, "View"},
    {TagPickPoint, "PickPoint"},
    {TagParType, "ParType"},
    {TagParList, "ParList"},
    {TagParListEnd, "ParListEnd"},
    {TagParVal, "ParVal"},
    {TagParArray, "ParArray"},
    {TagEnd, "End"},
};

}  // namespace

const char* TagName(int id) {
    static const std::unordered_map<int, const char*> table = [] {
        std::unordered_map<int, const char*> t;
        for (const auto& entry : kTags) {
            t.emplace(entry.first, entry.second);
        }
        return t;
    }();
    auto found = table.find(id);
    return found == table.end() ? nullptr : found->second;
}

int TagId(const std::string& name) {
    static const std::unordered_map<std::string, int> table = [] {
        std::unordered_map<std::string, int> t;
        for (const auto& entry : kTags) {
            t.emplace(entry.second, entry.first);
        }
        // The name older builds wrote for the build identifier.
        t.emplace("TAVIKBuildId", TagBuildId);
        return t;
    }();
    auto found = table.find(name);
    return found == table.end() ? TagUnknown : found->second;
}

const char* BuildId() {
#ifdef ORVANE_SOURCE_REVISION
    return ORVANE_SOURCE_REVISION;
#else
    return "0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c";
#endif
}

}  // namespace HevKrPlugInStream
