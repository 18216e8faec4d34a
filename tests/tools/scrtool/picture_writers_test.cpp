// The SVG and HTML pictures' text: colours, glyphs and escaping, and that
// nothing in them is fetched or run.

#include "tools/scrtool/picture_writers.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace scrtool {
namespace {

// Cells given row by row.
class Cells final : public CellGrid {
 public:
  explicit Cells(std::vector<std::vector<platform::Cell>> rows) : rows_(std::move(rows)) {}
  int rows() const override { return static_cast<int>(rows_.size()); }
  int cols() const override { return static_cast<int>(rows_[0].size()); }
  void row(int row, std::vector<platform::Cell>* cells) const override {
    *cells = rows_[static_cast<size_t>(row)];
  }

 private:
  std::vector<std::vector<platform::Cell>> rows_;
};

// A frame corner and line, free text with the characters markup must
// escape, and a bright background (bit 7 of 0xC2: light red, no blink).
const Cells kCells({
    {{0xDA, 0x17}, {0xC4, 0x17}, {0xBF, 0x17}},
    {{'<', 0x42}, {'&', 0x42}, {' ', 0xC2}},
});

std::string svg() {
  std::ostringstream out;
  write_svg(kCells, out);
  return out.str();
}

std::string html() {
  std::ostringstream out;
  write_html(kCells, "a<b&c.scr", out);
  return out.str();
}

TEST(PictureWritersTest, ColoursGlyphsAndEscaping) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> present;
  };
  const Case cases[] = {
      {"svg",
       svg(),
       {"width=\"30\" height=\"40\"",
        // Light red behind the blank, red behind the text, blue behind the frame.
        "<rect x=\"20\" y=\"20\" width=\"10\" height=\"20\" fill=\"#FF5555\"/>",
        "<rect x=\"0\" y=\"20\" width=\"20\" height=\"20\" fill=\"#AA0000\"/>",
        "<rect x=\"0\" y=\"0\" width=\"30\" height=\"20\" fill=\"#0000AA\"/>",
        "<g fill=\"#AAAAAA\"><text x=\"5\" y=\"16\">\u250C</text><text x=\"15\" "
        "y=\"16\">\u2500</text>"
        "<text x=\"25\" y=\"16\">\u2510</text></g>",
        "<g fill=\"#00AA00\"><text x=\"5\" y=\"36\">&lt;</text><text x=\"15\" "
        "y=\"36\">&amp;</text></g>"}},
      {"html",
       html(),
       {"<title>a&lt;b&amp;c.scr</title>", ".aC2 { color: #00AA00; background: #FF5555; }",
        ".a42 { color: #00AA00; background: #AA0000; }",
        ".a17 { color: #AAAAAA; background: #0000AA; }",
        "<div><span class=\"a17\">\u250C</span><span class=\"a17\">\u2500</span>"
        "<span class=\"a17\">\u2510</span></div>",
        "<div><span class=\"a42\">&lt;</span><span class=\"a42\">&amp;</span>"
        "<span class=\"aC2\"> </span></div>"}},
  };
  for (const Case& c : cases) {
    for (const std::string& part : c.present) {
      EXPECT_NE(c.text.find(part), std::string::npos) << c.name << ": no " << part << " in\n"
                                                      << c.text;
    }
    // Standalone: nothing to run, fetch or link to.
    for (const char* foreign : {"<script", "href", "url(", "@import", "@font-face", "<a "}) {
      EXPECT_EQ(c.text.find(foreign), std::string::npos) << c.name << ": " << foreign;
    }
  }
}

}  // namespace
}  // namespace scrtool
