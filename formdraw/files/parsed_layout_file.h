#ifndef FORMDRAW_FILES_PARSED_LAYOUT_FILE_H_
#define FORMDRAW_FILES_PARSED_LAYOUT_FILE_H_

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "formdraw/files/layout_line.h"
#include "platform/files/open_file.h"
#include "platform/records/page_buffer.h"
#include "platform/records/record.h"

namespace formdraw {

// How a large layout file is read ahead of its check.
struct ParallelRead {
  // Files from this size on are read whole by several threads; smaller ones
  // line by line (they take a few milliseconds either way).
  int64_t from_bytes = int64_t{2} << 20;
  // The file is cut into chunks of about this size (at most 64 of them),
  // which the threads read as they come.
  int64_t chunk_bytes = int64_t{128} << 10;
};

// A layout file read whole, its lines cut into chunks that threads read at
// the same time, and its field names compared across the whole file (split
// by hash among the same threads), so that the check which follows, in file
// order, has only the stores and the row checks left.
//
// The lines, their values and cursors are exactly those that reading the
// file line by line gives (layout_reader.h): the same line ends, the same
// end at a Ctrl-Z, the same one unreadable line of an empty file.
//
// A chunk keeps its fields and its texts in arrays of their own, their
// strings one after the other in one more: the threads that store them then
// read only what they store.
class ParsedLayoutFile {
 public:
  // An array of plain entries in room made for a first guess (in one
  // buffer for all chunks, so that the threads do not meet in the system's
  // memory map); more entries move it into a buffer of its own.
  template <typename T>
  class Entries {
   public:
    void place(T* at, size_t capacity) {
      at_ = at;
      capacity_ = capacity;
    }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const T& operator[](size_t i) const { return at_[i]; }
    T& operator[](size_t i) { return at_[i]; }
    const T* data() const { return at_; }
    void push_back(const T& entry) { append(&entry, 1); }
    void append(const T* entries, size_t n) {
      if (count_ + n > capacity_) make_room(count_ + n);
      std::memcpy(at_ + count_, entries, n * sizeof(T));
      count_ += n;
    }

   private:
    void make_room(size_t needed) {
      size_t capacity = std::max({2 * capacity_, needed, size_t{64}});
      platform::PageBuffer more(capacity * sizeof(T), platform::PageBuffer::Fill::any);
      if (count_ > 0) std::memcpy(more.data(), at_, count_ * sizeof(T));
      own_ = std::move(more);
      at_ = reinterpret_cast<T*>(own_.data());
      capacity_ = capacity;
    }

    T* at_ = nullptr;
    size_t capacity_ = 0;
    size_t count_ = 0;
    platform::PageBuffer own_;
  };

  struct Line {
    static constexpr uint8_t kRead = 1;  // else the one line of an empty file
    uint32_t cursor;                     // less the CR LF ends of the chunks before
    uint32_t index;                      // into the chunk's entries of its kind (others included)
    LayoutLine kind;
    uint8_t flags;
  };
  struct FieldEntry {
    static constexpr uint8_t kNameNew = 1;  // no field line before has the name
    uint64_t name_hash;                     // NameSet::hash
    uint32_t name_at;                       // in the chunk's strings
    uint32_t name_size;
    uint32_t line;  // in the chunk
    int16_t row;    // the record reader keeps these within 16 bits
    int16_t col;
    int16_t length;
    uint8_t type;  // a FieldType
    uint8_t flags;
  };
  struct TextEntry {
    uint32_t text_at;  // in the chunk's strings
    uint32_t text_size;
    uint32_t line;  // in the chunk
    int16_t row;
    int16_t col;
    int16_t length;
  };

  // Each thread fills its own; apart in memory, so that they do not share
  // cache lines.
  struct alignas(64) Chunk {
    std::string_view name_of(const FieldEntry& f) const {
      return std::string_view(strings.data() + f.name_at, f.name_size);
    }
    std::string_view text_of(const TextEntry& t) const {
      return std::string_view(strings.data() + t.text_at, t.text_size);
    }

    Entries<Line> lines;
    Entries<FieldEntry> fields;
    Entries<TextEntry> texts;
    Entries<char> strings;  // names and texts, escapes undone
    std::vector<platform::Record> others;
    // The lines neither field nor txtfield: other records, lines that are
    // no record, the unreadable line of an empty file.
    std::vector<uint32_t> other_lines;
    // For the name comparison: the chunk's fields by the part their hash
    // falls to, part p's in order at [part_starts[p], part_starts[p + 1]).
    struct FieldRef {
      uint64_t name_hash;
      uint32_t field;
    };
    std::vector<FieldRef> field_refs;
    std::vector<uint32_t> part_starts;
    int64_t cr_lf_ends = 0;    // among the chunk's lines
    int64_t cr_lf_before = 0;  // among the lines of the chunks before it
    size_t first_line = 0;     // the number of its first line in the file
  };

  // Reads `file` from its first byte. `end_test_first`: the pass tests for
  // the end before its first line, as every pass of a load but the first
  // does (an empty file then has no line at all). False when the file could
  // not be read this way: not a regular file, smaller than `from_bytes` or
  // of a gigabyte and more, changed size while it was read, or a read or an
  // allocation failed. The caller then reads it line by line, which meets
  // whatever went wrong where it lies.
  bool read(platform::OpenFile& file, bool end_test_first, const ParallelRead& how);

  std::vector<Chunk>& chunks() { return chunks_; }
  size_t line_count() const { return line_count_; }

 private:
  platform::PageBuffer room_;  // the chunks' entries as first guessed
  std::vector<Chunk> chunks_;
  size_t line_count_ = 0;
};

}  // namespace formdraw

#endif  // FORMDRAW_FILES_PARSED_LAYOUT_FILE_H_
