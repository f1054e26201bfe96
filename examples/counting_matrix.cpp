// An instrumented matrix: it counts every virtual call it receives, the ones the library's
// operations make on it included, and forwards each to Matrix<int>, whose base part holds the
// elements. It prints, as a Markdown table, which calls each operation makes on a 2 x 2 matrix;
// docs/subclasses.md holds the same table, and a test checks that the two agree.
#include <matrix/Matrix.h>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>

namespace {

// The columns of the table: the calls that reach elements and shape, and every other virtual call.
enum class Call : std::size_t { getRows, getCols, get, set, resize, assign, swap, other };
constexpr std::size_t callKinds = 8;

class Counting : public Matrix<int> {
 public:
  Counting(std::initializer_list<std::initializer_list<int>> values) : Matrix<int>(values) {}
  // Matrix's copy constructor, which reads source through its overrides (counted on the source);
  // the copy starts with no calls counted, which the implicit one would copy.
  Counting(const Counting& source) : Matrix<int>(source) {}

  // Assignment from any matrix, counted; the copy assignment is the same call.
  using Matrix<int>::operator=;
  Counting& operator=(const Counting& source) {
    *this = static_cast<const Matrix<int>&>(source);
    return *this;
  }
  ~Counting() override = default;

  Matrix<int>& operator=(const Matrix<int>& source) override {
    count(Call::assign);
    return Matrix<int>::operator=(source);
  }
  void swap(Matrix<int>& with) override {  // NOLINT(bugprone-exception-escape): it may throw
    count(Call::swap);
    Matrix<int>::swap(with);
  }
  int get(int row, int col) const override {
    count(Call::get);
    return Matrix<int>::get(row, col);
  }
  void set(int row, int col, int value) override {
    count(Call::set);
    Matrix<int>::set(row, col, value);
  }
  int getRows() const override {
    count(Call::getRows);
    return Matrix<int>::getRows();
  }
  int getCols() const override {
    count(Call::getCols);
    return Matrix<int>::getCols();
  }
  void resize(int rowCount, int colCount) override {
    count(Call::resize);
    Matrix<int>::resize(rowCount, colCount);
  }

  // The operations themselves are virtual too: each is counted under "other" and made on the base
  // part by a qualified call, which is not virtual. Both adds are overridden, so that neither
  // hides the other (-Woverloaded-virtual); the using keeps the base's refusal of a
  // floating-point scalar.
  using Matrix<int>::add;
  Matrix<int> add(int scalar) const override {
    count(Call::other);
    return Matrix<int>::add(scalar);
  }
  Matrix<int> add(const Matrix<int>& m) const override {
    count(Call::other);
    return Matrix<int>::add(m);
  }
  Matrix<int> subtract(const Matrix<int>& m) const override {
    count(Call::other);
    return Matrix<int>::subtract(m);
  }
  Matrix<int> multiply(const Matrix<int>& m) const override {
    count(Call::other);
    return Matrix<int>::multiply(m);
  }
  Matrix<int> transpose() const override {
    count(Call::other);
    return Matrix<int>::transpose();
  }
  bool equals(const Matrix<int>& m) const override {
    count(Call::other);
    return Matrix<int>::equals(m);
  }
  bool isZero() const override {
    count(Call::other);
    return Matrix<int>::isZero();
  }
  bool isIdentity() const override {
    count(Call::other);
    return Matrix<int>::isIdentity();
  }
  std::string toString() const override {
    count(Call::other);
    return Matrix<int>::toString();
  }
  std::ostream& print(std::ostream& os) const override {
    count(Call::other);
    return Matrix<int>::print(os);
  }
  using Matrix<int>::rowMultiply;
  using Matrix<int>::rowAdd;
  void rowSwap(int row1, int row2) override {
    count(Call::other);
    Matrix<int>::rowSwap(row1, row2);
  }
  void rowMultiply(int row, int factor) override {
    count(Call::other);
    Matrix<int>::rowMultiply(row, factor);
  }
  void rowAdd(int target, int source, int factor) override {
    count(Call::other);
    Matrix<int>::rowAdd(target, source, factor);
  }

  // The calls received since the last reset, and the reset.
  const std::array<int, callKinds>& calls() const { return counts; }
  void reset() { counts = {}; }

 private:
  void count(Call call) const { ++counts[static_cast<std::size_t>(call)]; }

  // mutable: const operations such as get are counted too.
  mutable std::array<int, callKinds> counts{};
};

// A result as table text: a matrix in one line, row by row ("1 2; 3 4").
std::string text(const Matrix<int>& m) {
  std::ostringstream out;
  for (int i = 1; i <= m.getRows(); ++i) {
    for (int j = 1; j <= m.getCols(); ++j) out << (j > 1 ? " " : i > 1 ? "; " : "") << m.get(i, j);
  }
  return out.str();
}
std::string text(bool value) { return value ? "true" : "false"; }
std::string text(int value) { return std::to_string(value); }
std::string text(std::size_t value) { return std::to_string(value); }

// One row of the table: the code, as written, and the code itself, run on a fresh counting
// matrix c = {{1, 2}, {3, 4}}, a second one d = {{5, 6}, {7, 8}} and a plain matrix p equal to d.
struct Row {
  const char* code;
  std::string (*run)(Counting& c, Counting& d, Matrix<int>& p);
};

// The text of the code is the code, so that the table cannot show one thing and run another.
// clang-format off
#define MATRIX_EXAMPLE_STATEMENT(...)                                                   \
  Row{#__VA_ARGS__,                                                                     \
      [](Counting& c, [[maybe_unused]] Counting& d, [[maybe_unused]] Matrix<int>& p) { \
        __VA_ARGS__;                                                                    \
        return std::string();                                                           \
      }}
#define MATRIX_EXAMPLE_VALUE(...)                                                       \
  Row{#__VA_ARGS__,                                                                     \
      [](Counting& c, [[maybe_unused]] Counting& d, [[maybe_unused]] Matrix<int>& p) { \
        return text(__VA_ARGS__);                                                       \
      }}
// clang-format on

}  // namespace

int main() {
  using matrix::BlockView;
  using matrix::TransposedView;
  const Row rows[] = {
    MATRIX_EXAMPLE_VALUE(c.get(1, 2)),
    MATRIX_EXAMPLE_STATEMENT(c.set(1, 2, 9)),
    MATRIX_EXAMPLE_VALUE(Matrix<int>(c)),
    MATRIX_EXAMPLE_VALUE(Counting(c)),
    MATRIX_EXAMPLE_STATEMENT(c = p),
    MATRIX_EXAMPLE_STATEMENT(c = d),
    MATRIX_EXAMPLE_VALUE(p = c),
    MATRIX_EXAMPLE_VALUE(c + p),
    MATRIX_EXAMPLE_VALUE(p + c),
    MATRIX_EXAMPLE_VALUE(c * p),
    MATRIX_EXAMPLE_VALUE(p * c),
    MATRIX_EXAMPLE_VALUE(c * 10),
    MATRIX_EXAMPLE_STATEMENT(c += p),
    MATRIX_EXAMPLE_STATEMENT(c *= 10),
    MATRIX_EXAMPLE_VALUE(c.transpose()),
    MATRIX_EXAMPLE_VALUE(c == p),
    MATRIX_EXAMPLE_VALUE(c.isZero()),
    MATRIX_EXAMPLE_VALUE(c.isIdentity()),
    MATRIX_EXAMPLE_STATEMENT(c.rowSwap(1, 2)),
    MATRIX_EXAMPLE_STATEMENT(c.rowMultiply(1, 10)),
    MATRIX_EXAMPLE_STATEMENT(c.rowAdd(1, 2, 10)),
    MATRIX_EXAMPLE_STATEMENT(c.resize(1, 3)),
    MATRIX_EXAMPLE_VALUE(c.toString().size()),
    MATRIX_EXAMPLE_VALUE(matrix::sum(c)),
    MATRIX_EXAMPLE_VALUE(matrix::trace(c)),
    MATRIX_EXAMPLE_VALUE(matrix::sum(TransposedView<int>(c))),
    MATRIX_EXAMPLE_STATEMENT(BlockView<int>(c, 2, 1, 1, 2) = BlockView<int>(p, 1, 1, 1, 2)),
    MATRIX_EXAMPLE_STATEMENT(c.swap(p)),
    MATRIX_EXAMPLE_STATEMENT(p.swap(c)),
    MATRIX_EXAMPLE_STATEMENT(c.swap(d)),
    MATRIX_EXAMPLE_STATEMENT(using std::swap; swap(c, d)),
  };
  std::cout << "| code | result | c after | getRows | getCols | get | set | resize | operator= "
               "| swap | other | all |\n"
            << "|---|---|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|\n";
  for (const Row& row : rows) {
    Counting c{{1, 2}, {3, 4}};
    Counting d{{5, 6}, {7, 8}};
    Matrix<int> p{{5, 6}, {7, 8}};
    c.reset();
    d.reset();
    const std::string result = row.run(c, d, p);
    // Calls on d too, where the code uses it.
    std::array<int, callKinds> calls = c.calls();
    for (std::size_t call = 0; call < callKinds; ++call) calls[call] += d.calls()[call];
    std::cout << "| `" << row.code << "` | " << result << " | " << text(c);
    int all = 0;
    for (const int n : calls) {
      std::cout << " | " << n;
      all += n;
    }
    std::cout << " | " << all << " |\n";
  }
}
