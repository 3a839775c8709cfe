// Small value helpers on vectors and colours that change single components without repeating the
// others, and a walker over an integer range in either direction. Every member returns a new value.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>

#include "engine/core/math.h"

namespace qylvane {

class Extensions {
 public:
  using Opt = std::optional<float>;

  static engine::Vector2 With(engine::Vector2 v, Opt x = {}, Opt y = {});
  static engine::Vector3 With(engine::Vector3 v, Opt x = {}, Opt y = {}, Opt z = {});
  static engine::Vector4 With(engine::Vector4 v, Opt x = {}, Opt y = {}, Opt z = {}, Opt w = {});
  static engine::Color With(engine::Color c, Opt r = {}, Opt g = {}, Opt b = {}, Opt a = {});

  static engine::Vector3 Extend(engine::Vector2 v, float z) { return {v.x, v.y, z}; }
  static engine::Vector3 Extend(engine::Vector2 v, engine::Vector3 u) { return {v.x, v.y, u.z}; }
  static engine::Vector4 Extend(engine::Vector2 v, float z, float w) { return {v.x, v.y, z, w}; }
  static engine::Vector4 Extend(engine::Vector2 v, engine::Vector4 u) { return {v.x, v.y, u.z, u.w}; }
  static engine::Vector4 Extend(engine::Vector3 v, float w) { return {v.x, v.y, v.z, w}; }
  static engine::Vector4 Extend(engine::Vector3 v, engine::Vector4 u) { return {v.x, v.y, v.z, u.w}; }

  // The integers from start towards end, end excluded, counted as they are walked; every walk starts
  // again from start.
  class Steps {
   public:
    class Iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = int;
      using difference_type = std::ptrdiff_t;
      using pointer = const int*;
      using reference = int;
      Iterator() = default;
      Iterator(int value, int step) : value_(value), step_(step) {}
      int operator*() const { return value_; }
      Iterator& operator++() {
        value_ += step_;
        return *this;
      }
      Iterator operator++(int) {
        Iterator before = *this;
        ++*this;
        return before;
      }
      bool operator==(const Iterator& o) const { return value_ == o.value_; }

     private:
      int value_ = 0;
      int step_ = 1;
    };
    Steps(int start, int end) : start_(start), end_(end) {}
    Iterator begin() const { return {start_, start_ < end_ ? 1 : -1}; }
    Iterator end() const { return {end_, 1}; }

   private:
    int start_;
    int end_;
  };

  // start < end: start, start + 1, ..., end - 1; start > end: start, start - 1, ..., end + 1; equal: none.
  static Steps Iter(int start, int end) { return {start, end}; }
};

}  // namespace qylvane
