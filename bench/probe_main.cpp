// A probe for instruction counts: `probe OPERATION COUNT` runs one operation COUNT times on
// 200 x 200 matrices, or the whole workload on a subclass that only forwards to Matrix
// (OPERATION "forwarding-workload", COUNT ignored). The cost of one operation is the
// instructions of COUNT runs less those of none, divided by COUNT (bench/inline_devices.sh).
#include <matrix/Matrix.h>
#include <workload/workload.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Overrides element access and the dimensions, each only forwarding to Matrix, so that every
// operation on it takes the virtual path.
class Forwarding : public Matrix<int> {
 public:
  using Matrix<int>::Matrix;
  using Matrix<int>::operator=;
  int get(int row, int col) const override { return Matrix<int>::get(row, col); }
  void set(int row, int col, int value) override { Matrix<int>::set(row, col, value); }
  int getRows() const override { return Matrix<int>::getRows(); }
  int getCols() const override { return Matrix<int>::getCols(); }
};

// A column operation on a view whose type the compiler does not see at the call, as in a
// function that takes any Matrix<int>&.
[[gnu::noinline]] void addRows(Matrix<int>& m) { m.rowAdd(1, 2, 3); }

}  // namespace

int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
  if (argc != 3) return EXIT_FAILURE;
  const std::string operation = argv[1];
  if (operation == "forwarding-workload") {
    workload::runWith<Forwarding>();
    return EXIT_SUCCESS;
  }
  constexpr int n = 200;
  Matrix<int> m(n, n);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) m.set(i, j, i * 31 + j * 17);
  }
  const std::map<std::string, std::function<Matrix<int>(const Matrix<int>&)>> operations = {
      {"m.add(3)", [](const Matrix<int>& a) { return a.add(3); }},
      {"m*3", [](const Matrix<int>& a) { return a * 3; }},
      {"3*m", [](const Matrix<int>& a) { return 3 * a; }},
      {"m-3", [](const Matrix<int>& a) { return a - 3; }},
      {"-m", [](const Matrix<int>& a) { return -a; }},
      {"copy", [](const Matrix<int>& a) { return Matrix<int>(a); }},
  };
  const int count = std::atoi(argv[2]);
  // Element-wise functions against the same loop over a plain array.
  const std::vector<int> plain = matrix::toVector(m);
  const std::map<std::string, std::function<long long()>> loops = {
      {"transform",
       [&] { return matrix::transform(m, [](int v) { return 2 * v + 1; }).get(n, n); }},
      {"plain transform",
       [&] {
         std::vector<int> out(plain.size());
         for (std::size_t k = 0; k < plain.size(); ++k) out[k] = 2 * plain[k] + 1;
         return static_cast<long long>(out.back());
       }},
      {"plain copy",
       [&] {
         const std::unique_ptr<int[]> out(new int[plain.size()]);
         for (std::size_t k = 0; k < plain.size(); ++k) out[k] = plain[k];
         return static_cast<long long>(out[plain.size() - 1]);
       }},
      {"forEach",
       [&] {
         long long total = 0;
         matrix::forEach(m, [&](int, int, int v) { total += v; });
         return total;
       }},
      {"plain forEach",
       [&] {
         long long total = 0;
         for (const int v : plain) total += v;
         return total;
       }},
      {"view rowAdd",
       [&] {
         matrix::TransposedView<int> view(m);
         addRows(view);
         return 0LL;
       }},
      {"sum", [&] { return static_cast<long long>(matrix::sum(m)); }},
      {"plain sum",
       [&] {
         unsigned total = 0;
         for (const int v : plain) total += static_cast<unsigned>(v);
         return static_cast<long long>(static_cast<int>(total));
       }},
  };
  if (const auto loop = loops.find(operation); loop != loops.end()) {
    long long sink = 0;
    for (int k = 0; k < count; ++k) sink += loop->second();
    return sink == 1 ? EXIT_FAILURE : EXIT_SUCCESS;
  }
  const auto found = operations.find(operation);
  if (found == operations.end()) return EXIT_FAILURE;
  int sink = 0;
  for (int k = 0; k < count; ++k) sink += found->second(m).get(n, n);
  return sink == 1 ? EXIT_FAILURE : EXIT_SUCCESS;
}
