// The operations table: which operation each step's first byte selects, and the run of the steps.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "session.h"

namespace matrix_fuzz {

namespace {

// Append only: the order fixes the meaning of every committed seed. A step's first byte taken
// modulo opCodeCount is its operation, so an appended one changes no assigned code; the codes
// past the last operation do nothing. opCodeCount is a power of two, so that raising it to the
// next one keeps the meaning of every byte below the old count.
enum class Op : std::uint8_t {
  Construct,
  ConstructDefault,
  CopyConstruct,
  Assign,
  Swap,
  Resize,
  Get,
  Set,
  Add,
  Subtract,
  Multiply,
  AddScalar,
  Transpose,
  RowSwap,
  RowMultiply,
  RowAdd,
  Equals,
  IsZero,
  IsIdentity,
  ToString,
  Print,
  ScalarProduct,
  ScalarDifference,
  Negation,
  CompoundAssign,
  CompoundAssignScalar,
  Trace,
  Power,
  Identity,
  Convert,
  FreeSwap,
  ReadOnlyWrite,
  MakeView,
  Count
};
constexpr unsigned opCodeCount = 64;
static_assert(static_cast<unsigned>(Op::Count) <= opCodeCount, "no free operation code left");

struct Handler {
  Op op;
  const char* name;
  void (Session::*run)();
};

}  // namespace

Session::Session(FuzzInput& provider) : input(provider) {
  for (SlotMatrices& slot : live) {
    for (std::size_t k = 0; k < ImplementationCount; ++k) slot[k] = make(k);
  }
}

void Session::run() {
  for (step = 0; step < maxSteps && input.remainingBytes() > 0; ++step) {
    views.clear();
    const unsigned code = input.consumeIntegral<std::uint8_t>() % opCodeCount;
    // An exception that no check expects is reported with the step and the call it left.
    const Thrown escaped = attempt([&] {
      runStep(code);
      checkLiveMatrices();
    });
    if (!escaped.nothing()) fail("threw " + escaped.describe());
  }
}

void Session::runStep(unsigned code) {
  static constexpr std::array<Handler, static_cast<std::size_t>(Op::Count)> handlers{{
      {Op::Construct, "sized constructor", &Session::construct},
      {Op::ConstructDefault, "default constructor", &Session::constructDefault},
      {Op::CopyConstruct, "copy constructor", &Session::copyConstruct},
      {Op::Assign, "operator=", &Session::assign},
      {Op::Swap, "swap", &Session::memberSwap},
      {Op::Resize, "resize", &Session::resize},
      {Op::Get, "get", &Session::get},
      {Op::Set, "set", &Session::set},
      {Op::Add, "add", &Session::add},
      {Op::Subtract, "subtract", &Session::subtract},
      {Op::Multiply, "multiply", &Session::multiply},
      {Op::AddScalar, "add (scalar)", &Session::addScalar},
      {Op::Transpose, "transpose", &Session::transpose},
      {Op::RowSwap, "rowSwap", &Session::rowSwap},
      {Op::RowMultiply, "rowMultiply", &Session::rowMultiply},
      {Op::RowAdd, "rowAdd", &Session::rowAdd},
      {Op::Equals, "equals", &Session::equals},
      {Op::IsZero, "isZero", &Session::isZero},
      {Op::IsIdentity, "isIdentity", &Session::isIdentity},
      {Op::ToString, "toString", &Session::toString},
      {Op::Print, "print", &Session::print},
      {Op::ScalarProduct, "m * s", &Session::scalarProduct},
      {Op::ScalarDifference, "m - s", &Session::scalarDifference},
      {Op::Negation, "-m", &Session::negation},
      {Op::CompoundAssign, "compound assignment", &Session::compoundAssign},
      {Op::CompoundAssignScalar, "compound assignment (scalar)", &Session::compoundAssignScalar},
      {Op::Trace, "trace", &Session::trace},
      {Op::Power, "power", &Session::power},
      {Op::Identity, "identity", &Session::identity},
      {Op::Convert, "converting constructor", &Session::convert},
      {Op::FreeSwap, "free swap", &Session::freeSwap},
      {Op::ReadOnlyWrite, "write to a read-only view", &Session::readOnlyWrite},
      {Op::MakeView, "a stack of views", &Session::makeView},
  }};
  static_assert(
      [] {
        for (std::size_t k = 0; k < handlers.size(); ++k) {
          if (static_cast<std::size_t>(handlers[k].op) != k) return false;
        }
        return true;
      }(),
      "one handler per operation, in the order of Op");
  if (code >= handlers.size()) {
    operationName = "unassigned code";
    return;
  }
  operationName = handlers[code].name;
  (this->*handlers[code].run)();
}

void Session::checkLiveMatrices() {
  for (int s = 0; s < slotCount; ++s) {
    for (std::size_t k = 0; k < ImplementationCount; ++k) {
      matricesUnderTest = std::string(implementationNames[k]) + " in slot " + std::to_string(s);
      expectEqual(matrixAt(s, k), modelAt(s), "a live matrix");
    }
    if (!basePartIsEmpty(matrixAt(s, StoredElsewhere))) {
      fail("the stored-elsewhere matrix's base part was given a shape");
    }
  }
  for (int s = 0; s < stackCount; ++s) {
    const ViewStack& stack = stackAt(s);
    if (!stack.live()) continue;
    const Operand want = stackOperand(s);
    for (std::size_t k = 0; k < ImplementationCount; ++k) {
      matricesUnderTest = want.describe(k) + " in stack " + std::to_string(s);
      expectPresents(stack.top(k), want);
      for (const std::unique_ptr<Matrix<int>>& view : stack.views[k]) {
        if (!basePartIsEmpty(*view)) fail("a view's base part was given a shape");
      }
    }
  }
}

}  // namespace matrix_fuzz
