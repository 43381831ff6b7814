// The committed data file: each model's vertex and face tables.
#pragma once
#include <string>

#include "solid_builder.h"

namespace models {

struct NamedModel {
  std::string name;       // the table and mesh name, as in "Landscape"
  std::string comment;    // one line saying what it is
  const Model* model;
};

std::string DataFile(const std::vector<NamedModel>& models);

}  // namespace models
