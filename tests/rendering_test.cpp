// Rendering: toString as whole texts, and print onto streams in various states.
#include <gtest/gtest.h>
#include <matrix/Matrix.h>

#include <climits>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>

#include "matrix_test_helpers.h"

namespace {

using matrix_test::makeMatrix;

TEST(RenderingTest, ToStringGivesTheWholeGrid) {
  struct Case {
    const char* name;
    Matrix<int> matrix;
    const char* expected;
  };
  const Case cases[] = {
      {"2x2", makeMatrix({{1, 2}, {3, 4}}),
       "+---+---+\n"
       "|  1|  2|\n"
       "+---+---+\n"
       "|  3|  4|\n"
       "+---+---+"},
      {"1x1", makeMatrix({{7}}),
       "+---+\n"
       "|  7|\n"
       "+---+"},
      {"3x2, so rows and columns cannot be mixed up", makeMatrix({{1, 2}, {3, 4}, {5, 6}}),
       "+---+---+\n"
       "|  1|  2|\n"
       "+---+---+\n"
       "|  3|  4|\n"
       "+---+---+\n"
       "|  5|  6|\n"
       "+---+---+"},
      {"1x3 with -123 widening its row line", makeMatrix({{-5, 42, -123}}),
       "+---+---+---+\n"
       "| -5| 42|-123|\n"
       "+---+---+---+"},
      {"values of up to 3 characters take exactly 3", makeMatrix({{5, -5, 100, -99, 0, 999}}),
       "+---+---+---+---+---+---+\n"
       "|  5| -5|100|-99|  0|999|\n"
       "+---+---+---+---+---+---+"},
      {"wider values are written whole", makeMatrix({{1000, -100}, {INT_MIN, INT_MAX}}),
       "+---+---+\n"
       "|1000|-100|\n"
       "+---+---+\n"
       "|-2147483648|2147483647|\n"
       "+---+---+"},
      {"only the row with a wide value widens", makeMatrix({{1, 2}, {-100, 4}}),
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
    EXPECT_EQ(c.matrix.toString(), c.expected);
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

TEST(RenderingTest, ToStringIgnoresTheGlobalLocale) {
  const GlobalLocaleGuard guard(std::locale(std::locale::classic(), new GroupEveryDigit));
  EXPECT_EQ(makeMatrix({{1000, -12}}).toString(),
            "+---+---+\n"
            "|1000|-12|\n"
            "+---+---+");
}

TEST(RenderingTest, PrintWritesToStringAndReturnsTheStream) {
  const Matrix<int> m = makeMatrix({{1, -2}, {30, 400}});
  std::ostringstream os;
  os << "before ";
  std::ostream& returned = m.print(os);
  EXPECT_EQ(&returned, &os);
  returned << " after";
  EXPECT_EQ(os.str(), "before " + m.toString() + " after");
}

TEST(RenderingTest, PrintingTwoMatricesJoinsTheirBorders) {
  std::ostringstream os;
  makeMatrix({{2}}).print(makeMatrix({{1}}).print(os));
  EXPECT_EQ(os.str(),
            "+---+\n"
            "|  1|\n"
            "+---++---+\n"
            "|  2|\n"
            "+---+");
}

// print is an unformatted write: it neither applies the stream's width, fill and base nor
// uses up the width, which is left for the next formatted output as the caller set it.
TEST(RenderingTest, PrintIgnoresAndKeepsTheStreamFormatting) {
  const Matrix<int> m = makeMatrix({{10, 255}});
  std::ostringstream os;
  os << std::setw(20) << std::setfill('*') << std::hex << std::left;
  m.print(os);
  EXPECT_EQ(os.str(),
            "+---+---+\n"
            "| 10|255|\n"
            "+---+---+");

  EXPECT_EQ(os.width(), 20);
  EXPECT_EQ(os.fill(), '*');
  EXPECT_EQ(os.flags() & std::ios_base::basefield, std::ios_base::hex);
  EXPECT_EQ(os.flags() & std::ios_base::adjustfield, std::ios_base::left);
  os << 255;
  EXPECT_EQ(os.str(), m.toString() + "ff******************");
}

TEST(RenderingTest, PrintToAFailedStreamWritesNothingAndDoesNotThrow) {
  const Matrix<int> m = makeMatrix({{1, 2}, {3, 4}});
  std::ostringstream os;
  os.setstate(std::ios_base::failbit);
  std::ostream* returned = nullptr;
  EXPECT_NO_THROW(returned = &m.print(os));
  EXPECT_EQ(returned, &os);
  EXPECT_EQ(os.str(), "");
  EXPECT_TRUE(os.fail());
}

}  // namespace
