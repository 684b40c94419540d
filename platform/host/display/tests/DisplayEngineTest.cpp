// The display engine's texture limit: headless answer and installed queries.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/host/display/rhinoSdkDisplayEngine_OGL.h"

namespace {

// Both drawing hooks just report success, so the test can ask for the texture limit without any
// graphics context.
class Engine : public CRhinoDisplayEngine_OGL {
public:
    bool StartDrawing() override { return true; }
    bool EndDrawing() override { return true; }
};

TEST(DisplayEngine, MaxTextureSizeHeadlessAndThroughABackend)
{
    Engine engine;
    EXPECT_EQ(engine.MaxTextureSize(), 8192);
    zh::SetMaxTextureSizeQuery([] { return 16384; });
    EXPECT_EQ(engine.MaxTextureSize(), 16384);
    zh::SetMaxTextureSizeQuery([]() -> int { throw std::runtime_error("no context"); });
    EXPECT_THROW(engine.MaxTextureSize(), std::runtime_error);
    // The query is installed through a free function, not on engine, so clearing it here keeps it
    // from reaching other tests.
    zh::SetMaxTextureSizeQuery(nullptr);
    EXPECT_EQ(engine.MaxTextureSize(), 8192);
}

}  // namespace
