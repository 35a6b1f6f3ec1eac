// A description's fields as the compile reads them, for the editor's
// colours (semantic tokens) and its folds (one per section). The fields are
// split by the reader's rule (a comma or a line end ends a field; blanks
// around it are no part of it; a number also ends at a blank), and each is
// told as the parse takes it: a key of the part it stands in, a section
// label, a value (a number or a text), or a field passed over (a field with
// a hyphen where a key is expected, and everything before "[generale]").
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/text.h"

namespace sc::lsp {

// In the order of the legend the server announces.
enum class TokenKind { key, number, text, comment, label };
inline constexpr const char* token_legend[] = {"keyword", "number", "string", "comment",
                                               "namespace"};

struct Token {
  size_t line = 0;   // from 0
  size_t start = 0;  // byte offsets in the text
  size_t end = 0;
  TokenKind kind = TokenKind::key;
  bool entry_key = false;  // a key that opens its line, whose values all stand on it
};

// The fields of `text` (UTF-8, as the editor holds it), a line description
// when `line_description`, else a train description. A field where a key
// is expected that holds no key gets no token (the compile warns of it).
// An entry's values are looked for on its own line only: a line that ends
// early leaves the next line to start with a key, as the compile reads on
// after the fault such a line gives.
std::vector<Token> description_tokens(std::string_view text, bool line_description);

// The protocol's SemanticTokens data: five numbers per token, relative to
// the token before, in the units of `e`.
nlohmann::json semantic_tokens(std::string_view text, const std::vector<Token>& tokens,
                               PositionEncoding e);

// The protocol's FoldingRange array: each section from its label to the
// last line with text before the next label (or the end).
nlohmann::json folding_ranges(std::string_view text, const std::vector<Token>& tokens);

}  // namespace sc::lsp
