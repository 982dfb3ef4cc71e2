#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "records/record_fingerprint.hpp"
#include "views/html.hpp"
#include "workspace/fields.hpp"
#include "workspace/view_id.hpp"

namespace tessellon {

struct ViewContext;

// One drawing of a keyed list: its rows in order and, for each, what it shows. The session keeps
// a fingerprint of each row it sent, so that it draws again only the rows whose fingerprint
// changed.
class RowSet {
 public:
  virtual ~RowSet() = default;
  virtual std::size_t size() const = 0;
  // The record's id; rows that share one are told apart by their occurrence (rowKey).
  virtual std::string_view id(std::size_t row) const = 0;
  // Changes whenever what the row shows changes.
  virtual std::uint64_t fingerprint(std::size_t row) const = 0;
  // The row's element, which carries data-key="key".
  virtual Html render(std::size_t row, std::string_view key) const = 0;
};

// A list of rows that travels row by row instead of with its region: the region draws the list's
// container (the element with id `container`) empty, and the page keeps the rows inside it.
struct RowList {
  std::string_view container;
  // The fields that decide which rows are listed and in which order.
  FieldSet reads;
  // The fields every row's markup reads besides its own record: when one changes, all rows are
  // drawn again.
  FieldSet drawnWith;
  std::unique_ptr<RowSet> (*rows)(const ViewContext&);
  // The view that shows the list. Another view's list is brought up to date when its view is
  // shown, not at every change: a search would otherwise send rows nobody sees at every key.
  ViewId shownIn;
};

// Rows that each show one record, drawn by `render` from the record and the context alone.
// `marks`, when given, digests what a row shows of the context besides its record (the search's
// marks in its texts, 0 for none), so that only the rows whose marks change are drawn again.
template <typename Record>
class RecordRowSet final : public RowSet {
 public:
  using Records = std::vector<std::reference_wrapper<const Record>>;
  using Render = Html (*)(const ViewContext&, const Record&, std::string_view key);
  using Marks = std::uint64_t (*)(const ViewContext&, const Record&);

  RecordRowSet(const ViewContext& context, const Records& records, Render render,
               Marks marks = nullptr)
      : context_(context), records_(records), render_(render), marks_(marks) {}

  std::size_t size() const override { return records_.size(); }
  std::string_view id(std::size_t row) const override { return records_[row].get().id; }
  std::uint64_t fingerprint(std::size_t row) const override {
    const std::uint64_t own = fingerprintOf(records_[row].get());
    const std::uint64_t marks = marks_ ? marks_(context_, records_[row].get()) : 0;
    // Mixed so that marks never cancel a change of the record.
    return marks == 0 ? own : own ^ ((marks + 0x9e3779b97f4a7c15ull) * 0xbf58476d1ce4e5b9ull);
  }
  Html render(std::size_t row, std::string_view key) const override {
    return render_(context_, records_[row].get(), key);
  }

 private:
  const ViewContext& context_;
  const Records& records_;
  Render render_;
  Marks marks_;
};

}  // namespace tessellon
