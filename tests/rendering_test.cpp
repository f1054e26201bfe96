// Rendering on every implementation: toString as whole texts, and print onto streams in various
// states.
#include <gtest/gtest.h>
#include <matrix/Matrix.h>

#include <climits>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>
#include <streambuf>
#include <string>

#include "support/matrix_implementations.h"
#include "support/matrix_test_common.h"
#include "support/matrix_test_doubles.h"

namespace {

using RenderingTest = matrix_test::ImplementationTest;
MATRIX_INSTANTIATE_FOR_IMPLEMENTATIONS(RenderingTest);

TEST_P(RenderingTest, ToStringGivesTheWholeGrid) {
  struct Case {
    const char* name;
    Matrix<int> matrix;
    const char* expected;
  };
  const Case cases[] = {
      {"2x2", Matrix<int>{{1, 2}, {3, 4}},
       "+---+---+\n"
       "|  1|  2|\n"
       "+---+---+\n"
       "|  3|  4|\n"
       "+---+---+"},
      {"1x1", Matrix<int>{{7}},
       "+---+\n"
       "|  7|\n"
       "+---+"},
      {"3x2, so rows and columns cannot be mixed up", Matrix<int>{{1, 2}, {3, 4}, {5, 6}},
       "+---+---+\n"
       "|  1|  2|\n"
       "+---+---+\n"
       "|  3|  4|\n"
       "+---+---+\n"
       "|  5|  6|\n"
       "+---+---+"},
      {"1x3 with -123 widening its row line", Matrix<int>{{-5, 42, -123}},
       "+---+---+---+\n"
       "| -5| 42|-123|\n"
       "+---+---+---+"},
      {"values of up to 3 characters take exactly 3", Matrix<int>{{5, -5, 100, -99, 0, 999}},
       "+---+---+---+---+---+---+\n"
       "|  5| -5|100|-99|  0|999|\n"
       "+---+---+---+---+---+---+"},
      {"wider values are written whole", Matrix<int>{{1000, -100}, {INT_MIN, INT_MAX}},
       "+---+---+\n"
       "|1000|-100|\n"
       "+---+---+\n"
       "|-2147483648|2147483647|\n"
       "+---+---+"},
      {"only the row with a wide value widens", Matrix<int>{{1, 2}, {-100, 4}},
       "+---+---+\n"
       "|  1|  2|\n"
       "+---+---+\n"
       "|-100|  4|\n"
       "+---+---+"},
      {"0x2", Matrix<int>(0, 2), "+---+---+\n"},
      {"0x0", Matrix<int>(0, 0), "+\n"},
      {"2x0", Matrix<int>(2, 0), "+\n|\n+\n|\n+"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(make(c.matrix)->toString(), c.expected);
  }
}

// A numpunct that groups every digit, so any use of the global locale shows in the text.
struct GroupEveryDigit : std::numpunct<char> {
  char do_thousands_sep() const override { return ','; }
  std::string do_grouping() const override { return "\1"; }
};

class GlobalLocaleGuard {
 public:
  explicit GlobalLocaleGuard(const std::locale& replacement)
      : previous_(std::locale::global(replacement)) {}
  ~GlobalLocaleGuard() { std::locale::global(previous_); }
  GlobalLocaleGuard(const GlobalLocaleGuard&) = delete;
  GlobalLocaleGuard& operator=(const GlobalLocaleGuard&) = delete;

 private:
  std::locale previous_;
};

TEST_P(RenderingTest, ToStringIgnoresTheGlobalLocale) {
  const GlobalLocaleGuard guard(std::locale(std::locale::classic(), new GroupEveryDigit));
  EXPECT_EQ(make(Matrix<int>{{1000, -12}})->toString(),
            "+---+---+\n"
            "|1000|-12|\n"
            "+---+---+");
}

TEST_P(RenderingTest, PrintWritesToStringAndReturnsTheStream) {
  const auto m = make(Matrix<int>{{1, -2}, {30, 400}});
  std::ostringstream os;
  os << "before ";
  std::ostream& returned = m->print(os);
  EXPECT_EQ(&returned, &os);
  returned << " after";
  EXPECT_EQ(os.str(),
            "before +---+---+\n"
            "|  1| -2|\n"
            "+---+---+\n"
            "| 30|400|\n"
            "+---+---+ after");
}

TEST_P(RenderingTest, PrintingTwoMatricesJoinsTheirBorders) {
  std::ostringstream os;
  make(Matrix<int>{{2}})->print(make(Matrix<int>{{1}})->print(os));
  EXPECT_EQ(os.str(),
            "+---+\n"
            "|  1|\n"
            "+---++---+\n"
            "|  2|\n"
            "+---+");
}

// print is an unformatted write: it neither applies the stream's width, fill and base nor uses up
// the width, which is left for the next formatted output as the caller set it.
TEST_P(RenderingTest, PrintIgnoresTheStreamFormattingAndUsesUpTheWidth) {
  const auto m = make(Matrix<int>{{10, 255}});
  std::ostringstream os;
  os << std::setw(20) << std::setfill('*') << std::hex << std::left;
  m->print(os);
  const std::string grid =
      "+---+---+\n"
      "| 10|255|\n"
      "+---+---+";
  EXPECT_EQ(os.str(), grid);

  // The width is used up, as by any formatted output, so it pads nothing that follows; fill,
  // base and adjustment stay as they were.
  EXPECT_EQ(os.width(), 0);
  EXPECT_EQ(os.fill(), '*');
  EXPECT_EQ(os.flags() & std::ios_base::basefield, std::ios_base::hex);
  EXPECT_EQ(os.flags() & std::ios_base::adjustfield, std::ios_base::left);
  os << 255 << std::setw(4) << 1;
  EXPECT_EQ(os.str(), grid + "ff1***");

  std::ostringstream streamed;
  streamed << std::setw(8) << *m << 5;
  EXPECT_EQ(streamed.str(), grid + "5");
}

// A field wider than the whole grid is not filled either: a formatted insertion of the text would
// pad it.
TEST_P(RenderingTest, PrintPadsNothingToAFieldWiderThanTheGrid) {
  const auto m = make(Matrix<int>{{10, 255}});
  const std::string grid =
      "+---+---+\n"
      "| 10|255|\n"
      "+---+---+";
  std::ostringstream printed;
  printed << std::setw(80) << std::setfill('*');
  m->print(printed);
  EXPECT_EQ(printed.str(), grid);

  std::ostringstream streamed;
  streamed << std::setw(80) << std::left << *m;
  EXPECT_EQ(streamed.str(), grid);
}

TEST_P(RenderingTest, PrintToAFailedStreamWritesNothingAndDoesNotThrow) {
  const auto m = make(Matrix<int>{{1, 2}, {3, 4}});
  std::ostringstream os;
  os.setstate(std::ios_base::failbit);
  std::ostream* returned = nullptr;
  EXPECT_NO_THROW(returned = &m->print(os));
  EXPECT_EQ(returned, &os);
  EXPECT_EQ(os.str(), "");
  EXPECT_TRUE(os.fail());
}

// Accepts nothing: every write to it fails.
class RefusingBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
};

// A write that the target refuses is reported as streams report it, through the stream's state.
TEST_P(RenderingTest, PrintReportsARefusedWriteThroughTheStreamState) {
  const auto m = make(Matrix<int>{{1, 2}, {3, 4}});
  RefusingBuffer buffer;
  std::ostream os(&buffer);
  std::ostream* returned = nullptr;
  EXPECT_NO_THROW(returned = &m->print(os));
  EXPECT_EQ(returned, &os);
  EXPECT_TRUE(os.bad());
}

// Floating-point elements: every field as wide as the widest element (at least 3), so borders
// and columns line up; toString at six significant digits, print and << at the stream's
// precision. Run on an exact matrix and on a subclass, whose calls give the same text.
TEST(FloatingPointRenderingTest, FieldsTakeTheWidthOfTheWidestElement) {
  const Matrix<double> values{{0.5, 1.0 / 3}, {-2.25, 1e6}};
  const matrix_test::ForwardingMatrix<double> forwarding(values);
  for (const Matrix<double>* m : {&values, static_cast<const Matrix<double>*>(&forwarding)}) {
    EXPECT_EQ(m->toString(),
              "+--------+--------+\n"
              "|     0.5|0.333333|\n"
              "+--------+--------+\n"
              "|   -2.25|   1e+06|\n"
              "+--------+--------+");
    std::ostringstream os;
    os << std::setprecision(3) << *m << " " << std::setprecision(9) << *m;
    EXPECT_EQ(os.str(),
              "+-----+-----+\n"
              "|  0.5|0.333|\n"
              "+-----+-----+\n"
              "|-2.25|1e+06|\n"
              "+-----+-----+ "
              "+-----------+-----------+\n"
              "|        0.5|0.333333333|\n"
              "+-----------+-----------+\n"
              "|      -2.25|    1000000|\n"
              "+-----------+-----------+");
  }
  struct Case {
    Matrix<double> m;
    const char* text;
  };
  const Case cases[] = {
      {{{1, 2}}, "+---+---+\n|  1|  2|\n+---+---+"},
      {{{-0.0, std::numeric_limits<double>::infinity()}}, "+---+---+\n| -0|inf|\n+---+---+"},
      {{{std::numeric_limits<double>::quiet_NaN()}}, "+---+\n|nan|\n+---+"},
      {Matrix<double>(0, 2), "+---+---+\n"},
      {Matrix<double>(2, 0), "+\n|\n+\n|\n+"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.m.toString(), c.text);
  }
}

}  // namespace
