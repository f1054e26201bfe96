// The same operation on exact Matrix objects and on derived classes that only forward or keep their
// elements elsewhere, alone or mixed with exact operands: the library may call an exact Matrix's
// own functions directly, but the result, the exception (type and text) and the state left behind
// must be the same either way.
#include <gtest/gtest.h>
#include <matrix/Matrix.h>
#include <matrix/Views.h>

#include <climits>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <typeinfo>

#include "path_of.h"
#include "support/matrix_element_types.h"
#include "support/matrix_implementations.h"
#include "support/matrix_test_common.h"
#include "support/matrix_test_doubles.h"

// A user's class whose type name is as long as the library's transposed view's, and differs from
// it in one letter: only its name can tell it from the view. Outside any unnamed namespace, whose
// names are longer.
namespace matriy::views {
template <typename T>
class TransposedView : public Matrix<T> {
 public:
  TransposedView() : Matrix<T>(2, 2) {}
  using Matrix<T>::operator=;
};
}  // namespace matriy::views

namespace {

using matrix_test::describe;
using matrix_test::observe;
using matrix_test::textOf;

using Run = std::function<std::string(Matrix<int>&, Matrix<int>&)>;

// An operation that returns nothing, as a Run with the result "".
template <typename Operation>
Run changes(Operation operation) {
  return [operation](Matrix<int>& a, Matrix<int>& b) {
    operation(a, b);
    return std::string();
  };
}

// One operation on the operands a and b, returning its result as text ("" for none).
struct Case {
  const char* name;
  Matrix<int> a;
  Matrix<int> b;
  Run run;
};

const Matrix<int> wide{{1, 2, 3}, {4, 5, 6}};
const Matrix<int> otherWide{{-1, 0, 7}, {INT_MAX, 2, INT_MIN}};
const Matrix<int> tall{{1, 0}, {0, 1}, {2, 3}};
const Matrix<int> identity{{1, 0}, {0, 1}};

const Case cases[] = {
    {"get", wide, tall, [](auto& a, auto&) { return std::to_string(a.get(2, 3)); }},
    {"get, row out of range", wide, tall,
     [](auto& a, auto&) { return std::to_string(a.get(3, 1)); }},
    {"get, column out of range", wide, tall,
     [](auto& a, auto&) { return std::to_string(a.get(1, 4)); }},
    {"set", wide, tall, changes([](auto& a, auto&) { a.set(2, 1, -7); })},
    {"set, row out of range", wide, tall, changes([](auto& a, auto&) { a.set(0, 1, -7); })},
    {"set, column out of range", wide, tall, changes([](auto& a, auto&) { a.set(2, 4, -7); })},
    {"copy", wide, tall, [](auto& a, auto&) { return describe(Matrix<int>(a)); }},
    {"assignment", wide, tall,
     [](Matrix<int>& a, const Matrix<int>& b) { return textOf(&(a = b) == &a); }},
    {"assignment from itself", wide, tall,
     [](Matrix<int>& a, auto&) {
       const Matrix<int>& self = a;
       return textOf(&(a = self) == &a);
     }},
    {"swap", wide, tall, changes([](auto& a, auto& b) { a.swap(b); })},
    {"swap with itself", wide, tall, changes([](auto& a, auto&) { a.swap(a); })},
    {"resize", wide, tall, changes([](auto& a, auto&) { a.resize(3, 1); })},
    {"resize to a negative count", wide, tall, changes([](auto& a, auto&) { a.resize(-1, 2); })},
    {"resize past what can be addressed", wide, tall,
     changes([](auto& a, auto&) { a.resize(INT_MAX, INT_MAX); })},
    {"scalar add", wide, tall, [](auto& a, auto&) { return describe(a.add(INT_MAX)); }},
    {"add", wide, otherWide, [](auto& a, auto& b) { return describe(a.add(b)); }},
    {"add, shapes differ", wide, tall, [](auto& a, auto& b) { return describe(a.add(b)); }},
    {"subtract", wide, otherWide, [](auto& a, auto& b) { return describe(a.subtract(b)); }},
    {"subtract, shapes differ", wide, tall,
     [](auto& a, auto& b) { return describe(a.subtract(b)); }},
    {"multiply", wide, tall, [](auto& a, auto& b) { return describe(a.multiply(b)); }},
    {"multiply, shapes differ", wide, otherWide,
     [](auto& a, auto& b) { return describe(a.multiply(b)); }},
    {"transpose", wide, tall, [](auto& a, auto&) { return describe(a.transpose()); }},
    {"rowSwap", tall, wide, changes([](auto& a, auto&) { a.rowSwap(1, 3); })},
    {"rowSwap, row out of range", tall, wide, changes([](auto& a, auto&) { a.rowSwap(1, 4); })},
    {"rowMultiply", tall, wide, changes([](auto& a, auto&) { a.rowMultiply(3, -2); })},
    {"rowMultiply, row out of range", tall, wide,
     changes([](auto& a, auto&) { a.rowMultiply(0, -2); })},
    {"rowAdd", tall, wide, changes([](auto& a, auto&) { a.rowAdd(1, 3, 5); })},
    {"rowAdd, row out of range", tall, wide, changes([](auto& a, auto&) { a.rowAdd(4, 1, 5); })},
    {"equals, equal", wide, wide, [](auto& a, auto& b) { return textOf(a.equals(b)); }},
    {"equals, one element differs", wide, otherWide,
     [](auto& a, auto& b) { return textOf(a.equals(b)); }},
    {"equals, shapes differ", wide, tall, [](auto& a, auto& b) { return textOf(a.equals(b)); }},
    {"isZero", Matrix<int>(2, 2), wide, [](auto& a, auto&) { return textOf(a.isZero()); }},
    {"isZero, not zero", wide, wide, [](auto& a, auto&) { return textOf(a.isZero()); }},
    {"isIdentity", identity, wide, [](auto& a, auto&) { return textOf(a.isIdentity()); }},
    {"isIdentity, zero", Matrix<int>(2, 2), wide,
     [](auto& a, auto&) { return textOf(a.isIdentity()); }},
    {"toString", otherWide, wide, [](auto& a, auto&) { return a.toString(); }},
    {"print", otherWide, wide,
     [](auto& a, auto&) {
       std::ostringstream os;
       return textOf(&a.print(os) == &os) + " " + os.str();
     }},
};

using DispatchTest = matrix_test::ImplementationTest;
MATRIX_INSTANTIATE_FOR_TWINS(DispatchTest);

TEST_P(DispatchTest, EveryOperationActsAsOnExactMatrices) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix<int> exactA(c.a);
    Matrix<int> exactB(c.b);
    const std::string expected = observe([&] { return c.run(exactA, exactB); }, {&exactA, &exactB});
    forEachPairing(c.a, c.b, [&](Matrix<int>& a, Matrix<int>& b) {
      EXPECT_EQ(observe([&] { return c.run(a, b); }, {&a, &b}), expected);
    });
  }
}

using matrix_test::nameOf;
using matrix_test::Path;
using matrix_test::pathFor;

// Every result is the same on every path, so only the policy handed out shows that the direct
// path is taken at all. Without RTTI nothing can be recognised as exact. The library's views are
// pinned in strided_views_test.cpp.
TEST(DispatchPathTest, OnlyOperandsThatAreAllExactTakeTheDirectPath) {
  const Path exact = MATRIX_HAS_RTTI ? Path::Direct : Path::Virtual;
  Matrix<int> plain{{1, 2}, {3, 4}};
  const Matrix<int> other(2, 2);
  const matrix_test::ForwardingMatrix<int> forwarding(plain);
  const matrix_test::StoredElsewhereMatrix<int> storedElsewhere(plain);
  struct PathCase {
    const char* name;
    std::function<Path()> path;
    Path expected;
  };
  const PathCase pathCases[] = {
      {"one exact matrix", [&] { return pathFor<int>(plain); }, exact},
      {"two exact matrices", [&] { return pathFor<int>(plain, other); }, exact},
      {"a forwarding subclass", [&] { return pathFor<int>(forwarding); }, Path::Virtual},
      {"a subclass storing elsewhere", [&] { return pathFor<int>(storedElsewhere); },
       Path::Virtual},
      {"derived, then exact", [&] { return pathFor<int>(storedElsewhere, plain); }, Path::Virtual},
      {"exact, derived, exact", [&] { return pathFor<int>(plain, forwarding, other); },
       Path::Virtual},
      {"an exact Matrix<double>", [] { return pathFor<double>(Matrix<double>(1, 1)); }, exact},
      {"a forwarding Matrix<double>",
       [] { return pathFor<double>(matrix_test::ForwardingMatrix<double>(1, 1)); }, Path::Virtual},
  };
  for (const PathCase& c : pathCases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(nameOf(c.path()), nameOf(c.expected));
  }
}

// The library's views are known by their types' addresses, and else by name, which may be as long
// as a view's: a user's class so named takes the calls all the same.
TEST(DispatchPathTest, AUsersClassNamedLikeAViewTakesTheVirtualPath) {
  const matriy::views::TransposedView<int> lookalike;
  ASSERT_EQ(std::strlen(typeid(lookalike).name()), std::strlen(typeid(TransposedView<int>).name()));
  const Matrix<int> plain(2, 2);
  EXPECT_STREQ(nameOf(pathFor<int>(lookalike)), nameOf(Path::Virtual));
  EXPECT_STREQ(nameOf(pathFor<int>(plain, lookalike)), nameOf(Path::Virtual));
  EXPECT_STREQ(nameOf(pathFor<int>(ReadOnlyTransposedView<int>(lookalike))), nameOf(Path::Virtual));
}

#if MATRIX_HAS_RTTI && defined(__GLIBCXX__)
// The name of a type, held apart from the type's own.
struct NameCopy {
  std::string text;
};

// A type_info object of a type that a library loaded apart from the program brings, which has its
// own copy of the name: only the name can tell which type it is.
class LoadedApart : private NameCopy, public std::type_info {
 public:
  explicit LoadedApart(const std::string& typeName)
      : NameCopy{typeName}, std::type_info(NameCopy::text.c_str()) {}
};

TEST(DispatchPathTest, TypesFromALibraryLoadedApartAreKnownByName) {
  using matrix::detail::Kind;
  const auto nameOfType = [](const std::type_info& type) { return std::string(type.name()); };
  std::string oneLetterOff = nameOfType(typeid(BlockView<int>));
  oneLetterOff.back() = oneLetterOff.back() == 'E' ? 'F' : 'E';
  struct NameCase {
    const char* name;
    std::string typeName;
    Kind expected;
  };
  const NameCase nameCases[] = {
      {"Matrix", nameOfType(typeid(Matrix<int>)), Kind::matrix},
      {"TransposedView", nameOfType(typeid(TransposedView<int>)), Kind::transposedView},
      {"BlockView", nameOfType(typeid(BlockView<int>)), Kind::blockView},
      {"ReadOnlyTransposedView", nameOfType(typeid(ReadOnlyTransposedView<int>)),
       Kind::readOnlyTransposedView},
      {"ReadOnlyBlockView", nameOfType(typeid(ReadOnlyBlockView<int>)), Kind::readOnlyBlockView},
      {"a view of another element type", nameOfType(typeid(BlockView<long>)), Kind::other},
      {"as long as a view's name, one letter off", oneLetterOff, Kind::other},
      {"a view's name cut short", nameOfType(typeid(BlockView<int>)).substr(1), Kind::other},
      {"a user's class", nameOfType(typeid(matrix_test::ForwardingMatrix<int>)), Kind::other},
  };
  for (const NameCase& c : nameCases) {
    SCOPED_TRACE(c.name);
    const LoadedApart type(c.typeName);
    ASSERT_NE(type.name(), c.typeName.c_str());
    EXPECT_EQ(static_cast<int>(matrix::detail::kindOfType<int>(type)),
              static_cast<int>(c.expected));
  }
}
#endif

// A view of a view is resolved through the matrices it views, any number deep; a read-only view
// met under a writable one sends it to the calls. Either way it acts as on a forwarding subclass.
TEST(DispatchPathTest, ViewsOfViewsAnyNumberDeepAreResolved) {
  const Path resolved = MATRIX_HAS_RTTI ? Path::Strided : Path::Virtual;
  const Matrix<int> values{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
  // Each run makes its chain over m, tells the path an operation on it takes, and returns what it
  // reads, having written through it where it may.
  using ChainRun = std::function<std::string(Matrix<int>&, Path&)>;
  struct ChainCase {
    const char* name;
    ChainRun run;
    Path expected;
  };
  const ChainCase chainCases[] = {
      {"transposed, block, transposed",
       [](Matrix<int>& m, Path& path) {
         TransposedView<int> inner(m);
         BlockView<int> block(inner, 2, 1, 3, 2);
         TransposedView<int> outer(block);
         path = pathFor<int>(outer);
         outer.rowAdd(1, 2, 10);
         return describe(Matrix<int>(outer));
       },
       resolved},
      {"block, block, block, beside its matrix",
       [](Matrix<int>& m, Path& path) {
         BlockView<int> first(m, 1, 2, 3, 3);
         BlockView<int> second(first, 2, 1, 2, 3);
         BlockView<int> third(second, 1, 2, 2, 2);
         path = pathFor<int>(third, m);
         third.rowMultiply(2, -1);
         return describe(third.add(third));
       },
       resolved},
      {"read-only over block over transposed",
       [](Matrix<int>& m, Path& path) {
         TransposedView<int> inner(m);
         BlockView<int> block(inner, 1, 1, 4, 2);
         const ReadOnlyTransposedView<int> outer(block);
         path = pathFor<int>(outer);
         return describe(Matrix<int>(outer));
       },
       resolved},
      {"transposed over block over read-only, which refuses the write",
       [](Matrix<int>& m, Path& path) {
         ReadOnlyTransposedView<int> inner(m);
         BlockView<int> block(inner, 1, 1, 4, 2);
         TransposedView<int> outer(block);
         path = pathFor<int>(outer);
         outer.rowSwap(1, 2);
         return describe(Matrix<int>(outer));
       },
       Path::Virtual},
  };
  for (const ChainCase& c : chainCases) {
    SCOPED_TRACE(c.name);
    Matrix<int> exact(values);
    Path path = Path::Direct;
    const std::string strided = observe([&] { return c.run(exact, path); }, {&exact});
    EXPECT_STREQ(nameOf(path), nameOf(c.expected));
    matrix_test::ForwardingMatrix<int> forwarding(values);
    EXPECT_EQ(observe([&] { return c.run(forwarding, path); }, {&forwarding}), strided);
  }
}

// Only arithmetic element types take the direct or the strided path: a class element's operators
// are user code, so even exact operands and the library's views of them take the virtual path.
TEST(DispatchPathTest, ClassElementTypesTakeTheVirtualPathEvenForExactOperands) {
  using T = matrix_test::TwoByTwo;
  Matrix<T> a(1, 2);
  const Matrix<T> b(1, 1);
  const TransposedView<T> view(a);
  EXPECT_STREQ(nameOf(pathFor<T>(a)), nameOf(Path::Virtual));
  EXPECT_STREQ(nameOf(pathFor<T>(a, b)), nameOf(Path::Virtual));
  EXPECT_STREQ(nameOf(pathFor<T>(view)), nameOf(Path::Virtual));
}

}  // namespace
