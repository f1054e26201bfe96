// Checks: how a step compares the library's answers with the model's and reports a difference.
#pragma once

#include <matrix/Matrix.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <sstream>
#include <string>

#include "dropping_counts_matrix.h"
#include "operand.h"
#include "reference_model.h"
#include "thrown.h"

namespace matrix_fuzz {

// Each check names the step, the operation and the matrices under test when it fails, and aborts.
class Checks {
 protected:
  [[noreturn]] void fail(const std::string& detail) const {
    std::fprintf(stderr, "matrix_fuzzer: step %d (%s, on %s): %s\n", step, operationName,
                 matricesUnderTest.c_str(), detail.c_str());
    std::abort();
  }

  void expectTwinBaseEmpty(const DroppingCountsMatrix& twin) const {
    if (!basePartIsEmpty(twin)) fail("the dropping-counts twin's base part was given a shape");
  }

  template <typename Action>
  Thrown attempt(Action&& action) {
    try {
      action();
      return nothingThrown;
    } catch (const MatrixException& e) {
      std::ostringstream os;
      os << e;
      if (os.str() != "Matrix Exception: " + e.getName()) {
        fail("operator<< wrote \"" + os.str() + "\"");
      }
      return matrixError(e.getName());
    } catch (const std::bad_array_new_length& e) {
      return {Thrown::BadArrayNewLength, e.what()};
    } catch (const std::bad_alloc& e) {
      return {Thrown::BadAlloc, e.what()};
    } catch (...) {
      return {Thrown::Other, ""};
    }
  }

  void expectThrown(const Thrown& got, const Thrown& want) const {
    if (!(got == want)) fail("library threw " + got.describe() + ", model " + want.describe());
  }

  // What a run with a dropping-counts twin may throw: what the model throws, since each of the
  // twin's counts answers the stored count first and so every shape test sees the model's shapes;
  // and when one twin is both operands, also the operation's mismatch text, since the second
  // answer of each count may already have dropped.
  void expectDroppingThrown(const Thrown& got, const Thrown& want, bool oneMatrix,
                            const char* mismatchText) const {
    if (got == want) return;
    if (oneMatrix && want.nothing() && got == matrixError(mismatchText)) return;
    fail("library threw " + got.describe() + ", model " + want.describe());
  }

  template <typename T>
  void expectEqual(const Matrix<T>& got, const Model& want, const char* what) const {
    if (got.getRows() != want.rows || got.getCols() != want.cols) {
      fail(std::string(what) + " is " + std::to_string(got.getRows()) + " x " +
           std::to_string(got.getCols()) + ", model " + std::to_string(want.rows) + " x " +
           std::to_string(want.cols));
    }
    for (int i = 1; i <= want.rows; ++i) {
      for (int j = 1; j <= want.cols; ++j) {
        const T value = got.get(i, j);
        if (static_cast<std::int64_t>(value) != want.at(i, j)) {
          fail(std::string(what) + " holds " + std::to_string(value) + " at (" + std::to_string(i) +
               ", " + std::to_string(j) + "), model " + std::to_string(want.at(i, j)));
        }
      }
    }
  }

  // A result of a run with a dropping-counts twin: each count is the model's, or the model's less
  // the drop, as the twin answered it; and every element is zero or a value that accepts(i, j,
  // value) finds the operation computes at (i, j) from the operands' values.
  template <typename T, typename Accepts>
  void expectWithinRule(const Matrix<T>& got, const Model& want, int drop, Accepts&& accepts,
                        const char* what) const {
    const int rows = got.getRows();
    const int cols = got.getCols();
    const auto answered = [drop](int count, int modelCount) {
      return count == modelCount || count == std::max(0, modelCount - drop);
    };
    if (!answered(rows, want.rows) || !answered(cols, want.cols)) {
      fail(std::string(what) + " is " + std::to_string(rows) + " x " + std::to_string(cols) +
           ", model " + std::to_string(want.rows) + " x " + std::to_string(want.cols) +
           ", counts dropping by " + std::to_string(drop));
    }
    for (int i = 1; i <= rows; ++i) {
      for (int j = 1; j <= cols; ++j) {
        const auto value = static_cast<std::int64_t>(got.get(i, j));
        if (value != 0 && !accepts(i, j, value)) {
          fail(std::string(what) + " holds " + std::to_string(value) + " at (" + std::to_string(i) +
               ", " + std::to_string(j) +
               "), neither zero nor a value the operation computes there; model " +
               std::to_string(want.at(i, j)));
        }
      }
    }
  }

  void expectBool(bool got, bool want) const {
    if (got != want) fail(std::string("library answered ") + (got ? "true" : "false"));
  }

  int step = 0;
  const char* operationName = "";
  std::string matricesUnderTest;
};

}  // namespace matrix_fuzz
