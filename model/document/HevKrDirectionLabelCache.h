// The labels beside the parameter-direction arrows of a surface: "U" and "V"
// followed by the order, "/" followed by the span count. Each distinct label
// text is laid out once, kept in one of three process-wide caches (one per
// prefix, never emptied), and then only drawn, screen-sized, with its cache
// handle.
//
// User-interface thread only (display callbacks); the caches are not locked.
#pragma once

#include "framework/HevKrString.h"
#include "platform/host/base/opennurbs_color.h"
#include "platform/host/base/opennurbs_point.h"

class CRhinoDisplayPipeline;
class CRhinoCacheHandle;
class ON_TextContent;

// Each draws the label of the number at the anchor (one text unit 10 screen
// pixels, aligned with the camera, moved by offset text units along the
// text's x axis) and answers the label's width in text units.
double DrawLabelU(CRhinoDisplayPipeline& pipeline, int number, const ON_3dPoint& anchor, const ON_Color& color,
                  double offset);
double DrawLabelV(CRhinoDisplayPipeline& pipeline, int number, const ON_3dPoint& anchor, const ON_Color& color,
                  double offset);
double DrawLabelSlash(CRhinoDisplayPipeline& pipeline, int number, const ON_3dPoint& anchor, const ON_Color& color,
                      double offset);

class HevKrDirectionLabelCache {
public:
    enum Prefix { U = 0, V = 1, Slash = 2 };

    struct Entry;
    // The cached entry of the prefix and number; null before its first draw.
    static const Entry* Find(Prefix prefix, int number);
    // Entries of the prefix so far.
    static int GetSize(Prefix prefix);

    static const ON_TextContent& GetText(const Entry& entry);
    static const HevKrWString& GetLabel(const Entry& entry);
    static const CRhinoCacheHandle& GetCacheHandle(const Entry& entry);

    // The label of the prefix and number, laid out on its first use.
    static const Entry& Get(Prefix prefix, int number);
    static double Draw(Prefix prefix, CRhinoDisplayPipeline& pipeline, int number, const ON_3dPoint& anchor,
                       const ON_Color& color, double offset);
};
