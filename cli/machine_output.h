// Diagnostics for tools: with --diagnostics-format json or sarif, standard
// error holds one document and nothing else. The compile's diagnostics, the
// program's own messages (usage errors, inputs and outputs it refuses, each
// with a code of program_codes) and the unreadable descriptions (as the
// compile's E101 and E25) all go into it, written once when the command
// ends.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "compiler/fault.h"
#include "output/diagnostics.h"

namespace sc {

// "json" or "sarif" when the command line asks for that diagnostics format
// ("--diagnostics-format F" or "--diagnostics-format=F", the last one
// given, none after "--"), "" otherwise. Read before the command line is
// parsed, so that its own faults are written in that format too.
std::string machine_format_asked(int argc, char** argv);

// The machine format of this run ("" for text): usage_error() writes its
// message in it.
void set_machine_format(const std::string& format);
const std::string& machine_format();

// The absolute URI of the format reference, docs/format.md: the installed
// copy (PREFIX/share/doc/scenario-compiler/docs/format.md, PREFIX the
// folder above the program's), else the copy in the source tree the
// program was built from, else where an install under the configured
// prefix puts it.
std::string format_reference_uri();
// The path behind that URI: the installed docs/format.md beside the program
// (or beside the helper program), else the source tree's when it is there,
// else where an install puts it.
std::string format_reference_path();

// The document of `log` and `own` in `format` ("json" or "sarif") written
// to `err`. Returns `status`, or status_file_not_written when `err` could
// not take it all (nothing else is written then).
int write_machine_report(const std::string& format, const FaultLog& log,
                         const std::vector<ProgramMessage>& own, std::ostream& err, int status);

}  // namespace sc
