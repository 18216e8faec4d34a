#ifndef FORMDRAW_LAYOUT_PARSED_LAYOUT_FILE_H_
#define FORMDRAW_LAYOUT_PARSED_LAYOUT_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formdraw/layout/layout_line.h"
#include "platform/files/open_file.h"
#include "platform/records/page_buffer.h"
#include "platform/records/record.h"

namespace formdraw {

// How a large layout file is read ahead of its check.
struct ParallelRead {
  // Files from this size on are read whole by several threads; smaller ones
  // line by line (they take a millisecond or two either way).
  int64_t from_bytes = int64_t{1} << 20;
  // The file is cut into chunks of about this size (at most 64 of them),
  // which the threads read as they come.
  int64_t chunk_bytes = int64_t{128} << 10;
};

// A layout file read whole, its lines cut into chunks that threads read at
// the same time, and its field names compared across the whole file (split
// by hash among the same threads), so that the check which follows, in one
// thread and in file order, has only the stores and the row checks left.
//
// The lines, their values and cursors are exactly those that reading the
// file line by line gives (layout_reader.h): the same line ends, the same
// end at a Ctrl-Z, the same one unreadable line of an empty file.
class ParsedLayoutFile {
 public:
  // A line in 32 bytes, with no string of its own: a large file has
  // millions, and filling and reading them should cost little more than
  // reading the file.
  struct Line {
    static constexpr uint8_t kRead = 1;     // else the one line of an empty file
    static constexpr uint8_t kNameNew = 2;  // no field line before has the name
    static constexpr uint8_t kEscaped = 4;  // the text is in the chunk's escaped

    uint64_t name_hash;  // fields: NameSet::hash of the name
    uint32_t cursor;     // less the CR LF ends of the chunks before
    // The field's name or the txtfield's text: where in the file's text (or
    // in the chunk's escaped texts) and how long. Other kinds: text_at is
    // the index into the chunk's others.
    uint32_t text_at;
    uint32_t text_size;
    int16_t row;
    int16_t col;
    int16_t length;
    LayoutLine kind;
    uint8_t type;  // a FieldType
    uint8_t flags;
  };

  // Each thread fills its own; apart in memory, so that they do not share
  // cache lines.
  struct alignas(64) Chunk {
    const Line* lines() const { return lines_at; }

    Line* lines_at = nullptr;  // room for `capacity` lines
    size_t capacity = 0;
    size_t line_count = 0;
    // Where the lines go when more come than the first guess made room for.
    platform::PageBuffer more_lines;
    std::string escaped;  // texts that had escapes, with the escapes undone
    std::vector<platform::Record> others;
    // For the name comparison: the chunk's field lines by the part their
    // hash falls to, part p's in order at [part_starts[p], part_starts[p +
    // 1]), with their hashes at hand; and what it found of each field (by
    // its number among the chunk's fields), 1 for a new name.
    struct FieldRef {
      uint64_t name_hash;
      uint32_t line;
      uint32_t field;
    };
    std::vector<FieldRef> field_refs;
    std::vector<uint32_t> part_starts;
    std::vector<uint8_t> name_new;
    int64_t cr_lf_ends = 0;    // among the chunk's lines
    int64_t cr_lf_before = 0;  // among the lines of the chunks before it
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

  std::string_view text_of(const Chunk& chunk, const Line& line) const {
    const char* base = (line.flags & Line::kEscaped) ? chunk.escaped.data() : text_.data();
    return std::string_view(base + line.text_at, line.text_size);
  }

 private:
  platform::PageBuffer text_;   // the file's bytes
  platform::PageBuffer lines_;  // the chunks' lines, each chunk's after the one before
  std::vector<Chunk> chunks_;
};

}  // namespace formdraw

#endif  // FORMDRAW_LAYOUT_PARSED_LAYOUT_FILE_H_
