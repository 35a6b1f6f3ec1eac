#include "compiler/compile_entry.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "compiler/fault_codes.h"
#include "compiler/field_reader.h"
#include "compiler/line_parser.h"
#include "compiler/sources.h"
#include "compiler/train_parser.h"

namespace sc {
namespace {

// The note N2.
constexpr int32_t train_without_line_cells = 2;

// The parsers' one catch-all failure handler: `parse` runs the reading of
// the descriptions, and any failure it throws (a read past the end, a
// value that does not fit, an index the rules did not foresee) comes back
// as a value. No other place of the compile turns a failure into fault 25.
template <typename F>
std::optional<RunFailure> trap(F&& parse) {
  try {
    return parse();
  } catch (const ParseFailure& e) {
    return RunFailure{e.where(), e.entry() + e.what(), e.what(), e.fixes()};
  } catch (const std::exception& e) {
    return RunFailure{std::nullopt, std::string("internal limit: ") + e.what(), e.what(), {}};
  } catch (...) {
    return RunFailure{std::nullopt, "internal failure", "internal failure", {}};
  }
}

// A description that could not be read: a run failure at its file.
RunFailure unreadable(const DescriptionText& d) {
  const std::string what =
      d.why == Unreadable::cannot_read ? "cannot read the file" : "cannot open the file";
  return RunFailure{SourceLocation{d.name, 0, 0, 0, ""}, what, what, {}};
}

void set_identity(Percorso& p, const CompileInput& in) {
  p.nome_scenario = in.nome_scenario;
  p.numero_treno = in.numero_treno;
  p.modo = in.modo;
  p.elementi[record_sfondo_identita].nome = p.nome_scenario;
  p.elementi[record_ripetizione].nome = p.numero_treno;
}

// Both halves of the parse, the train half only when the line half went
// on to it. `train_started` tells whether it did.
std::optional<RunFailure> read_both(ReadState& status, const CompileInput& in, FaultLog& log,
                                    bool& train_started) {
  return trap([&]() -> std::optional<RunFailure> {
    FieldReader linea(&*in.line.bytes, in.line.name);
    linea.report_in(&log);
    const bool line_read = read_line(status, linea) == LineOutcome::continua;
    if (status.recovery && !status.p.ha_celle()) {
      // Reading on, a line description that left no cells: the train
      // description is read on the cells of the longest line, so that its
      // own faults are found; only the checks against the line's end are
      // lost, which a note says.
      if (!in.train.bytes) return std::nullopt;
      create_cells(status.p, max_length);
      log.add_other(Fault{train_without_line_cells, std::nullopt,
                          SourceLocation{in.train.name, 0, 0, 0, ""},
                          "the line description gave no line length: the train description is "
                          "read on the cells of the longest line, " +
                              std::to_string(max_length) +
                              " m, so no position is checked against the end of this line",
                          Severity::note});
    } else if (!line_read) {
      return std::nullopt;
    }
    train_started = true;
    if (!in.train.bytes) return unreadable(in.train);
    FieldReader treno(&*in.train.bytes, in.train.name);
    treno.report_in(&log);
    read_train(status, treno);
    return std::nullopt;
  });
}

// memorizza_dati: the parse that the compile reflects.
void memorizza_dati(const CompileInput& in, CompileResult& r) {
  Percorso& p = r.model;
  if (!in.line.bytes && in.line.why == Unreadable::no_file) {
    record(p, r.log,
           Fault{fault_code::no_line_description, std::nullopt,
                 SourceLocation{in.line.name, 0, 0, 0, ""}, "no line description file"});
    return;
  }
  r.line_consumed = true;
  bool train_started = false;
  ReadState status{p, r.log};
  std::optional<RunFailure> failure =
      in.line.bytes ? read_both(status, in, r.log, train_started) : unreadable(in.line);
  r.train_consumed = train_started;
  if (!failure) return;
  r.train_consumed = true;
  // `posizione_errore` stays as it was.
  Fault f{fault_code::run_failure, std::nullopt, failure->where, failure->message};
  f.fixes = failure->fixes;
  record(p, r.log, std::move(f));
  r.failure = std::move(failure);
}

// After a fault that ended the parse: both descriptions read again on a
// scratch model, skipping each faulty entry, and every diagnostic the first
// reading did not give added to the log, marked as found after the first
// fault. The model of the compile is not touched.
void read_on(const CompileInput& in, FaultLog& log) {
  // What tells two diagnostics apart (DiagnosticKey): the first reading's
  // diagnostics are keyed by a hash of it in an open table of their
  // numbers, so the filter takes time in proportion to their number; the
  // second reading's warnings and notes are filtered as they are found, so
  // that those found again are never held twice.
  const size_t known = log.all().size() + log.others().size();
  if (known >= UINT32_MAX) return;  // more than memory could hold
  size_t slots = 16;
  while (slots < known + known / 2) slots *= 2;
  const size_t mask = slots - 1;
  constexpr uint32_t empty = UINT32_MAX;
  std::vector<uint32_t> table(slots, empty);
  for (size_t i = 0; i < known; ++i) {
    size_t s = hash_of(log.key(i)) & mask;
    while (table[s] != empty) s = (s + 1) & mask;
    table[s] = static_cast<uint32_t>(i);
  }
  const auto is_new = [&](const Fault& f) {
    const DiagnosticKey k = key_of(f);
    for (size_t s = hash_of(k) & mask; table[s] != empty; s = (s + 1) & mask) {
      if (log.key(table[s]) == k) return false;
    }
    return true;
  };

  Percorso q;
  set_identity(q, in);
  FaultLog other;
  other.keep_other = is_new;
  ReadState status{q, other};
  status.recovery = true;
  bool train_started = false;
  // A failure that ends the reading on is not told: what was found up to
  // there is.
  (void)read_both(status, in, other, train_started);
  other.keep_other = nullptr;

  // The faults it recorded are filtered now (a note may be added to one
  // after it was recorded); then all that are new join the log in the order
  // found.
  std::vector<Fault> fresh;
  for (Fault f : other.in_order()) {
    if (!is_new(f)) continue;
    f.after_first = true;
    fresh.push_back(std::move(f));
  }
  table = {};
  for (Fault& f : fresh) log.add_other(std::move(f));
}

}  // namespace

CompileResult compile_descriptions(const CompileInput& in, FaultLog earlier) {
  CompileResult r;
  r.log = std::move(earlier);
  // memorizza_percorso: the mode, no fault yet, an empty element table.
  set_identity(r.model, in);
  r.model.codice_errore = r.log.codice_errore();
  memorizza_dati(in, r);
  if (in.read_on && r.model.codice_errore != 0 && in.line.bytes) read_on(in, r.log);
  r.compilation = complete_compilation(r.model, r.log);
  return r;
}

}  // namespace sc
