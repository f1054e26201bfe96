// Functions transform cannot build a matrix from, which the library refuses with its own message
// alone, never instantiating a Matrix of what they return; tests/CMakeLists.txt compiles this
// file once per case.
#include <matrix/Matrix.h>

#include <string>

int main() {
  const Matrix<int> m(2, 2);
#if defined(TO_BOOL)
  const auto r = matrix::transform(m, [](int value) { return value > 0; });
#elif defined(TO_NOTHING)
  const auto r = matrix::transform(m, [](int /*value*/) {});
#elif defined(TO_A_CLASS_WITHOUT_ARITHMETIC)
  const auto r = matrix::transform(m, [](int value) { return std::to_string(value); });
#elif defined(OF_A_FUNCTION_THAT_TAKES_NO_ELEMENT)
  const auto r = matrix::transform(m, [](const std::string& text) { return text.size(); });
#endif
  return r.getRows() == 2 ? 0 : 1;
}
