// Faults found while compiling: recorded in the route model (last one wins)
// and collected, in the order found, for the caller to report; beside them
// the diagnostics that change nothing in the compiled files (warnings,
// notes, faults found after the first one).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/fault_catalogue.h"
#include "model/percorso.h"

namespace sc {

// Where in a description file a field stands. Lines and columns count from 1;
// `line` 0 means "no source position".
struct SourceLocation {
  SourceLocation() = default;
  SourceLocation(std::string f, int l, int c, int w, std::string t, int p = 0)
      : file(std::move(f)), line(l), column(c), width(w), text(std::move(t)), first(p) {}

  std::string file;
  int line = 0;
  int column = 0;  // in `text`
  int width = 0;
  std::string text;  // the source line without its line end, or an excerpt of a long one
  // Characters of the line before what `text` shows (an excerpt shows
  // "..." in their place): the column in the file is prima + column, less
  // the three dots.
  int first = 0;
  // The file is read as UTF-8 (otherwise as Windows-1252, a character to a
  // byte), and the characters (code points) of the line before what `text`
  // shows, for the columns counted in characters.
  bool utf8 = false;
  int first_characters = 0;

  // The column of the field in the file's line, in bytes.
  int file_column() const { return first > 0 ? first + column - 3 : column; }
};

// A further place a diagnostic points to ("the signal placed here").
struct Note {
  SourceLocation where;
  std::string message;
};

// A suggested edit of a description file: the bytes from `line`:`column`
// to `end_line`:`end_column` replaced by `replacement`. Lines and columns
// count from 1, columns in bytes of the file's line (a byte-order mark is
// no part of line 1); the end is just past the last byte replaced, so an
// empty range inserts, and column 1 of a line to column 1 of the next
// covers the whole line with its line end.
struct TextEdit {
  std::string file;
  int line = 0;
  int column = 0;
  int end_line = 0;
  int end_column = 0;
  std::string replacement;  // bytes as the file holds them (its encoding, its line ends)
};

// A fix a diagnostic suggests: one edit, or several that belong together
// (a move deletes a line and inserts it elsewhere), with one description.
// Safe: it has one candidate and changes its entry alone (a misspelt key
// with one close key, a missing comma), so `check --fix` applies it;
// otherwise the author decides (a move, the nearest storable value).
struct FixIt {
  std::string description;  // "replace `velocia` with `velocita`"
  bool safe = false;
  std::vector<TextEdit> edits;
};

struct Fault {
  Fault() = default;
  Fault(int32_t c, std::optional<int32_t> pos, std::optional<SourceLocation> w, std::string m,
        Severity g = Severity::errore)
      : codice(c), posizione(pos), where(std::move(w)), message(std::move(m)), severity(g) {}

  int32_t codice = 0;  // fault number (E16 is 16), warning number (W3 is 3) or note number
  std::optional<int32_t> posizione;  // metres, when the fault has one
  std::optional<SourceLocation> where;
  std::string message;  // short English phrase
  Severity severity = Severity::errore;
  // Found while reading on after the fault that ended the parse: the
  // compiled files do not reflect it.
  bool after_first = false;
  std::vector<Note> notes;
  std::vector<FixIt> fixes;  // usually none
  uint32_t order = 0;        // the order in which diagnostics were recorded
};

// The code as diagnostics show it: "E16", "W3", "N1".
std::string diagnostic_code(const Fault& f);
std::string diagnostic_code(Severity g, int32_t codice);

// Which entry of a description put each thing a cell holds there, so that
// a fault found on the cells can name the entries behind them and the
// viewer can show them: the element (the entry that last changed the cell's
// element fields) and, for each profile, the entry whose value the cell
// holds, and the entry whose approach markers (`avviso`) the cell holds.
enum class CellLayer : uint8_t { element, velocita, aderenza, pendenza, galleria, avviso };
inline constexpr size_t cell_layers = 6;
inline constexpr std::array<CellLayer, cell_layers> all_cell_layers = {
    CellLayer::element,  CellLayer::velocita, CellLayer::aderenza,
    CellLayer::pendenza, CellLayer::galleria, CellLayer::avviso};

class CellOrigins {
 public:
  struct CellOrigin {
    SourceLocation where;  // the entry's key, position or value field
    std::string what;      // "signal", "station", "gradient" ...
  };
  static constexpr uint32_t none = UINT32_MAX;
  // A new entry; its number for mark.
  uint32_t is_new(SourceLocation where, std::string what) {
    entries_.push_back({std::move(where), std::move(what)});
    return static_cast<uint32_t>(entries_.size() - 1);
  }
  // A new entry whose value `layer` records: none when that layer is not
  // kept.
  uint32_t is_new(SourceLocation where, std::string what, CellLayer layer) {
    return kept(layer) ? is_new(std::move(where), std::move(what)) : none;
  }
  // The entries behind the profile values (speed, adhesion, gradient,
  // tunnel) are kept unless `profiles` is cleared: the viewer and the
  // language server's hover name them, the compile's diagnostics never do.
  // The element and marker layers, which the diagnostics name, are always
  // kept.
  bool profiles = true;
  bool kept(CellLayer layer) const {
    return profiles || layer == CellLayer::element || layer == CellLayer::avviso;
  }
  void mark(int32_t cella, uint32_t entry, CellLayer layer = CellLayer::element) {
    if (cella < 0 || !kept(layer)) return;
    std::vector<uint32_t>& v = origin_[static_cast<size_t>(layer)];
    if (static_cast<size_t>(cella) >= v.size()) v.resize(static_cast<size_t>(cella) + 1, none);
    v[static_cast<size_t>(cella)] = entry;
  }
  // The entry behind what the cell holds in `layer`; null when none is.
  const CellOrigin* at(int32_t cella, CellLayer layer = CellLayer::element) const {
    const std::vector<uint32_t>& v = origin_[static_cast<size_t>(layer)];
    if (cella < 0 || static_cast<size_t>(cella) >= v.size()) return nullptr;
    const uint32_t e = v[static_cast<size_t>(cella)];
    return e == none ? nullptr : &entries_[e];
  }

 private:
  std::vector<CellOrigin> entries_;
  std::array<std::vector<uint32_t>, cell_layers> origin_;
};

// What tells two diagnostics apart: the code, the severity, the message and
// where they point (file, line and column in the file). The views point
// into the diagnostic or the log it was taken from.
struct DiagnosticKey {
  int32_t codice = 0;
  Severity severity = Severity::errore;
  std::string_view message, file;
  int line = 0, column = 0;
  bool operator==(const DiagnosticKey&) const = default;
};
DiagnosticKey key_of(const Fault& f);
size_t hash_of(const DiagnosticKey& k);

// Diagnostics packed one after the other in blocks of bytes: a warning takes
// little more than its message and its quoted line, so that a million of
// them fit in a modest memory. A diagnostic with notes is kept whole beside
// them. Read back as Fault values, in the order added.
class PackedFaults {
 public:
  void push_back(const Fault& f);
  size_t size() const { return at_.size(); }
  bool empty() const { return at_.empty(); }
  Fault operator[](size_t i) const;
  Fault back() const { return (*this)[size() - 1]; }
  // The fields that do not need the texts, cheaply.
  struct Head {
    uint32_t order = 0;
    int32_t codice = 0;
    Severity severity = Severity::errore;
    bool after_first = false;
  };
  Head head(size_t i) const;
  // The key of diagnostic `i`, its views into this store.
  DiagnosticKey key(size_t i) const;
  void clear() { *this = PackedFaults(); }

  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Fault;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Fault;
    const_iterator(const PackedFaults* s, size_t i) : s_(s), i_(i) {}
    Fault operator*() const { return (*s_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }

   private:
    const PackedFaults* s_;
    size_t i_;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

 private:
  struct Decoded;
  Decoded decode(size_t i, bool texts) const;
  uint64_t place(const std::string& bytes);
  std::vector<FixIt> fixes_at(const char* p) const;
  size_t file_number(const std::string& file);  // the file's place in files_, added if new
  std::string_view bytes_at(uint64_t at, size_t n) const;

  std::vector<std::string> blocks_;  // each filled up to its capacity, never grown
  std::deque<uint64_t> at_;          // where each diagnostic starts: block << 32 | offset
  std::vector<Fault> whole_;         // the diagnostics kept whole
  std::vector<std::string> files_;   // the file names the diagnostics point to
  uint64_t last_text_ = 0;           // where the quoted line of the last one stands
  size_t last_text_size_ = 0;
  uint64_t last_description_ = 0;  // where the first fix's description of the last one stands
  size_t last_description_size_ = 0;
};

class FaultLog {
 public:
  // A fault the rules record (see registra).
  void add(Fault f) {
    f.order = next_++;
    faults_.push_back(std::move(f));
  }
  // A diagnostic that leaves the compiled files and the recorded fault as
  // they are: a warning, a note, a fault of the text encoding or a fault
  // found after the first. One that `keep_other` (when set) refuses is
  // dropped.
  void add_other(Fault f) {
    f.order = next_++;
    if (keep_other && !keep_other(f)) return;
    others_.push_back(f);
  }
  void avviso(int32_t numero, std::optional<SourceLocation> where, std::string message,
              std::vector<Note> notes = {}, std::vector<FixIt> fixes = {}) {
    Fault f{numero, std::nullopt, std::move(where), std::move(message), Severity::avviso};
    f.notes = std::move(notes);
    f.fixes = std::move(fixes);
    add_other(std::move(f));
  }
  std::function<bool(const Fault&)> keep_other;

  // A further place for fault `i` of all() to point to.
  void add_note(size_t i, Note r) {
    if (i < faults_.size()) faults_[i].notes.push_back(std::move(r));
  }

  // A fix for fault `i` of all().
  void add_fix(size_t i, FixIt x) {
    if (i < faults_.size()) faults_[i].fixes.push_back(std::move(x));
  }

  // The faults the rules record, in the order found.
  const std::vector<Fault>& all() const { return faults_; }
  bool empty() const { return faults_.empty(); }
  // The fault number the route model records: that of the last fault, 0
  // when there is none.
  int32_t codice_errore() const { return faults_.empty() ? 0 : faults_.back().codice; }
  // Everything else, in the order found, read back as values.
  const PackedFaults& others() const { return others_; }

  // Both, in the order found: the two sequences merged by their order.
  class InOrder {
   public:
    class const_iterator {
     public:
      using iterator_category = std::input_iterator_tag;
      using value_type = Fault;
      using difference_type = std::ptrdiff_t;
      using pointer = void;
      using reference = Fault;
      const_iterator(const FaultLog* log, size_t f, size_t o) : log_(log), f_(f), o_(o) {}
      Fault operator*() const { return from_faults() ? log_->faults_[f_] : log_->others_[o_]; }
      const_iterator& operator++() {
        if (from_faults()) {
          ++f_;
        } else {
          ++o_;
        }
        return *this;
      }
      bool operator==(const const_iterator& o) const { return f_ == o.f_ && o_ == o.o_; }

     private:
      bool from_faults() const {
        if (o_ >= log_->others_.size()) return true;
        return f_ < log_->faults_.size() && log_->faults_[f_].order < log_->others_.head(o_).order;
      }
      const FaultLog* log_;
      size_t f_, o_;
    };
    explicit InOrder(const FaultLog* log) : log_(log) {}
    const_iterator begin() const { return {log_, 0, 0}; }
    const_iterator end() const { return {log_, log_->faults_.size(), log_->others_.size()}; }
    size_t size() const { return log_->faults_.size() + log_->others_.size(); }

   private:
    const FaultLog* log_;
  };
  InOrder in_order() const { return InOrder(this); }

  // The key of diagnostic `i` of all() followed by others().
  DiagnosticKey key(size_t i) const {
    return i < faults_.size() ? key_of(faults_[i]) : others_.key(i - faults_.size());
  }

  size_t numero(Severity g) const;
  // Whether anything of the given gravity was recorded beside the faults.
  bool has_others(Severity g) const { return count_others(g) > 0; }
  size_t count_others(Severity g) const;

  void clear() {
    faults_.clear();
    others_.clear();
    origins = CellOrigins();
  }

  // Filled by the parse, read by the diagnostics of the cells.
  CellOrigins origins;

 private:
  std::vector<Fault> faults_;
  PackedFaults others_;
  uint32_t next_ = 0;
};

// The warnings of `log` counted by what they say the compile did: "3
// warnings: 2 entries changed, 1 skipped"; "" when there is none.
std::string warnings_summary(const FaultLog& log);

// Records a fault: appends it to the log, from which the route model's
// fault record follows: `codice_errore` is the log's, and `posizione_errore`
// the fault's position when it has one (otherwise it stays as it was).
inline void record(Percorso& p, FaultLog& log, Fault f) {
  if (f.posizione) p.posizione_errore = *f.posizione;
  log.add(std::move(f));
  p.codice_errore = log.codice_errore();
}

}  // namespace sc
