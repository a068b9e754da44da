// FloatVector: a point or vector of two doubles for intermediate geometry.
#pragma once

#include "geometry/Peg.h"

// A vector or point in dots (or in inches for page output), for angles, rotation, intersections
// and trace outlines. Y grows upwards, so counter-clockwise is the positive turn. A plain value:
// copied freely, no base class, no virtual functions. Comparisons are exact.
class FloatVector {
public:
    FloatVector() = default;
    FloatVector(double x, double y) : x_(x), y_(y) {}
    explicit FloatVector(const Peg& point) : x_(point.X()), y_(point.Y()) {}

    double X() const { return x_; }
    double Y() const { return y_; }
    void Set(double x, double y) {
        x_ = x;
        y_ = y;
    }
    void Set(const Peg& point) { Set(point.X(), point.Y()); }

    FloatVector& operator+=(const FloatVector& other) {
        x_ += other.x_;
        y_ += other.y_;
        return *this;
    }
    FloatVector& operator-=(const FloatVector& other) {
        x_ -= other.x_;
        y_ -= other.y_;
        return *this;
    }
    FloatVector& operator+=(const Peg& point) { return *this += FloatVector(point); }
    FloatVector& operator-=(const Peg& point) { return *this -= FloatVector(point); }
    FloatVector& operator*=(double factor) {
        x_ *= factor;
        y_ *= factor;
        return *this;
    }
    FloatVector& operator/=(double divisor) {
        x_ /= divisor;
        y_ /= divisor;
        return *this;
    }

    // sqrt(x*x + y*y).
    double Magnitude() const;
    // Scales the vector to unit length. A zero vector has no direction and stays zero.
    void Normalize();
    // Turns 90 degrees clockwise: (x, y) becomes (y, -x).
    void Clock90() { Set(y_, -x_); }
    // Negates both components.
    void Reverse() { Set(-x_, -y_); }
    // Turns counter-clockwise by `angleRadians`.
    void Rotate(double angleRadians);

    double DotProduct(const FloatVector& other) const { return x_ * other.x_ + y_ * other.y_; }
    // Positive when `other` lies counter-clockwise of this vector.
    double CrossProduct(const FloatVector& other) const { return x_ * other.y_ - y_ * other.x_; }
    // Distance between the two end points.
    double DistanceTo(const FloatVector& other) const;

    bool operator==(const FloatVector& other) const { return x_ == other.x_ && y_ == other.y_; }
    bool operator!=(const FloatVector& other) const { return !(*this == other); }
    bool IsZero() const { return x_ == 0.0 && y_ == 0.0; }

private:
    double x_ = 0.0;
    double y_ = 0.0;
};
