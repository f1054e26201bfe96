// The fuzzer's reference model of the library's views: what a stack presents and what it refuses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "reference_model.h"

namespace matrix_fuzz {

// One view over what lies beneath it: the transpose, or the rowCount x colCount block whose top
// left element is (firstRow, firstCol); read-only or writable.
struct ViewLayer {
  bool transposed = false;
  bool readOnly = false;
  int firstRow = 1;
  int firstCol = 1;
  int rowCount = 0;
  int colCount = 0;
};

// A refused call of the model, with the text the library throws for it.
struct Refusal {
  const char* text;
};

[[noreturn]] inline void refuse(const char* text) { throw Refusal{text}; }

// Layers over a model matrix, the first innermost. A transposed layer's shape follows what lies
// beneath it, a block's is fixed. Each access is checked as the views check it, from the outermost
// layer in: a read-only layer refuses every write at once; then the position is tested against the
// layer's shape, the row first; then it is mapped to the layer beneath. The model matrix, last,
// tests it against its own shape.
class ViewedModel {
 public:
  ViewedModel(Model& viewed, const std::vector<ViewLayer>& layers)
      : viewedModel(&viewed), viewLayers(&layers) {}

  // The shape the first depth layers present; depth 0 is the model matrix itself.
  std::pair<int, int> shapeAt(std::size_t depth) const {
    std::pair<int, int> shape{viewedModel->rows, viewedModel->cols};
    for (std::size_t d = 0; d < depth; ++d) {
      const ViewLayer& layer = (*viewLayers)[d];
      shape = layer.transposed ? std::pair<int, int>{shape.second, shape.first}
                               : std::pair<int, int>{layer.rowCount, layer.colCount};
    }
    return shape;
  }
  int rows() const { return shapeAt(viewLayers->size()).first; }
  int cols() const { return shapeAt(viewLayers->size()).second; }
  bool readOnly() const { return !viewLayers->empty() && viewLayers->back().readOnly; }
  // Whether some layer is read-only, so that every write through the stack is refused.
  bool writesReadOnlyView() const {
    for (const ViewLayer& layer : *viewLayers) {
      if (layer.readOnly) return true;
    }
    return false;
  }

  // The element an access of (row, col) reaches, or the text of the check that refuses it.
  struct Place {
    std::int64_t* element;
    const char* refusal;
  };
  Place find(int row, int col, bool writing) const {
    const char* const rowText = writing ? "set: OOB row" : "get: OOB row";
    const char* const colText = writing ? "set: OOB column" : "get: OOB column";
    const auto outside = [&](const std::pair<int, int>& shape) -> const char* {
      if (row < 1 || row > shape.first) return rowText;
      if (col < 1 || col > shape.second) return colText;
      return nullptr;
    };
    for (std::size_t d = viewLayers->size(); d > 0; --d) {
      const ViewLayer& layer = (*viewLayers)[d - 1];
      if (writing && layer.readOnly) return {nullptr, "set: read-only view"};
      if (const char* text = outside(shapeAt(d))) return {nullptr, text};
      if (layer.transposed) {
        std::swap(row, col);
      } else {
        row += layer.firstRow - 1;
        col += layer.firstCol - 1;
      }
    }
    if (const char* text = outside({viewedModel->rows, viewedModel->cols})) return {nullptr, text};
    return {&viewedModel->at(row, col), nullptr};
  }

  // get and set as the views make them: a refused access throws its Refusal.
  std::int64_t get(int row, int col) const { return *reached(row, col, false); }
  void set(int row, int col, std::int64_t value) const { *reached(row, col, true) = wrap32(value); }

 private:
  std::int64_t* reached(int row, int col, bool writing) const {
    const Place place = find(row, col, writing);
    if (place.refusal != nullptr) refuse(place.refusal);
    return place.element;
  }

  Model* viewedModel;
  const std::vector<ViewLayer>* viewLayers;
};

// The values of m row by row through its get, as a copy reads them; the first refused read throws.
inline Model readAll(const ViewedModel& m) {
  Model values = Model::zeros(m.rows(), m.cols());
  for (int i = 1; i <= values.rows; ++i) {
    for (int j = 1; j <= values.cols; ++j) values.at(i, j) = m.get(i, j);
  }
  return values;
}

// values written into m row by row through its set, as a view's assignment writes them; the
// first refused write throws, and those before it stay.
inline void writeAll(const ViewedModel& m, const Model& values) {
  for (int i = 1; i <= values.rows; ++i) {
    for (int j = 1; j <= values.cols; ++j) m.set(i, j, values.at(i, j));
  }
}

}  // namespace matrix_fuzz
