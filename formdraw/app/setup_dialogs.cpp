/*
 * Asks for the databank settings a layout carries besides its drawing and stores the answers in
 * the model's tables. The three dialogs run one after another and share nothing but the model, so
 * leaving one does not stop the next. Menu answers pass through one helper as item numbers counted
 * from 1, and each dialog acts on the numbers it knows.
 */
#include "formdraw/app/setup_dialogs.h"

#include <optional>
#include <vector>

#include "formdraw/editor/screen_area.h"
#include "formdraw/kit/menu.h"
#include "formdraw/kit/status_line.h"
#include "platform/scoped_window.h"
#include "platform/text/strings.h"

namespace formdraw {

namespace {

constexpr int kMenuAttr = 0x17;
constexpr int kMenuFrameAttr = 0x0F;
constexpr int kStatusAttr = 0x70;
constexpr int kOfferedChoice = 2;  // every question offers its second answer first

constexpr char kTelephone[] = "Telephone";
constexpr char kTelephoneTitle[] = " \xAE\xAE\xAE Telephone Setup \xAF\xAF\xAF ";
constexpr char kPasteTitle[] = " \xAE\xAE\xAE Paste buffer Setup \xAF\xAF\xAF ";
constexpr char kImportExportTitle[] =
    " \xAE\xAE\xAE Define Import/Export Parameters? \xAF\xAF\xAF ";

// The prompts, one under the other.
constexpr int kPromptCol = 15, kPromptWidth = 55;
constexpr int kPromptAttr = 0x0F, kPromptFrameAttr = 0x0C;
constexpr int kLengthRow = 2, kOffsetRow = 5, kSeparatorRow = 8;

constexpr PasteBox kDefaultPasteBox{5, 10, 1, 20};
// Offset first, then length: offset 80, length 40. The prompts ask for them in the other order.
constexpr NotesFormat kDefaultNotes{80, 40};
constexpr char kDefaultSeparator[] = "|";

int ask(platform::Platform& p, int row, int col, const std::vector<std::string>& items,
        const char* title) {
  // A menu left without an answer gives 0, which is no item's number, so it falls through the
  // callers' comparisons and changes nothing.
  return popup_menu(p, row, col, kMenuAttr, kMenuFrameAttr, items, title, kOfferedChoice)
      .value_or(0);
}

void remove_telephone_values(LayoutModel& model) {
  model.value.remove_all_of([](const FieldValue& v) { return v.name == kTelephone; });
}

}  // namespace

std::string pastebox_help_text() {
  const std::string arrows = "\x1B\x18\x19\x1A";
  return " PASTE: " + arrows + " = Resize area, <Shift> & " + arrows +
         " = move area, Enter (\x11\xD9) = Select.";
}

void telephone_setup(platform::Platform& p, LayoutModel& model) {
  if (!model.field_named(kTelephone)) {
    remove_telephone_values(model);
    return;
  }
  const int choice =
      ask(p, 5, 30, {" Enable telephone dialing ", " Disable telephone dialing "}, kTelephoneTitle);
  if (choice == 1) {
    // Cleared before the append, so choosing Enable again leaves one record and not two.
    remove_telephone_values(model);
    model.value.append({kTelephone, ""});
  } else if (choice == 2) {
    remove_telephone_values(model);
  }
}

void pastebox_setup(platform::Platform& p, LayoutModel& model) {
  const int choice = ask(
      p, 7, 35,
      {" define new Paste box overlay ", " Do not change paste box ", " paste box NOT required "},
      kPasteTitle);
  if (choice == 3) {
    model.pastebox.remove_all();
    return;
  }
  // Both 2 (keep it) and 0 (no answer) leave here with the box untouched.
  if (choice != 1) return;
  const PasteBox* present = model.pastebox.first();
  // The picker starts from a copy, so the stored box stays as it is until replace puts the new one
  // in.
  const PasteBox start = present != nullptr ? *present : kDefaultPasteBox;
  show_status_line(p, kStatusAttr, pastebox_help_text());
  const ScreenArea area = select_screen_area(p, {start.row, start.col, start.height, start.width});
  remove_status_line(p);
  model.pastebox.replace({area.row, area.col, area.height, area.width});
}

void import_export_setup(platform::Platform& p, LayoutModel& model, LineInputTables& tables) {
  if (ask(p, 7, 35, {" Yes ", " No "}, kImportExportTitle) != 1) return;

  const NotesFormat* notes = model.notes_format.first();
  const NotesFormat offered = notes != nullptr ? *notes : kDefaultNotes;
  const OneText* separator = model.separator.first();
  const std::string offered_separator = separator != nullptr ? separator->text : kDefaultSeparator;

  std::optional<std::string> length = input_line_keep(
      p, tables, kLengthRow, kPromptCol, kPromptWidth, kPromptAttr, kPromptFrameAttr,
      "Enter Notes Length: ", platform::int_to_str(offered.length));
  // Nothing is stored before all three prompts are answered, so leaving this one or a later one
  // drops the answers already typed.
  if (!length) return;
  // input_line_keep leaves its window open. The scoped object takes it over, so each return from
  // here on closes it, the offset window before the length window.
  platform::ScopedWindow length_prompt = platform::ScopedWindow::take_current(p);
  std::optional<std::string> offset = input_line_keep(
      p, tables, kOffsetRow, kPromptCol, kPromptWidth, kPromptAttr, kPromptFrameAttr,
      "Enter Notes Offset: ", platform::int_to_str(offered.offset));
  if (!offset) return;
  platform::ScopedWindow offset_prompt = platform::ScopedWindow::take_current(p);
  std::optional<std::string> text =
      input_line(p, tables, kSeparatorRow, kPromptCol, kPromptWidth, kPromptAttr, kPromptFrameAttr,
                 "Enter Separator: ", offered_separator);
  if (!text) return;

  // Stored before the numbers are read: with length "abc", offset "80" and separator ";", the
  // separator changes and the notes format does not.
  model.separator.replace({*text});
  std::optional<int> new_length = platform::str_to_int(*length);
  std::optional<int> new_offset = platform::str_to_int(*offset);
  // A number that cannot be read leaves the notes format as it was.
  if (!new_length || !new_offset) return;
  model.notes_format.replace({*new_offset, *new_length});
}

void setup_dialogs(platform::Platform& p, LayoutModel& model, LineInputTables& tables) {
  telephone_setup(p, model);
  pastebox_setup(p, model);
  import_export_setup(p, model, tables);
}

}  // namespace formdraw
