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

// A decimal comma and a point between groups of three digits, as in much of Europe: made here, so
// that the tests do not depend on the locales a machine has installed.
struct DecimalComma : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

std::locale decimalComma() { return std::locale(std::locale::classic(), new DecimalComma); }

// Runs check on values and on its copies in a forwarding subclass and in one that keeps its
// elements outside its Matrix part.
template <typename Check>
void onEveryImplementation(const Matrix<double>& values, Check check) {
  const matrix_test::ForwardingMatrix<double> forwarding(values);
  const matrix_test::StoredElsewhereMatrix<double> elsewhere(values);
  const struct {
    const char* name;
    const Matrix<double>* matrix;
  } implementations[] = {
      {"Matrix", &values}, {"Forwarding", &forwarding}, {"StoredElsewhere", &elsewhere}};
  for (const auto& implementation : implementations) {
    SCOPED_TRACE(implementation.name);
    check(*implementation.matrix);
  }
}

// print and << write each floating-point element as a number written to the stream looks: its
// precision, notation, showpoint, showpos, uppercase and locale; the fields stay right-aligned in
// the width of the widest.
TEST(FloatingPointRenderingTest, PrintWritesElementsAsTheStreamWritesNumbers) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    void (*setUp)(std::ostream&);
    Matrix<double> matrix;
    const char* expected;
  };
  const Case cases[] = {
      {"default notation and precision",
       [](std::ostream&) {},
       {{-2.25, 1e6}},
       "+-----+-----+\n"
       "|-2.25|1e+06|\n"
       "+-----+-----+"},
      {"fixed at precision 2",
       [](std::ostream& os) { os << std::fixed << std::setprecision(2); },
       {{-2.25, 1e6}},
       "+----------+----------+\n"
       "|     -2.25|1000000.00|\n"
       "+----------+----------+"},
      {"fixed, rows aligned",
       [](std::ostream& os) { os << std::fixed << std::setprecision(1); },
       {{0.5, 12.125}, {-3, 100}},
       "+-----+-----+\n"
       "|  0.5| 12.1|\n"
       "+-----+-----+\n"
       "| -3.0|100.0|\n"
       "+-----+-----+"},
      {"fixed at precision 0 with showpoint keeps the point",
       [](std::ostream& os) { os << std::fixed << std::setprecision(0) << std::showpoint; },
       {{3.75, -7}},
       "+---+---+\n"
       "| 4.|-7.|\n"
       "+---+---+"},
      {"scientific at precision 3",
       [](std::ostream& os) { os << std::scientific << std::setprecision(3); },
       {{-2.25, 1e6}},
       "+----------+----------+\n"
       "|-2.250e+00| 1.000e+06|\n"
       "+----------+----------+"},
      {"scientific, uppercase",
       [](std::ostream& os) { os << std::scientific << std::uppercase << std::setprecision(2); },
       {{1e6, inf}},
       "+--------+--------+\n"
       "|1.00E+06|     INF|\n"
       "+--------+--------+"},
      {"showpos",
       [](std::ostream& os) { os << std::showpos; },
       {{1, 0.5}, {-2.25, 0}},
       "+-----+-----+\n"
       "|   +1| +0.5|\n"
       "+-----+-----+\n"
       "|-2.25|   +0|\n"
       "+-----+-----+"},
      {"showpoint in default notation",
       [](std::ostream& os) { os << std::showpoint << std::setprecision(3); },
       {{1, -0.5}},
       "+------+------+\n"
       "|  1.00|-0.500|\n"
       "+------+------+"},
      {"hexfloat, uppercase",
       [](std::ostream& os) { os << std::hexfloat << std::uppercase; },
       {{1.5, -0.25}},
       "+--------+--------+\n"
       "|0X1.8P+0| -0X1P-2|\n"
       "+--------+--------+"},
      {"the stream's decimal comma and digit grouping",
       [](std::ostream& os) {
         os.imbue(decimalComma());
         os << std::fixed << std::setprecision(2);
       },
       {{-2.25, 1e6}},
       "+------------+------------+\n"
       "|       -2,25|1.000.000,00|\n"
       "+------------+------------+"},
      {"the stream's width, fill and adjustment do not apply to a field",
       [](std::ostream& os) {
         os << std::fixed << std::setprecision(1) << std::setw(20) << std::setfill('*')
            << std::left;
       },
       {{0.5, -12}},
       "+-----+-----+\n"
       "|  0.5|-12.0|\n"
       "+-----+-----+"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    onEveryImplementation(c.matrix, [&](const Matrix<double>& m) {
      std::ostringstream printed;
      c.setUp(printed);
      m.print(printed);
      EXPECT_EQ(printed.str(), c.expected);
      std::ostringstream streamed;
      c.setUp(streamed);
      streamed << m;
      EXPECT_EQ(streamed.str(), c.expected);
    });
  }
}

// toString keeps six significant digits, default notation and the classic locale, whatever the
// global locale and whatever the stream the same matrix was just printed to.
TEST(FloatingPointRenderingTest, ToStringKeepsItsOwnFormat) {
  const GlobalLocaleGuard guard(decimalComma());
  onEveryImplementation({{-2.25, 1e6}}, [](const Matrix<double>& m) {
    std::ostringstream os;  // takes the global locale
    os << std::fixed << std::showpos << std::setprecision(2) << m;
    EXPECT_EQ(os.str(),
              "+-------------+-------------+\n"
              "|        -2,25|+1.000.000,00|\n"
              "+-------------+-------------+");
    EXPECT_EQ(m.toString(),
              "+-----+-----+\n"
              "|-2.25|1e+06|\n"
              "+-----+-----+");
  });
}

// print reads the stream's settings and changes none of them but the width, which it uses up as
// any formatted output does: what follows is written as the caller set it.
TEST(FloatingPointRenderingTest, PrintLeavesTheStreamSettingsButTheWidth) {
  onEveryImplementation({{-2.25, 1e6}}, [](const Matrix<double>& m) {
    const std::locale comma = decimalComma();
    std::ostringstream os;
    os.imbue(comma);
    os << std::scientific << std::showpos << std::uppercase << std::left << std::setprecision(3)
       << std::setfill('*') << std::setw(20);
    const std::ios_base::fmtflags flags = os.flags();
    m.print(os);
    EXPECT_EQ(os.flags(), flags);
    EXPECT_EQ(os.precision(), 3);
    EXPECT_EQ(os.fill(), '*');
    EXPECT_EQ(os.width(), 0);
    EXPECT_TRUE(os.getloc() == comma);
    os << 0.5 << std::setw(12) << 1.0;
    EXPECT_EQ(os.str(),
              "+----------+----------+\n"
              "|-2,250E+00|+1,000E+06|\n"
              "+----------+----------+"
              "+5,000E-01+1,000E+00**");
  });
}

}  // namespace
