// The tags of the plug-in data block and the limits its reader enforces.
//
// The block is a flat sequence of records, each starting with its tag written
// as text (the tag's name); the numbers below never reach the file, they are
// what error messages report. Nothing in the block carries a length, so the
// reader relies on the record structure to stay in step and, when a record is
// damaged, on finding the next record's tag again.
#pragma once

#include <cstdint>
#include <string>

namespace HevKrPlugInStream {

enum Tag : int {
    TagUnknown = 0,
    TagVersion = 1,
    TagBuildId = 2,
    TagFeatureManager = 10,
    TagFeatureDef = 11,
    TagAnalysisManager = 14,
    TagAnalysisDef = 15,
    TagCPlaneAttr = 16,
    TagDisplayListManager = 17,
    TagDisplayList = 18,
    TagFeatureInput = 20,
    TagFeatureInfo = 21,
    TagFeatureInfoArray = 22,
    TagCPlaneIndex = 26,
    TagViewManager = 27,
    TagView = 28,
    // Follows an input item's record when the item has a pick point (a typed
    // or picked position): the point, the modifier keys and the
    // construction-plane index. Items without one are written as before.
    TagPickPoint = 29,
    TagParType = 50,
    TagParList = 51,
    TagParListEnd = 52,
    TagParVal = 53,
    TagParArray = 54,
    TagEnd = 9999
};

// The version this release writes.
constexpr int kCurrentVersion = 100;
// The deepest nesting of parameter lists (and array elements) written or
// read. Deeper trees are refused when writing, so that every written block
// reads back, and end the list when reading.
constexpr int kMaxNesting = 64;
// The longest tag name; text longer than this is never a tag.
constexpr std::size_t kMaxTagLength = 32;

// The tag's name; null for an id that is not a tag.
const char* TagName(int id);
// The id of a tag name (the alias "TAVIKBuildId" gives TagBuildId); 0 for
// any other text.
int TagId(const std::string& name);
// The identifier of the build: 40 lower-case hexadecimal digits.
const char* BuildId();

}  // namespace HevKrPlugInStream
