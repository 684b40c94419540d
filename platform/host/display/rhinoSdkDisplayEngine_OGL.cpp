/*
 * Answers the largest texture size from one process-wide query that can be replaced at run time,
 * or 8192 while none is installed.
 */
#include "platform/host/display/rhinoSdkDisplayEngine_OGL.h"

namespace {

std::function<int()>& Query()
{
    static std::function<int()> query;
    return query;
}

}  // namespace

int CRhinoDisplayEngine_OGL::MaxTextureSize() const
{
    const std::function<int()>& q = Query();
    return q ? q() : 8192;
}

namespace zh {

void SetMaxTextureSizeQuery(std::function<int()> query)
{
    Query() = std::move(query);
}

}  // namespace zh
