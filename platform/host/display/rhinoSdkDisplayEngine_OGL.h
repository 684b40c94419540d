// Stands in for the host SDK: CRhinoDisplayEngine_OGL, the OpenGL display
// engine, here only as far as asking its largest texture size. Headless the
// answer is 8192; a shell with a GL backend installs its query with
// zh::SetMaxTextureSizeQuery.
#pragma once

#include <functional>

class CRhinoDisplayEngine_OGL {
public:
    CRhinoDisplayEngine_OGL() = default;
    CRhinoDisplayEngine_OGL(const CRhinoDisplayEngine_OGL&) = delete;
    CRhinoDisplayEngine_OGL& operator=(const CRhinoDisplayEngine_OGL&) = delete;
    virtual ~CRhinoDisplayEngine_OGL() = default;

    // The engine's own drawing operations, which a subclass provides.
    virtual bool StartDrawing() = 0;
    virtual bool EndDrawing() = 0;

    // The largest texture edge in pixels. Throws what the backend's query throws.
    int MaxTextureSize() const;
};

namespace zh {

// Replaces the query behind MaxTextureSize; an empty function restores the
// headless answer 8192.
void SetMaxTextureSizeQuery(std::function<int()> query);

}  // namespace zh
