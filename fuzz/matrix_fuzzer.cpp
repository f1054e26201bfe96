// The differential fuzzer's entry point: one Session runs each input.

// The fuzzer decodes a sequence of operations over a few live matrices and runs each on three
// implementations of the interface (an exact Matrix<int> and the tests' two derived classes that
// must act as one: a ForwardingMatrix, whose overrides only forward to Matrix, and a
// StoredElsewhereMatrix, which keeps its shape and elements outside its Matrix part, left at 0 x 0
// as a view leaves it), in every pairing of operands, and on a plain reference model. Operands that
// are only read are sometimes read-only views of a live matrix, one view per implementation. It
// aborts on the first difference in a result, an exception or any matrix's state.
//
// A few stacks of the library's views (transposed and block views, writable or read-only, up to
// three deep) over the live matrices stay from step to step, one stack per implementation: over
// the exact matrix the operations reach them as strided arrays, over the derived ones through the
// calls, and both must act as the model of the views does (view_model.h). They are read and written
// as operands and targets, also together with the matrix they view or another view of it, and the
// viewed matrix may change shape beneath them, so that a block comes to lie partly outside it.
//
// Operations that compute a matrix also run on a DroppingCountsMatrix, whose counts fall while the
// operation runs. Its results legitimately differ from the model's, and are held to what every
// result must be instead: each element either a value the operation computes at that position from
// the operands' values, or zero.
#include <cstddef>
#include <cstdint>

#include "fuzz_input.h"
#include "session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  matrix_fuzz::Session session(input);
  session.run();
  return 0;
}
