// Renders an icon of the user interface into a texture the display can
// draw (4 bytes per pixel, red green blue alpha, bottom row first). The UI
// layer installs the renderer at start-up; without one there is no icon.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrDspTexture.h"

class HevKrGetGuiIcon {
public:
    virtual ~HevKrGetGuiIcon() = default;
    // path: UTF-8; null when the icon cannot be rendered at that size.
    virtual HevKrRefPtr<HevKrDspTexture> GetIcon(const char* path, int width, int height) = 0;
};

// Installs the renderer (not owned); null uninstalls.
void SetGuiIconProvider(HevKrGetGuiIcon* provider);
HevKrGetGuiIcon* GetGuiIconProvider();
