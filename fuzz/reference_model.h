// The fuzzer's reference model of Matrix<int>: plain values and loops that never use the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace matrix_fuzz {

// Values are 64-bit and wrapped to 32 bits by hand after every operation.
inline std::int64_t wrap32(std::int64_t value) {
  const std::uint64_t low = static_cast<std::uint64_t>(value) & 0xffffffffU;
  return low >= 0x80000000U ? static_cast<std::int64_t>(low) - (std::int64_t{1} << 32)
                            : static_cast<std::int64_t>(low);
}

struct Model {
  int rows = 1;
  int cols = 1;
  std::vector<std::int64_t> values = std::vector<std::int64_t>(1, 0);

  static Model zeros(int rowCount, int colCount) {
    Model m;
    m.rows = rowCount;
    m.cols = colCount;
    m.values.assign(static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(colCount), 0);
    return m;
  }
  static Model identity(int size) {
    Model m = zeros(size, size);
    for (int i = 1; i <= size; ++i) m.at(i, i) = 1;
    return m;
  }
  bool hasRow(int row) const { return row >= 1 && row <= rows; }
  bool hasCol(int col) const { return col >= 1 && col <= cols; }
  bool square() const { return rows == cols; }
  std::size_t index(int row, int col) const {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(cols) +
           static_cast<std::size_t>(col - 1);
  }
  std::int64_t& at(int row, int col) { return values[index(row, col)]; }
  std::int64_t at(int row, int col) const { return values[index(row, col)]; }

  // A matrix of this shape whose every element is valueOf(this element).
  template <typename ValueOf>
  Model map(ValueOf valueOf) const {
    Model m = *this;
    for (std::int64_t& value : m.values) value = wrap32(valueOf(value));
    return m;
  }
};

inline Model transposed(const Model& m) {
  Model t = Model::zeros(m.cols, m.rows);
  for (int i = 1; i <= t.rows; ++i) {
    for (int j = 1; j <= t.cols; ++j) t.at(i, j) = m.at(j, i);
  }
  return t;
}

// The rowCount x colCount block whose top left element is (firstRow, firstCol), which the caller
// has found inside m.
inline Model block(const Model& m, int firstRow, int firstCol, int rowCount, int colCount) {
  Model b = Model::zeros(rowCount, colCount);
  for (int i = 1; i <= rowCount; ++i) {
    for (int j = 1; j <= colCount; ++j) b.at(i, j) = m.at(firstRow + i - 1, firstCol + j - 1);
  }
  return b;
}

// The sum of a(row, k) * b(k, col) over k = 1..count, wrapped at each step.
inline std::int64_t partialProduct(const Model& a, const Model& b, int row, int col, int count) {
  std::int64_t sum = 0;
  for (int k = 1; k <= count; ++k) sum = wrap32(sum + a.at(row, k) * b.at(k, col));
  return sum;
}

// a * b, for a.cols == b.rows.
inline Model product(const Model& a, const Model& b) {
  Model p = Model::zeros(a.rows, b.cols);
  for (int i = 1; i <= p.rows; ++i) {
    for (int j = 1; j <= p.cols; ++j) p.at(i, j) = partialProduct(a, b, i, j, a.cols);
  }
  return p;
}

// m to the power exponent >= 0 for a square m, by binary exponentiation from the lowest bit (the
// library recurses from the highest): products modulo 2^32 are associative, so the order does not
// change the result.
inline Model power(const Model& m, int exponent) {
  Model result = Model::identity(m.rows);
  Model square = m;
  for (unsigned rest = static_cast<unsigned>(exponent); rest != 0; rest >>= 1U) {
    if ((rest & 1U) != 0) result = product(result, square);
    if (rest > 1) square = product(square, square);
  }
  return result;
}

// The sum of the first count diagonal elements, wrapped at each step.
inline std::int64_t partialTrace(const Model& m, int count) {
  std::int64_t sum = 0;
  for (int i = 1; i <= count; ++i) sum = wrap32(sum + m.at(i, i));
  return sum;
}

// toString's grid: each element right-aligned in a field of width 3, wider values widening it.
inline std::string render(const Model& m) {
  std::string border = "+";
  for (int j = 1; j <= m.cols; ++j) border += "---+";
  std::string text = border + "\n";
  for (int i = 1; i <= m.rows; ++i) {
    text += "|";
    for (int j = 1; j <= m.cols; ++j) {
      const std::string cell = std::to_string(m.at(i, j));
      if (cell.size() < 3) text.append(3 - cell.size(), ' ');
      text += cell + "|";
    }
    text += "\n" + border;
    if (i < m.rows) text += "\n";
  }
  return text;
}

}  // namespace matrix_fuzz
