// Plain value types of the engine: points, sizes, rectangles, colours, 2D affine transforms, and the
// one conversion from seconds to the integer microseconds all engine time is kept in.
#pragma once

#include <cmath>
#include <cstdint>

namespace eng {

// All engine clocks count whole microseconds so frame-stepped delays fire on an exact frame.
inline int64_t toMicros(double seconds) {
    // Rounds to the nearest microsecond, halves away from zero: 1/60 s becomes 16667, where a
    // plain cast would cut it to 16666.
    return static_cast<int64_t>(std::llround(seconds * 1e6));
}
inline double toSeconds(int64_t micros) {
    // Exact microsecond counts are kept only up to 2^53, the limit for whole numbers in a double;
    // do clock sums in integers and convert last.
    return static_cast<double>(micros) / 1e6;
}

// A pair of floats used for points, offsets and anchor fractions alike. Nothing is validated, so
// infinities and NaN pass through the arithmetic.
struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float px, float py) : x(px), y(py) {}

    Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    // The divisor is not checked, so s must not be zero.
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    Vec2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }
    // Exact float comparison: values reached by different calculations may differ in the last bit
    // and compare unequal, and a NaN never equals anything.
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when only comparing: test it against r * r instead of length() against
    // r.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    float distanceSquared(const Vec2& o) const { return (*this - o).lengthSquared(); }
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // The z part of the 3D cross product. With y pointing up it is positive when o lies
    // counter-clockwise of this vector: (1, 0) cross (0, 1) is 1.
    float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    // Angle of the vector in radians, counter-clockwise from +x.
    float getAngle() const { return std::atan2(y, x); }
    Vec2 getNormalized() const {
        float l = length();
        // The zero vector has no direction and comes back as zero, which avoids a division by
        // zero; callers cannot count on a length of 1. (3, 4) has length 5 and becomes (0.6, 0.8).
        return l > 0.f ? Vec2{x / l, y / l} : Vec2{};
    }
    void normalize() { *this = getNormalized(); }
    // t is not clamped: from (0, 0) to (10, 0), 0.25 gives (2.5, 0) and 1.5 overshoots to (15, 0).
    Vec2 lerp(const Vec2& to, float t) const { return *this + (to - *this) * t; }
    bool isZero() const { return x == 0.f && y == 0.f; }

    // Only declared here, because Vec2 is still incomplete inside its own body; the values are set
    // below the struct.
    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};
inline Vec2 operator*(float s, const Vec2& v) {
    return v * s;
}
using Point = Vec2;

// Being inline, these can be defined in a header that many sources include and still be one object
// each. Being constexpr, they are ready before any dynamic initialisation runs.
inline constexpr Vec2 Vec2::ZERO{0.f, 0.f};
// Anchors are fractions of a size, not lengths: x runs from 0 at the left to 1 at the right, y
// from 0 at the bottom to 1 at the top.
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0.f, 0.f};
inline constexpr Vec2 Vec2::ANCHOR_TOP_LEFT{0.f, 1.f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_RIGHT{1.f, 0.f};
inline constexpr Vec2 Vec2::ANCHOR_TOP_RIGHT{1.f, 1.f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_LEFT{0.f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_RIGHT{1.f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_TOP{0.5f, 1.f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM{0.5f, 0.f};

struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    Size operator*(float s) const { return {width * s, height * s}; }
    Size operator/(float s) const { return {width / s, height / s}; }
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }

    static const Size ZERO;
};
inline constexpr Size Size::ZERO{0.f, 0.f};

// The origin is the minimum corner, which holds only while width and height are not negative. With
// a negative width getMaxX() falls below getMinX() and containsPoint() is false for every point.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    float getMaxY() const { return origin.y + size.height; }
    // Edges are inside: a point on the border counts as contained.
    bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool intersectsRect(const Rect& r) const {
        // Two rectangles miss each other only if a gap separates them on some axis. The
        // comparisons are strict, so shared edges count as meeting, in line with containsPoint: x
        // ranges 0 to 10 and 10 to 20 intersect.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
    bool operator==(const Rect& r) const { return equals(r); }

    static const Rect ZERO;
};
inline constexpr Rect Rect::ZERO{0.f, 0.f, 0.f, 0.f};

struct Color3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t pr, uint8_t pg, uint8_t pb) : r(pr), g(pg), b(pb) {}
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }

    static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, ORANGE, MAGENTA, GRAY;
};
inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};
inline constexpr Color3B Color3B::RED{255, 0, 0};
inline constexpr Color3B Color3B::GREEN{0, 255, 0};
inline constexpr Color3B Color3B::BLUE{0, 0, 255};
inline constexpr Color3B Color3B::YELLOW{255, 255, 0};
inline constexpr Color3B Color3B::ORANGE{255, 127, 0};
inline constexpr Color3B Color3B::MAGENTA{255, 0, 255};
inline constexpr Color3B Color3B::GRAY{166, 166, 166};

struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t pr, uint8_t pg, uint8_t pb, uint8_t pa) : r(pr), g(pg), b(pb), a(pa) {}
    // Alpha has no default, so a Color3B never turns into a Color4B without the caller choosing an
    // opacity.
    constexpr Color4B(const Color3B& c, uint8_t pa) : r(c.r), g(c.g), b(c.b), a(pa) {}
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4B& o) const { return !(*this == o); }

    static const Color4B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, GRAY;
};
inline constexpr Color4B Color4B::WHITE{255, 255, 255, 255};
// Alpha is 255 here too: this is opaque black, not a transparent colour.
inline constexpr Color4B Color4B::BLACK{0, 0, 0, 255};
inline constexpr Color4B Color4B::RED{255, 0, 0, 255};
inline constexpr Color4B Color4B::GREEN{0, 255, 0, 255};
inline constexpr Color4B Color4B::BLUE{0, 0, 255, 255};
inline constexpr Color4B Color4B::YELLOW{255, 255, 0, 255};
inline constexpr Color4B Color4B::GRAY{166, 166, 166, 255};

struct Color4F {
    float r = 1.f;
    float g = 1.f;
    float b = 1.f;
    float a = 1.f;

    constexpr Color4F() = default;
    constexpr Color4F(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}
    // Maps 0..255 to 0..1, so 255 becomes exactly 1 and 127 about 0.498. It is explicit because
    // the scale changes along with the type.
    constexpr explicit Color4F(const Color4B& c)
        : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
    bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4F& o) const { return !(*this == o); }

    static const Color4F WHITE, BLACK, RED, GREEN, BLUE;
};
inline constexpr Color4F Color4F::WHITE{1.f, 1.f, 1.f, 1.f};
inline constexpr Color4F Color4F::BLACK{0.f, 0.f, 0.f, 1.f};
inline constexpr Color4F Color4F::RED{1.f, 0.f, 0.f, 1.f};
inline constexpr Color4F Color4F::GREEN{0.f, 1.f, 0.f, 1.f};
inline constexpr Color4F Color4F::BLUE{0.f, 0.f, 1.f, 1.f};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    // The defaults form the identity. Keep the member order a, b, c, d, tx, ty: the braced results
    // in operator* and inverse() fill the fields by position.
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f;
    float tx = 0.f, ty = 0.f;

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // (this * o) applies o first, then this.
    AffineTransform operator*(const AffineTransform& o) const {
        // The translation of o passes through this transform's linear part before tx and ty are
        // added. If this scales by 2 and o shifts by (3, 0), the product has tx = 6, and (1, 0)
        // goes to (4, 0) and then (8, 0).
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    AffineTransform inverse() const {
        float det = a * d - b * c;
        // A transform that flattens the plane, such as a scale of 0, cannot be undone. The
        // identity is returned instead, which callers cannot tell from a real inverse.
        if (det == 0.f) return {};
        float id = 1.f / det;
        // For a scale of 2 with a shift of (10, 0), det is 4 and id 0.25, giving a scale of 0.5
        // and tx = -5. The point x = 1 maps to 12, and 12 * 0.5 - 5 is 1 again.
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
    // Axis-aligned bounds of a rectangle after this transform.
    Rect applyToRect(const Rect& r) const;

    static const AffineTransform IDENTITY;
};
inline constexpr AffineTransform AffineTransform::IDENTITY{};

inline Rect AffineTransform::applyToRect(const Rect& r) const {
    // All four corners are needed, since rotation or a negative scale can make any of them the
    // extreme one. A quarter turn (a = 0, b = 1, c = -1, d = 0) takes the rectangle 0, 0, 4, 2 to
    // origin (-2, 0) and size 2 by 4.
    Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                 apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::fmin(minX, q.x);
        maxX = std::fmax(maxX, q.x);
        minY = std::fmin(minY, q.y);
        maxY = std::fmax(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace eng
