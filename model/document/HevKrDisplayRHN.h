// The system's display conduit as the document services see it: a host
// display conduit drawing a list of owned drawables, constructed empty and
// disabled. The display subsystem provides the conduit; until then the
// services reach it through this interface and the creator registered for
// it (none: the services draw nothing).
#pragma once

#include <memory>

class HevKrDisplayRHN {
public:
    virtual ~HevKrDisplayRHN() = default;

    // Destroys every drawable, empties the bounding box, disables the conduit.
    virtual void Clear() = 0;
    virtual void SetDrawingMode(int mode) = 0;
    virtual bool IsEnabled() const = 0;

    using Creator = std::unique_ptr<HevKrDisplayRHN> (*)();
    // The creator used by Create; null removes it.
    static void SetCreator(Creator creator);
    // A new conduit from the registered creator; null without creator.
    static std::unique_ptr<HevKrDisplayRHN> Create();
};
