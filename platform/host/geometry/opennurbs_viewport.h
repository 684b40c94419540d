// Stands in for the host SDK: ON_Viewport, the camera of a view as pure math.
//
// Conventions (ours): the camera frame has its origin at the camera location,
// Z pointing back (against the view direction), Y the up direction made
// perpendicular to it and X = Y x Z. The frustum (left, right, bottom, top,
// near, far) lies in camera coordinates, near and far being positive
// distances in front of the camera; for a perspective view left..top are
// measured on the near plane. Clip coordinates run from -1 to 1 in x and y
// and from -1 (near plane) to +1 (far plane) in z. Screen coordinates are
// pixels: x from port left to port right, y from port bottom to port top
// (a window port has bottom > top, y pointing down), z from port near (at
// the near plane) to port far.
#pragma once

#include "platform/host/geometry/opennurbs_object.h"

class ON_Viewport : public ON_Geometry {
    ON_OBJECT_DECLARE(ON_Viewport)
public:
    // A perspective camera at (0, 0, 100) looking down -Z with up +Y, a
    // frustum of +-1 at near 1, far 1000, screen port 0..1000 x 0..1000.
    ON_Viewport();

    ON_Viewport* Duplicate() const override { return new ON_Viewport(*this); }
    bool IsValid(ON_TextLog* text_log = nullptr) const override;
    bool IsValidCamera() const;
    bool IsValidFrustum() const;

    bool SetProjection(ON::view_projection projection);
    ON::view_projection Projection() const { return m_projection; }
    bool IsParallelProjection() const { return m_projection == ON::parallel_view; }
    bool IsPerspectiveProjection() const { return m_projection == ON::perspective_view; }

    // Camera. Setters refuse a point or vector that is not finite, and a zero
    // direction or up.
    bool SetCameraLocation(const ON_3dPoint& location);
    bool SetCameraDirection(const ON_3dVector& direction);
    bool SetCameraUp(const ON_3dVector& up);
    const ON_3dPoint& CameraLocation() const { return m_location; }
    const ON_3dVector& CameraDirection() const { return m_direction; }
    const ON_3dVector& CameraUp() const { return m_up; }
    // The camera frame; false when direction and up are parallel.
    bool GetCameraFrame(ON_3dPoint& location, ON_3dVector& xaxis, ON_3dVector& yaxis, ON_3dVector& zaxis) const;
    ON_3dVector CameraX() const;
    ON_3dVector CameraY() const;
    ON_3dVector CameraZ() const;

    // Frustum; refused unless left < right, bottom < top, near < far, all
    // finite, and near > 0 for a perspective projection.
    bool SetFrustum(double left, double right, double bottom, double top, double near_dist, double far_dist);
    bool GetFrustum(double* left, double* right, double* bottom, double* top, double* near_dist = nullptr,
                    double* far_dist = nullptr) const;
    double FrustumNear() const { return m_frustum[4]; }
    double FrustumFar() const { return m_frustum[5]; }
    // A symmetric perspective frustum at the given near distance whose width
    // matches a 35 mm film (36 mm across the wider screen direction) behind
    // a lens of the given focal length, and whose aspect is the screen port's.
    bool SetCamera35mmLensLength(double lens_length);
    // The focal length that the frustum's width answers to; false unless perspective.
    bool GetCamera35mmLensLength(double* lens_length) const;

    // Screen port in pixels; refused when left == right or top == bottom.
    bool SetScreenPort(int port_left, int port_right, int port_bottom, int port_top, int port_near = 0,
                       int port_far = 1);
    bool GetScreenPort(int* port_left, int* port_right, int* port_bottom, int* port_top, int* port_near = nullptr,
                       int* port_far = nullptr) const;
    // Width over height, both taken positive; false for an empty port.
    bool GetScreenPortAspect(double& aspect) const;

    // The frustum window becomes the part of it that the screen rectangle
    // shows (left, top, right, bottom in screen pixels), so what was inside
    // the rectangle fills the port; a rectangle of another shape than the
    // port stretches the view. False, viewport unchanged, for an empty
    // rectangle or an invalid viewport.
    bool ZoomToScreenRect(int screen_x0, int screen_y0, int screen_x1, int screen_y1);
    // Moves the camera by the transformation (location as a point, direction
    // and up as vectors); false, viewport unchanged, when the result is no
    // valid camera.
    bool Transform(const ON_Xform& xform) override;

    // The 4x4 transform from one coordinate system to another (world,
    // camera, clip, screen); each pair is mutually inverse. False, xform
    // unchanged, when the camera, frustum or port is invalid.
    bool GetXform(ON::coordinate_system srcCS, ON::coordinate_system destCS, ON_Xform& xform) const;

    // The line of all world points seen at the screen point (x, y): from the
    // far plane to the near plane. False for an invalid viewport or a
    // screen point that is not finite.
    bool GetFrustumLine(double screenx, double screeny, ON_Line& world_line) const;

    // Pixels per world unit at the depth of the point; false when the point
    // is not in front of a perspective camera.
    bool GetWorldToScreenScale(const ON_3dPoint& point_in_frustum, double* pixels_per_unit) const;

private:
    ON::view_projection m_projection = ON::perspective_view;
    ON_3dPoint m_location{0.0, 0.0, 100.0};
    ON_3dVector m_direction{0.0, 0.0, -1.0};
    ON_3dVector m_up{0.0, 1.0, 0.0};
    double m_frustum[6] = {-1.0, 1.0, -1.0, 1.0, 1.0, 1000.0};
    int m_port[6] = {0, 1000, 1000, 0, 0, 1};
};
