// The demo form's pictures as people see them: the SVG drawn by
// rsvg-convert and the HTML page by headless Chromium, each into a PNG whose
// cells are checked for the editor's colours.

#include <png.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"
#include "tools/scrtool/picture_writers.h"

namespace scrtool {
namespace {

using test_support::ProgramResult;
using test_support::run_program;
using test_support::TempDir;

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
};

int distance(Rgb a, Rgb b) {
  return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
}

// How far a pixel lies from the background toward the foreground (0 the
// background, 1 the foreground), when it is a blend of the two, as a thin
// stroke's edge is; nothing when it is another colour.
std::optional<double> blend(Rgb pixel, Rgb background, Rgb foreground) {
  const double d[3] = {double(foreground.red - background.red),
                       double(foreground.green - background.green),
                       double(foreground.blue - background.blue)};
  const double p[3] = {double(pixel.red - background.red), double(pixel.green - background.green),
                       double(pixel.blue - background.blue)};
  const double t =
      (p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) / (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  double off = 0;
  for (int i = 0; i < 3; ++i) off += std::abs(p[i] - t * d[i]);
  if (off > 24) return std::nullopt;
  return t;
}

const Rgb kBlue{0x00, 0x00, 0xAA};
const Rgb kGreen{0x00, 0xAA, 0x00};
const Rgb kRed{0xAA, 0x00, 0x00};
const Rgb kLightGrey{0xAA, 0xAA, 0xAA};

// A PNG read as RGB pixels.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<png_byte> pixels;

  Rgb at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 3;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
};

std::optional<Picture> read_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  Picture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.pixels.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  return picture;
}

// The cells checked, in the editing window of the demo form (20 x 77, so
// 23 x 80 cells with the frame; form cell (r, c) is window cell (r + 1, c + 1)).
struct BlankCell {
  const char* what;
  int row;
  int col;
  Rgb background;
};
const BlankCell kBlankCells[] = {
    {"the blank after \"Editing\" in the title", 0, 36, kBlue},
    {"the blank in the text \"Full name:\"", 3, 7, kRed},
    {"a cell of the field Full_Name", 3, 21, kLightGrey},
    {"an empty cell of the form", 19, 41, kRed},
};

// Cells with a glyph: most of the cell is the background, and the glyph's
// strokes are in the foreground, or at least half-way to it where a thin
// stroke falls between two pixels, wherever the font puts them.
struct GlyphCell {
  const char* what;
  int row;
  int col;
  Rgb background;
  Rgb foreground;
};
const GlyphCell kGlyphCells[] = {
    {"the frame's left line", 5, 0, kBlue, kLightGrey},
    {"the frame's bottom right corner", 22, 79, kBlue, kLightGrey},
    {"the F of \"Full name:\"", 3, 3, kRed, kGreen},
    {"the box corner of the text \"Person\" box", 2, 1, kRed, kGreen},
};

void expect_editor_colours(const std::string& png) {
  const std::optional<Picture> picture = read_png(png);
  ASSERT_TRUE(picture.has_value()) << png;
  ASSERT_EQ(picture->width, 80 * kCellWidth);
  ASSERT_EQ(picture->height, 23 * kCellHeight);
  for (const BlankCell& c : kBlankCells) {
    const Rgb centre =
        picture->at(c.col * kCellWidth + kCellWidth / 2, c.row * kCellHeight + kCellHeight / 2);
    EXPECT_LE(distance(centre, c.background), 12)
        << c.what << ": " << centre.red << "," << centre.green << "," << centre.blue;
  }
  for (const GlyphCell& c : kGlyphCells) {
    int background = 0;
    int strokes = 0;
    for (int y = c.row * kCellHeight; y < (c.row + 1) * kCellHeight; ++y) {
      for (int x = c.col * kCellWidth; x < (c.col + 1) * kCellWidth; ++x) {
        const Rgb pixel = picture->at(x, y);
        if (distance(pixel, c.background) <= 12) ++background;
        const std::optional<double> toward = blend(pixel, c.background, c.foreground);
        if (toward && *toward >= 0.5) ++strokes;
      }
    }
    EXPECT_GT(background, kCellWidth * kCellHeight / 2) << c.what;
    EXPECT_GT(strokes, 0) << c.what;
  }
}

// The demo form's picture in the folder, as `format` (svg or html).
std::string write_picture(const TempDir& dir, const std::string& format) {
  ProgramResult run = run_program(
      "scrtool", {"render", "--" + format, std::string(DEMO_FILES) + "/address.scr"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string name = "address." + format;
  dir.write(name, run.out);
  return dir / name;
}

// The outside programs get a generous limit, so that a hang fails the test.
ProgramResult run_limited(const std::vector<std::string>& command) {
  std::vector<std::string> args = {"-k", "10", "120"};
  args.insert(args.end(), command.begin(), command.end());
  return run_program("/usr/bin/timeout", args);
}

TEST(PicturesTest, TheSvgDrawnByRsvgConvert) {
  TempDir dir("svg-picture");
  const std::string svg = write_picture(dir, "svg");
  ProgramResult run = run_limited({"rsvg-convert", "--output", dir / "svg.png", svg});
  ASSERT_EQ(run.status, 0) << run.err;
  expect_editor_colours(dir / "svg.png");
}

TEST(PicturesTest, TheHtmlPageShownByHeadlessChromium) {
  TempDir dir("html-picture");
  const std::string html = write_picture(dir, "html");
  std::vector<std::string> command = {
      "chromium",
      "--headless",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--hide-scrollbars",
      "--force-device-scale-factor=1",
      "--user-data-dir=" + dir / "profile",
      "--screenshot=" + dir / "html.png",
      "--window-size=" + std::to_string(80 * kCellWidth) + "," + std::to_string(23 * kCellHeight)};
  // Chromium's sandbox refuses root.
  if (geteuid() == 0) command.push_back("--no-sandbox");
  command.push_back("file://" + html);
  ProgramResult run = run_limited(command);
  ASSERT_EQ(run.status, 0) << run.err;
  expect_editor_colours(dir / "html.png");
}

}  // namespace
}  // namespace scrtool
