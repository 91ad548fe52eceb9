#pragma once

// CorvaneMCP's tool catalogue: the JSON text of the 26 tool descriptors and
// their names in catalogue order (the order tool names are matched in).

#include <array>

namespace corvane::mcp
{
constexpr int numTools = 26;

/** The catalogue as one JSON array text (UTF-8); parsed anew per tools/list. */
const char* toolCatalogueJson();

/** The tool names in catalogue order. */
const std::array<const char*, numTools>& toolNames();
} // namespace corvane::mcp
