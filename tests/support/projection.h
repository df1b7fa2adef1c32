/*
 * Each matrix is 16 doubles in GL's column order: row r of column c is at c * 4 + r, and points
 * are columns multiplied from the right. The basic builders feed fittedProjection and
 * fittedModelview, and project takes a model point through both to pixels. shaftOutlineBox does
 * this for rings of points on the shaft and keeps the extremes. The functions share no state, so
 * they can be called in any order.
 */
#pragma once

// The camera and the fit worked out without GL, in double precision, from the
// view's own constants, to check what the view leaves in GL's matrices and on
// screen.

#include "record/shaft_dimensions.h"
#include "support/mat4.h"
#include "view/camera.h"

#include <array>
#include <cmath>

inline Mat4 identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// The product a * b: applied to a point, b acts first and a second. m must start at zero, because
// the innermost loop adds into it.
inline Mat4 multiply(const Mat4& a, const Mat4& b) {
    Mat4 m{};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 4; ++k) {
                m[c * 4 + r] += a[k * 4 + r] * b[c * 4 + k];
            }
        }
    }
    return m;
}

// Dividing by 360 halves the angle and turns it into radians: 90 degrees gives tan(45°), so f = 1.
// m[11] = -1 makes clip w the distance in front of the eye, and after division by it z = -zNear
// becomes -1 and z = -zFar becomes 1. aspect must not be zero, nor zNear equal zFar.
inline Mat4 perspective(double fovyDegrees, double aspect, double zNear, double zFar) {
    const double f = 1.0 / std::tan(fovyDegrees * M_PI / 360.0);
    Mat4 m{};
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (zFar + zNear) / (zNear - zFar);
    m[11] = -1;
    m[14] = 2 * zFar * zNear / (zNear - zFar);
    return m;
}

// The eye must differ from the centre and up must not be parallel to the view direction, or a zero
// length is divided by and the matrix fills with NaN. u is already a unit vector, since s and f
// are perpendicular unit vectors.
inline Mat4 lookAt(std::array<double, 3> eye, std::array<double, 3> centre,
                   std::array<double, 3> up) {
    auto normalise = [](std::array<double, 3> v) {
        const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        return std::array<double, 3>{v[0] / l, v[1] / l, v[2] / l};
    };
    auto cross = [](std::array<double, 3> a, std::array<double, 3> b) {
        return std::array<double, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                     a[0] * b[1] - a[1] * b[0]};
    };
    const auto f = normalise({centre[0] - eye[0], centre[1] - eye[1], centre[2] - eye[2]});
    const auto s = normalise(cross(f, up));
    const auto u = cross(s, f);
    Mat4 m = identity();
    for (int i = 0; i < 3; ++i) {
        m[i * 4 + 0] = s[i];
        m[i * 4 + 1] = u[i];
        m[i * 4 + 2] = -f[i];
    }
    // The rotation applied to -eye, so that the eye lands at the origin. The third row holds -f,
    // hence the plus signs there.
    m[12] = -(s[0] * eye[0] + s[1] * eye[1] + s[2] * eye[2]);
    m[13] = -(u[0] * eye[0] + u[1] * eye[1] + u[2] * eye[2]);
    m[14] = f[0] * eye[0] + f[1] * eye[1] + f[2] * eye[2];
    return m;
}

inline Mat4 scaling(double k) {
    Mat4 m = identity();
    m[0] = m[5] = m[10] = k;
    return m;
}

inline Mat4 translation(double x, double y, double z) {
    Mat4 m = identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

// Counter-clockwise about a unit axis, seen from its positive end.
inline Mat4 rotation(double degrees, double x, double y, double z) {
    // The axis must have length 1, or the matrix also distorts. For 90 degrees about z, m[0] = 0
    // and m[1] = 1, so (1, 0, 0) goes to (0, 1, 0).
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a), t = 1 - c;
    Mat4 m = identity();
    m[0] = x * x * t + c;
    m[1] = y * x * t + z * s;
    m[2] = x * z * t - y * s;
    m[4] = x * y * t - z * s;
    m[5] = y * y * t + c;
    m[6] = y * z * t + x * s;
    m[8] = x * z * t + y * s;
    m[9] = y * z * t - x * s;
    m[10] = z * z * t + c;
    return m;
}

inline Mat4 fittedProjection(int width, int height) {
    return perspective(fieldOfView, double(width) / height, nearPlane, farPlane);
}

inline Mat4 camera() {
    return lookAt({eyePosition[0], eyePosition[1], eyePosition[2]}, {0, 0, 0}, {0, 1, 0});
}

// The fitted pose: the middle of the thread at the view centre, thread length
// plus size over 1.5 view units.
inline Mat4 fittedModelview(const ShaftDimensions& d) {
    // Read from the right: a thread of length 40 first moves by -20 along z, so its middle is at
    // the origin and stays there when scaled.
    return multiply(multiply(camera(), scaling(fitScale(d))),
                    translation(0, 0, -threadLength(d) / 2));
}

// Window coordinates (origin bottom left, in pixels) of a model point.
inline std::array<double, 3> project(const Mat4& projection, const Mat4& modelview, int width,
                                     int height, std::array<double, 3> p) {
    const Mat4 pm = multiply(projection, modelview);
    double clip[4];
    for (int r = 0; r < 4; ++r) {
        clip[r] = pm[r] * p[0] + pm[4 + r] * p[1] + pm[8 + r] * p[2] + pm[12 + r];
    }
    // Division by clip w gives -1 to 1 across the view; in a window 400 wide, 0 becomes 200. The
    // third value stays in that range and is not scaled to a window depth.
    return {(clip[0] / clip[3] + 1) * width / 2, (clip[1] / clip[3] + 1) * height / 2,
            clip[2] / clip[3]};
}

struct PixelBox {
    double left, bottom, right, top;
};

// The box that the whole shaft's outline covers in a window of the given size,
// in the fitted pose: sampled rings along its profile.
inline PixelBox shaftOutlineBox(const ShaftDimensions& d, int width, int height) {
    const ShaftProfile s = shaftProfile(d);
    struct Ring {
        double z, radius;
    } rings[] = {{-d.chamferSize, d.outerRadius - d.chamferSize},
                 {0, d.outerRadius},
                 {s.threadLength, d.outerRadius},
                 {s.neckEnd, d.rootRadius},
                 {s.restStart, s.restRadius},
                 {s.shaftEnd, s.restRadius}};
    const Mat4 projection = fittedProjection(width, height), modelview = fittedModelview(d);
    // The box starts inside out, so the first projected point sets all four sides.
    PixelBox box{1e300, 1e300, -1e300, -1e300};
    for (const Ring& ring : rings) {
        // Steps of a tenth of a degree. Straight flanks between rings stay straight in the
        // projection, so their extremes lie on the rings.
        for (int k = 0; k < 3600; ++k) {
            const double a = k * 2 * M_PI / 3600;
            const auto w = project(projection, modelview, width, height,
                                   {ring.radius * std::cos(a), ring.radius * std::sin(a), ring.z});
            box.left = std::fmin(box.left, w[0]);
            box.right = std::fmax(box.right, w[0]);
            box.bottom = std::fmin(box.bottom, w[1]);
            box.top = std::fmax(box.top, w[1]);
        }
    }
    return box;
}
