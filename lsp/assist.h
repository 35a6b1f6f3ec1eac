// What the editor asks about a place in a description: the keys and
// section labels to complete there, and what a key or a position value
// means (its documentation; the metres, km and cell of a position and the
// entries the compile put behind that cell).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "cli/key_docs.h"
#include "compiler/description_keys.h"
#include "compiler/fault.h"
#include "lsp/text.h"

namespace sc::lsp {

// A whole number as the reader takes it: an optional minus sign and
// digits, nothing else in the field but blanks around it; nothing when it
// is not one or does not fit in 32 bits.
std::optional<long long> whole_number(std::string_view field);
// Metres as km with three decimals ("3.500", "-0.050").
std::string km_text(long long metres);

// The protocol's CompletionItem array for `at` in `text`, a line
// description when `line_description`, else a train description. A key
// comes with its values as snippet placeholders when the editor takes
// `snippets`, else as the key alone.
nlohmann::json completion(std::string_view text, Position at, PositionEncoding e,
                          bool line_description, const KeyDocs& docs, bool snippets);

// What a hover at `at` is on: a key (its documentation), a position value,
// or nothing.
struct HoverTarget {
  enum Kind { none, key, position } kind = none;
  std::string key_name;
  int values = 0;
  bool positioned = false;
  long long metres = 0;
  int cell = 0;       // the cell the compile places the entry in
  Position from, to;  // the field, in the editor's units
};
HoverTarget hover_target(std::string_view text, Position at, PositionEncoding e,
                         bool line_description);

// The Hover answer for a target (null for none); `origins`: what the
// compile of the scenario put behind the cells (null: not compiled).
nlohmann::json hover(const HoverTarget& t, const CellOrigins* origins, const KeyDocs& docs);

// The entry a line of a description holds, when it places something at a
// position (a disabled entry, one with a hyphen, places nothing): its key,
// its metres, the cell the compile puts it in, and the byte of the line
// after its position field.
struct PositionedEntry {
  const DescriptionKey* key = nullptr;
  long long metres = 0;
  int64_t cella = 0;
  size_t field_end = 0;
};
std::optional<PositionedEntry> positioned_entry(std::string_view line, bool line_description);

// The protocol's InlayHint array for the lines `from_line` to `to_line`:
// after each position value, its cell (as the hover tells it) and, when the
// value is not in whole km, its km.
nlohmann::json inlay_hints(std::string_view text, size_t from_line, size_t to_line,
                           PositionEncoding e, bool line_description);

}  // namespace sc::lsp
