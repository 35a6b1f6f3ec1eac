// check --fix and check --fix=diff: the fixes the diagnostics of a compile
// suggest, applied to the author's descriptions or shown as a diff.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include "compiler/compile_entry.h"
#include "compiler/fault.h"

namespace sc {

// `how` "apply": the safe fixes of `log` applied to the `n` descriptions
// of `texts` (as they were compiled), the files replaced together and what
// was changed listed on `out` (FILE:LINE: what); a description that changed
// since it was read is left as it is. "diff": every fix, safe or not, as a
// unified diff on `out` that `patch -p1` applies, nothing written. Returns
// the exit status: 0, or 4 when a file could not be written.
int fix_descriptions(const std::string& how, const FaultLog& log, const DescriptionText* texts,
                     size_t n, std::ostream& out, std::ostream& err);

}  // namespace sc
