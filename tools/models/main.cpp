// Makes the landscape, the decorated tree and the snowman with his firs,
// checks what the scenes rely on (counts, the face ranges of each part, the
// landscape's stated rows and bounds, the sizes) and writes the committed
// data file.
//
//   model-maker OUTPUT.cpp
#include <algorithm>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "landscape.h"
#include "snowman.h"
#include "table_writer.h"
#include "tree.h"

namespace {

using models::Model;

void Require(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

// partEnds holds running face totals, so {500, 524, ...} gives the second part faces 500 to 523.
// It must not be empty, because its last entry is read below.
void CheckShape(const Model& m, size_t vertices, const std::vector<int>& partEnds, const std::string& name) {
  Require(m.vertices.size() == vertices, name + ": " + std::to_string(m.vertices.size()) + " vertices, not " +
                                             std::to_string(vertices));
  Require(m.partEnds == partEnds, name + ": the parts end at other faces than the material table's");
  // Faces added after the last EndPart would belong to no part; the comparison of partEnds alone
  // would not show them.
  Require(m.faces.size() == size_t(partEnds.back()), name + ": faces after the last part");
  for (const models::Vertex& v : m.vertices)
    for (int c : {v.x, v.y, v.z}) Require(c >= -32768 && c <= 32767, name + ": a coordinate beyond 16 bits");
}

// The index is not checked here, so CheckShape has to confirm the 800 vertices first; row 31,
// column 24 reads the last one, 799.
int Height(const Model& land, int row, int column) {
  return land.vertices[size_t(models::kLandscapeColumns * row + column)].z;
}

void CheckLandscape(const Model& land) {
  // 31 by 24 cells of two triangles each make 1488 faces.
  CheckShape(land, 800, {1488}, "landscape");
  // A second copy of the generator's control rows 0 and 16: a change to either row there must be
  // repeated here, or the run stops.
  const int row0[] = {112, 121, 122, 111, 100, 87, 64, 41, 33, 26, 18, 25, 37,
                      46,  66,  83,  93,  107, 110, 107, 103, 97, 86, 66, 40};
  const int row16[] = {50, 44, 38, 29, 17, 15, 13, 11, 9, 5, 3, 3, 3, 3, 3, 4, 5, 9, 12, 16, 15, 12, 11, 11, 13};
  long sum = 0;
  int lo = 1000, hi = -1000;
  for (int c = 0; c < models::kLandscapeColumns; ++c) {
    Require(Height(land, 0, c) == row0[c], "landscape: row 0");
    Require(Height(land, 16, c) == row16[c], "landscape: row 16");
  }
  for (int r = 0; r < models::kLandscapeRows; ++r) {
    for (int c = 0; c < models::kLandscapeColumns; ++c) {
      const int h = Height(land, r, c);
      sum += h;
      lo = std::min(lo, h);
      hi = std::max(hi, h);
      // The control rows stay within -12 to 26 in this window; the wider limits leave room for the
      // ripple of up to 3 units on the rows between.
      if (r >= 12 && r <= 24 && c >= 9 && c <= 19) Require(h >= -14 && h <= 31, "landscape: the valley");
    }
  }
  // Rows between the control rows are clamped to -54..122, so both extremes must come from control
  // rows.
  Require(lo == -55 && hi == 123, "landscape: heights " + std::to_string(lo) + ".." + std::to_string(hi));
  Require(Height(land, 31, 24) == -55, "landscape: the sunk corner");
  const double mean = double(sum) / 800;
  Require(mean > 29 && mean < 35, "landscape: mean height " + std::to_string(mean));
}

// The limits start beyond any 16-bit coordinate, so a model without vertices fails the comparison.
void CheckHeight(const Model& m, int bottom, int top, const std::string& name) {
  int lo = 1 << 20, hi = -lo;
  for (const models::Vertex& v : m.vertices) {
    lo = std::min(lo, v.z);
    hi = std::max(hi, v.z);
  }
  Require(lo == bottom && hi == top, name + ": z " + std::to_string(lo) + ".." + std::to_string(hi));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: model-maker OUTPUT.cpp\n";
    return 2;
  }
  try {
    const Model land = models::MakeLandscape();
    CheckLandscape(land);
    const Model tree = models::MakeTree();
    // The 20 tiers of 25 faces give 500, and the six-sided trunk adds 6 * 4 = 24 to reach 524.
    CheckShape(tree, 784, {500, 524, 644, 868, 932, 968}, "tree");
    CheckHeight(tree, 0, 1079, "tree");
    const Model snowman = models::MakeSnowmanAndFirs();
    CheckShape(snowman, 1134, {378, 538, 1778, 1802, 1928, 1968}, "snowman");
    // Opening empties an existing file, so it waits until every model has passed its checks.
    // Binary mode keeps line ends the same on each platform.
    std::ofstream out(argv[1], std::ios::binary);
    // The list holds pointers, so the three models must outlive this call.
    out << models::DataFile({{"Landscape", "32 rows of 25 heights on a turned lattice.", &land},
                             {"DecoratedTree", "Needle tiers, trunk and four ornament balls.", &tree},
                             {"SnowmanAndFirs", "Firs, arms, body, nose, coal and hat.", &snowman}});
    // A stream that could not be opened does not throw by itself; its state has to be tested.
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "model-maker: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
