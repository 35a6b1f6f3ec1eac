// The fixes the diagnostics suggest (FixIt, compiler/fault.h), applied to
// the bytes of a description, and shown as a unified diff. Nothing here
// reads or writes a file: the caller hands the bytes in and writes what
// comes out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compiler/fault.h"

namespace sc {

// A fix with the line of the diagnostic that suggests it (0: it names none).
struct SuggestedFix {
  int line = 0;
  FixIt fix;
};

// Every fix of `log` whose edits all concern `file`, in the order of the
// diagnostics; with `safe_only`, only the safe ones.
std::vector<SuggestedFix> fixes_for(const FaultLog& log, const std::string& file, bool safe_only);

struct FixedText {
  // One edit as applied: the bytes `start`..`end` of the text replaced.
  struct Change {
    size_t start = 0, end = 0;
    std::string replacement;
  };
  std::string content;                // the bytes with the fixes applied
  std::vector<Change> changes;        // every edit applied, in the order of the text
  std::vector<SuggestedFix> applied;  // in the order given
  // Fixes left out: an edit outside the text, or one that overlaps an edit
  // of a fix taken before it.
  std::vector<SuggestedFix> left_out;
};

// `fixes` applied to `content`, the whole of a description file. The fixes
// are taken in order; one whose edits overlap those of a fix taken before
// it (or insert at the same place) is left out. Lines are told as the
// compile tells them (CR LF, LF or CR alone), and a UTF-8 byte-order mark
// is no part of line 1's columns.
FixedText apply_fixes(std::string_view content, const std::vector<SuggestedFix>& fixes);

// The unified diff of the changes of `fixed` to `before` (three lines of
// context), the file named `a/NAME` and `b/NAME` so that `patch -p1`
// applies it where `name` is a path from the current directory; "" when
// nothing changes. Lines are split at LF, as patch splits them, each kept
// with its line end.
std::string unified_diff(const std::string& name, std::string_view before, const FixedText& fixed);

}  // namespace sc
