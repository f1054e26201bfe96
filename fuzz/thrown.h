// Thrown: what a call threw, or what the model says it must throw.
#pragma once

#include <new>
#include <string>
#include <utility>

#include "view_model.h"

namespace matrix_fuzz {

// What a call threw: nothing, or an exception of one of these kinds with its text.
struct Thrown {
  enum Kind { Nothing, MatrixFailure, BadArrayNewLength, BadAlloc, Other };
  Kind kind = Nothing;
  std::string text;

  bool operator==(const Thrown& other) const { return kind == other.kind && text == other.text; }
  bool nothing() const { return kind == Nothing; }
  std::string describe() const {
    static const char* const kinds[] = {"no exception", "MatrixException",
                                        "std::bad_array_new_length", "std::bad_alloc",
                                        "an unknown exception"};
    return std::string(kinds[kind]) + (text.empty() ? "" : " \"" + text + "\"");
  }
};

inline const Thrown nothingThrown{};
inline Thrown matrixError(std::string text) { return {Thrown::MatrixFailure, std::move(text)}; }
inline Thrown refusedShape() {
  return {Thrown::BadArrayNewLength, std::bad_array_new_length().what()};
}

// A refused read's text as what the library throws; nothing for null.
inline Thrown refusalOf(const char* text) {
  return text == nullptr ? nothingThrown : matrixError(text);
}

// What a run of the model throws: nothing, or the text of the Refusal that stopped it.
template <typename Run>
inline Thrown modelOutcome(Run&& run) {
  try {
    run();
    return nothingThrown;
  } catch (const Refusal& refusal) {
    return matrixError(refusal.text);
  }
}

}  // namespace matrix_fuzz
