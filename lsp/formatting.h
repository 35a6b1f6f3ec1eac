// The layout of a description as the editor's "format document" gives it:
// the values of the entries of one key on consecutive lines aligned into
// columns (numbers to the right, texts to the left), one blank after each
// comma, no blanks before one. Only blanks next to a comma change, which
// the reader skips, so every field reads as before.
#pragma once

#include <cstddef>
#include <set>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/text.h"
#include "lsp/tokens.h"

namespace sc::lsp {

// The protocol's TextEdit array (one edit per line that changes) for
// `text`, whose fields are `tokens`. A line is laid out only when it holds
// one whole entry: its key first and every value on it, nothing after.
// The lines of `keep` (from 0: those with a diagnostic of their own) are
// left as they stand, and so is every other line.
nlohmann::json format_edits(std::string_view text, const std::vector<Token>& tokens,
                            const std::set<size_t>& keep, PositionEncoding e);

}  // namespace sc::lsp
