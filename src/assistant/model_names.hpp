#pragma once

#include <string>
#include <vector>

#include "records/json_text.hpp"

namespace tessellon {

// The model names of a model list, in its order, each once: the OpenAI way (`data`, each with
// its `id`) or Ollama's (`models`, each with its `name`).
std::vector<std::string> modelNamesIn(const Json& list);

}  // namespace tessellon
