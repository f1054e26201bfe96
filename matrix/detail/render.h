/// @file
/// The text grid of a matrix. Do not include this file directly: include <matrix/Matrix.h>.
// IWYU pragma: private, include <matrix/Matrix.h>
#pragma once

#include <iomanip>
#include <ios>
#include <locale>
#include <sstream>
#include <string>

#include "elements.h"
#include "loops.h"

namespace matrix_detail {

// The bordered grid of a matrix reached through an access handle (see access.h).
template <typename Access>
std::string renderGrid(Access matrix) {
  std::ostringstream out;
  // Without this the stream would swallow an allocation failure and return a cut-off text.
  out.exceptions(std::ios_base::badbit);
  // A fresh stream takes the global locale, which may group digits; the grid never does.
  out.imbue(std::locale::classic());
  const auto border = [&] {
    out << '+';
    countUp(matrix.colBound(), [&](int) { out << "---+"; });
  };
  border();
  out << '\n';
  countUp(matrix.rowBound(), [&](int i) {
    // The break that ends the previous row's border, so that the last border ends the text
    // whatever the stored shape is.
    if (i > 1) out << '\n';
    out << '|';
    countUp(matrix.colBound(),
            [&](int j) { out << std::setw(3) << printable(matrix.get(i, j)) << '|'; });
    out << '\n';
    border();
  });
  return out.str();
}

}  // namespace matrix_detail
