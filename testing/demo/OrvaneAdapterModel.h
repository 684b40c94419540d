// The stored adapter model (adapter.zh3dm): no command makes an adapter, so
// this writer is the only way to a document that holds one.
#pragma once

#include <string>

#include "framework/HevKrBaseUnknown.h"

class CRhinoDoc;
class HevKrFeatureCreator;

namespace orvane_demo {

// "Floor" z = 0 over x in [0, 100], y in [0, 50] and "Wall" y = 0 over x in
// [0, 100], z in [0, 50], meeting at 90 degrees along the x axis; the round
// of radius 5 along their edge for x in [0, 50] and the round of radius 8 for
// x in [50, 100], the results of the fillet features "Fillet.1" and
// "Fillet.2" between floor and wall (and named after them); and one adapter
// feature "Adapter.1" over both fillets with
// the two planes as supports, cutting the fillets back to x = kCut1 and
// x = kCut2. All on the layer "Surfaces".
struct AdapterLayout {
    static constexpr double kLength = 100.0;
    static constexpr double kWidth = 50.0;
    static constexpr double kRadius1 = 5.0;
    static constexpr double kRadius2 = 8.0;
    static constexpr double kJoint = 50.0;
    static constexpr double kCut1 = 40.0;
    static constexpr double kCut2 = 60.0;
};

// Adds the objects and the three features to the document and the feature
// manager.
bool BuildAdapterDocument(CRhinoDoc& doc, std::string* error = nullptr);
// Opens a new document, builds the model and saves it with the plug-in's
// data block (the feature definitions) to the path.
bool WriteAdapterModel(const std::string& utf8_path, std::string* error = nullptr);
// The creator of the model's two feature types (the fillet and the
// adapter), which the writer gives the feature manager when it has none.
HevKrRefPtr<HevKrFeatureCreator> MakeAdapterModelCreator();

}  // namespace orvane_demo
