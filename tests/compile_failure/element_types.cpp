// Element types the library refuses; tests/CMakeLists.txt compiles this file once per
// case and expects the library's own message, not an error deep inside a template.
#include <matrix/Matrix.h>

#include <ostream>

// Every operator the library uses, so that only the named lack remains.
#define MATRIX_TEST_OPERATORS(Type)                   \
  friend Type operator+(Type a, Type) { return a; }   \
  friend Type operator-(Type a, Type) { return a; }   \
  friend Type operator*(Type a, Type) { return a; }   \
  friend bool operator==(Type, Type) { return true; } \
  friend std::ostream& operator<<(std::ostream& os, const Type&) { return os << '0'; }

#if defined(NO_CONVERSION_FROM_ONE)
struct Element {
  MATRIX_TEST_OPERATORS(Element)
};
#elif defined(NO_DEFAULT_CONSTRUCTOR)
struct Element {
  explicit Element(int /*value*/) {}
  MATRIX_TEST_OPERATORS(Element)
};
#elif defined(WIDE_INTEGER)
// Arithmetic under -std=gnu++17, but no stream writes it.
using Element = __int128;
#endif

int main() {
  const Matrix<Element> m(1, 1);
  return m.getRows() - 1;
}
