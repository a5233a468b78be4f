#pragma once
// Animations as values: springs by response and damping fraction, and timed
// curves by duration. progress(t) runs from 0 at t = 0 towards 1.
namespace DrovanelUI {

enum class AnimationCurve { linear, easeIn, easeOut, easeInOut };

class Animation {
 public:
  // Stiffness (2π / response)², damping 4π · dampingFraction / response, unit mass.
  static Animation spring(double response = 0.55, double dampingFraction = 0.825);
  static Animation timed(double duration, AnimationCurve curve = AnimationCurve::easeInOut);
  static Animation linear(double duration) { return timed(duration, AnimationCurve::linear); }
  static Animation easeInOut(double duration) { return timed(duration); }
  static Animation easeOut(double duration) { return timed(duration, AnimationCurve::easeOut); }

  bool isSpring() const { return spring_; }
  // Where the value stands after t seconds, 0 the start and 1 the target;
  // a spring may pass 1 before it settles.
  double progress(double t) const;
  // A spring is done once it stays within 0.001 of the target at rest; a
  // timed curve at its duration.
  bool done(double t) const;
  // The time at which done() first holds.
  double duration() const { return settle_; }

 private:
  Animation() = default;
  double springValue(double t, double* velocity) const;

  bool spring_ = false;
  double omega_ = 0;  // natural frequency 2π / response
  double zeta_ = 1;   // damping fraction
  double duration_ = 0;
  AnimationCurve curve_ = AnimationCurve::linear;
  double settle_ = 0;
};

}  // namespace DrovanelUI
