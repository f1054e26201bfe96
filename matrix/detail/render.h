/// @file
/// The text grid of a matrix. Do not include this file directly: include <matrix/Matrix.h>.
// IWYU pragma: private, include <matrix/Matrix.h>
#pragma once

#include <cstddef>
#include <ios>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "elements.h"
#include "frames.h"

namespace matrix::detail {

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
    detail::countUp(matrix.colBound(), [&](int) { out << "---+"; });
  };
  border();
  out << '\n';
  detail::countUp(matrix.rowBound(), [&](int i) {
    // The break that ends the previous row's border, so that the last border ends the text
    // whatever the stored shape is.
    if (i > 1) out << '\n';
    out << '|';
    // A field of width 3, as std::setw(3) sets it, without <iomanip>.
    detail::countUp(matrix.colBound(), [&](int j) {
      out.width(3);
      out << detail::printable(matrix.get(i, j)) << '|';
    });
    out << '\n';
    border();
  });
  return out.str();
}

// The bordered grid of a matrix of floating-point elements: each written as a stream with the
// given precision, flags and locale writes it, right-aligned in a field as wide as the widest (at
// least 3), so that every line is as long as the borders. Of the flags only those that shape a
// number count (notation, showpoint, showpos, uppercase): the fields' width is the grid's own.
// The shape is asked once and every element read once, row by row, before anything is laid out.
template <typename Access>
std::string renderAligned(Access matrix, std::streamsize precision, std::ios_base::fmtflags flags,
                          const std::locale& locale) {
  const int rowCount = matrix.rows();
  const int colCount = matrix.cols();
  std::ostringstream number;
  number.exceptions(std::ios_base::badbit);
  number.imbue(locale);
  number.precision(precision);
  number.setf(flags & (std::ios_base::floatfield | std::ios_base::showpoint |
                       std::ios_base::showpos | std::ios_base::uppercase));
  std::vector<std::string> fields;
  std::size_t width = 3;
  detail::eachPosition(rowCount, colCount, [&](int i, int j) {
    number.str(std::string());
    number << matrix.get(i, j);
    fields.push_back(number.str());
    if (fields.back().size() > width) width = fields.back().size();
  });
  std::string border = "+";
  for (int j = 0; j < colCount; ++j) border.append(width, '-').push_back('+');
  std::string text = border + '\n';
  std::size_t field = 0;
  for (int i = 0; i < rowCount; ++i) {
    if (i > 0) text += '\n';
    text += '|';
    for (int j = 0; j < colCount; ++j, ++field) {
      text.append(width - fields[field].size(), ' ').append(fields[field]).push_back('|');
    }
    text += '\n' + border;
  }
  return text;
}

}  // namespace matrix::detail
