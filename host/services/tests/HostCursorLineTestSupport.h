// The cursor line through a client pixel of a view as an OpenCASCADE line,
// for the drag tests that check a handle's moves against closed forms.
#pragma once

#include <gtest/gtest.h>

#include <gp_Dir.hxx>
#include <gp_Lin.hxx>
#include <gp_Pnt.hxx>

#include "platform/host/document/rhinoSdk.h"

namespace host_test {

// From the near plane towards the far one; a test failure when the view
// gives no line there.
inline gp_Lin CursorLineOf(const CRhinoView& view, int x, int y) {
    ON_Line l;
    EXPECT_TRUE(view.ActiveViewport().VP().GetFrustumLine(x, y, l));
    return gp_Lin(gp_Pnt(l.from.x, l.from.y, l.from.z), gp_Dir(l.to.x - l.from.x, l.to.y - l.from.y, l.to.z - l.from.z));
}

}  // namespace host_test
