// A program's own classes and functions under the names that the library uses in namespace
// matrix, as a program written before the library had them would define them. Included once at
// global scope (global_names.cpp) and once inside an anonymous namespace (anonymous_names.cpp):
// with only <matrix/Matrix.h> included, each must compile, and each call must reach the
// program's own function, never the library's. Every function returns what no library function
// would, so that the caller can tell whose ran.

// The program's own views.
template <typename T>
class MatrixView : public Matrix<T> {
 public:
  using Matrix<T>::operator=;

 protected:
  MatrixView() : Matrix<T>(0, 0) {}
};

template <typename T>
class TransposedView : public MatrixView<T> {
 public:
  explicit TransposedView(Matrix<T>& viewed) : viewed_(viewed) {}
  using Matrix<T>::operator=;
  T get(int row, int col) const override { return viewed_.get(col, row); }
  void set(int row, int col, T value) override { viewed_.set(col, row, value); }
  int getRows() const override { return viewed_.getCols(); }
  int getCols() const override { return viewed_.getRows(); }

 private:
  Matrix<T>& viewed_;
};

template <typename T>
class BlockView : public MatrixView<T> {
 public:
  explicit BlockView(Matrix<T>& viewed) : viewed_(viewed) {}
  using Matrix<T>::operator=;
  T get(int row, int col) const override { return viewed_.get(row, col); }
  int getRows() const override { return 1; }
  int getCols() const override { return 1; }

 private:
  Matrix<T>& viewed_;
};

template <typename T>
class ReadOnlyView : public Matrix<T> {
 public:
  explicit ReadOnlyView(const Matrix<T>& viewed) : Matrix<T>(viewed) {}
  using Matrix<T>::operator=;
  void set(int /*row*/, int /*col*/, T /*value*/) override {}
};

// The program's own functions, each with a result of its own.
template <typename T>
T sum(const Matrix<T>& /*m*/) {
  return T(-101);
}
template <typename T>
T trace(const Matrix<T>& /*m*/) {
  return T(-102);
}
template <typename T>
Matrix<T> power(const Matrix<T>& /*m*/, int /*exponent*/) {
  return Matrix<T>(7, 7);
}
template <typename T, typename F>
Matrix<T> transform(const Matrix<T>& /*m*/, F /*f*/) {
  return Matrix<T>(6, 6);
}
template <typename T, typename F>
int forEach(const Matrix<T>& /*m*/, F /*f*/) {
  return -103;
}
template <typename T>
std::vector<T> toVector(const Matrix<T>& /*m*/) {
  return std::vector<T>(5);
}
template <typename T>
Matrix<T> hadamard(const Matrix<T>& /*a*/, const Matrix<T>& /*b*/) {
  return Matrix<T>(4, 4);
}
template <typename T>
double frobeniusNorm(const Matrix<T>& /*m*/) {
  return -104.0;
}
template <typename T>
bool approxEquals(const Matrix<T>& /*a*/, const Matrix<T>& /*b*/, T /*tolerance*/) {
  return false;
}

// Generic functions under the names of the library's own machinery, which would take any call
// that reached them through argument-dependent lookup.
template <typename... Arguments>
int countUp(Arguments&&... /*arguments*/) {
  return -105;
}
template <typename... Arguments>
int eachPosition(Arguments&&... /*arguments*/) {
  return -106;
}
template <typename T, typename... Arguments>
int dispatch(Arguments&&... /*arguments*/) {
  return -107;
}
template <typename T, typename... Arguments>
int build(Arguments&&... /*arguments*/) {
  return -108;
}
template <typename... Arguments>
int applyWrapping(Arguments&&... /*arguments*/) {
  return -109;
}

// The number of checks that failed: each of the program's own names is called on a Matrix and
// on the program's own views, and the library's operations, which run its machinery, still give
// their results.
inline int ownNamesFailures() {
  int failures = 0;
  const auto expect = [&](bool holds) {
    if (!holds) ++failures;
  };
  Matrix<int> m{{1, 2}, {3, 4}};
  const Matrix<double> d{{0.5, 1.5}};
  TransposedView<int> t(m);
  BlockView<int> corner(m);
  const ReadOnlyView<int> copy(m);
  expect(sum(m) == -101 && sum(t) == -101 && sum(copy) == -101);
  expect(trace(m) == -102 && trace(corner) == -102);
  expect(power(m, 2).getRows() == 7 && power(t, 3).getRows() == 7);
  expect(transform(m, [](int v) { return v; }).getRows() == 6);
  expect(forEach(t, [](int, int, int) {}) == -103);
  expect(toVector(m).size() == 5);
  expect(hadamard(m, m).getRows() == 4);
  expect(frobeniusNorm(d) == -104.0);
  expect(!approxEquals(d, d, 0.5));
  expect(countUp(m) == -105 && eachPosition(m) == -106 && dispatch<int>(m) == -107);
  expect(build<int>(m) == -108 && applyWrapping(m, m) == -109);
  // The program's view is a Matrix for the library's operations, which reach it through get.
  expect(t.get(1, 2) == 3 && (m * t).get(1, 1) == 5 && (t + m).get(2, 1) == 5);
  expect(t.transpose().equals(m) && !t.isIdentity() && m.toString() == t.transpose().toString());
  // The library's own functions, named in full, still answer.
  expect(matrix::sum(m) == 10 && matrix::trace(t) == 5 && matrix::power(m, 2).get(1, 1) == 7);
  expect(matrix::toVector(matrix::transform(t, [](int v) { return 2 * v; })) ==
         std::vector<int>{2, 6, 4, 8});
  // The library's views, named in full, beside the program's: argument-dependent lookup on
  // them searches namespace matrix's views only, so the unqualified call is still the program's.
  matrix::TransposedView<int> libraryView(m);
  expect(sum(libraryView) == -101 && matrix::sum(libraryView) == 10);
  expect(trace(matrix::ReadOnlyBlockView<int>(m, 1, 1, 1, 2)) == -102);
  return failures;
}
