/*
 * Shows a file's first lines in a list and turns the list and four buttons into requests for the
 * state machine. Reading from the card fills the shared file_lines table through CTextFileReader,
 * bounded by kReadBytes and kReadLines. Whether the source is the card or the table, AddShownLines
 * copies each line's leading whole characters into a row. Edit copies the selected line and its
 * index into line_text and line_index and sets status, and Exit sets file_closed. Coming back from
 * an edit, the list is rebuilt from file_lines without reading the file again.
 */
#include "app/file_screen.h"

#include <algorithm>
#include <cstring>

#include "app/debug_log.h"
#include "app/globals.h"
#include "app/screen_style.h"
#include "app/text_file.h"
#include "gfx/utf8.h"

CFile_Screen::CFile_Screen() : CUIScreen(kScreenScheme) {
  const ScreenLayout layout = CurrentScreenLayout();

  SetBackground(ScreenBackground(), nullptr);
  DebugLog("File : Constructor : debut");

  file_name = new CUILabel(layout.TitleRow(), file_path.c_str());
  file_name->SetFont(nullptr);
  AddChild(file_name);
  DebugLog("File : Constructor : on a cr\xE9\xE9 file_name");

  list_x = kMargin;
  list_y = layout.rowHeight + 2 * kMargin;
  list_width = layout.contentWidth;
  list_height = 9 * layout.rowHeight;
  list = new CUIStringListBox(UIRect(list_x, list_y, list_width, list_height), "", this);
  DebugLog("File : Constructor : on a cr\xE9\xE9 la liste");

  // The list is first filled from whatever file_path holds when the screen is built.
  Draw_File_Content(file_path.c_str(), true);
  StartScreenList(list);
  AddChild(list);
  DebugLog("File : Constructor : on a rempli la liste");

  auto addButton = [&](int32_t index, const char* name, int32_t tag) {
    auto* b = new CUIButton(layout.Button(index, 4), name, this);
    b->iTag = tag;
    AddChild(b);
    return b;
  };
  edit_button = addButton(0, "Edit", kEditTag);
  DebugLog("File : Constructor : on a cr\xE9\xE9 le bouton delete");
  delete_button = addButton(1, "Delete", kDeleteTag);
  DebugLog("File : Constructor : on a cr\xE9\xE9 le bouton delete");
  save_button = addButton(2, "Save", kSaveTag);
  DebugLog("File : Constructor : on a cr\xE9\xE9 le bouton save");
  exit_button = addButton(3, "Exit", kExitTag);
  DebugLog("File : Constructor : fin");
}

CUIButton* CFile_Screen::Button(int32_t tag) {
  switch (tag) {
    case kEditTag:
      return edit_button;
    case kDeleteTag:
      return delete_button;
    case kSaveTag:
      return save_button;
    case kExitTag:
      return exit_button;
    default:
      return nullptr;
  }
}

void CFile_Screen::AddShownLines() {
  // One byte more than the row bound, for the terminating NUL.
  char row[kShownLineBytes + 1];
  // Lines past the list's capacity stay in file_lines but get no row; kReadLines equals that
  // capacity, so a full read fills the list exactly.
  const uint32_t count = std::min(file_lines.Size(), CUIStringListBox::kCapacity);
  for (uint32_t i = 0; i < count; ++i) {
    // A row never ends inside a character: the outline fonts would draw its
    // first bytes as other characters.
    const uint32_t n = static_cast<uint32_t>(Utf8WholePrefix(file_lines.Text(i), file_lines.Length(i), kShownLineBytes));
    std::memcpy(row, file_lines.Text(i), n);
    row[n] = '\0';
    list->AddItem(row);
  }
}

void CFile_Screen::Draw_File_Content(const char* path, bool fromFile) {
  // A null path is read as the empty string, both by the reader and by the debug log.
  if (path == nullptr) path = "";
  DebugLog("File : Draw_File_Content : debut");
  list->RemoveAll();
  DebugLog("File : Draw_File_Content : on a vid\xE9 la liste");
  if (fromFile) {
    DebugLog("File : Draw_File_Content : on reprend le contenu du fichier");
    // A file opened from the folder starts at its top; only the way back
    // from the edit-line screen (from file_lines) keeps the position.
    ShowListFromTop(list);
    CTextFileReader reader;
    if (reader.Open(path)) {
      DebugLog("File : Draw_File_Content : on a ouvert le fichier");
      reader.ReadLines(file_lines, ELineRule::kKeepCarriageReturn, kReadBytes, kReadLines);
      AddShownLines();
      reader.Close();
      DebugLog("File : Draw_File_Content : on a ferm\xE9 le fichier");
    }
  } else {
    DebugLog("File : Draw_File_Content : on reprend le contenu du tableau");
    AddShownLines();
    DebugLog("File : Draw_File_Content : on a repris le contenu du tableau");
  }
  DebugLog("File : Draw_File_Content : fin");
}

void CFile_Screen::Refresh_Screen(const char* path, bool fromFile) {
  if (path == nullptr) path = "";
  DebugLog("File : Refresh_Screen : debut");
  DebugLog(path);
  // The background is repainted before the list and labels so that they are drawn over it.
  SetBackground(ScreenBackground(), nullptr);
  Draw_File_Content(path, fromFile);
  DebugLog("File : Refresh_Screen : on a rempli la liste");
  list->Draw();
  DebugLog("File : Refresh_Screen : on a dessin\xE9 la liste");
  // The title follows the path passed in, not file_path.
  file_name->SetText(path);
  file_name->Draw();
  delete_button->Draw();
  save_button->Draw();
  exit_button->Draw();
  DebugLog("File : Refresh_Screen : fin");
}

void CFile_Screen::FiredPressEvent(MUIWidget* source) {
  DebugLog("File : FiredPressEvent : debut");
  switch (source->iTag) {
    case kEditTag: {
      DebugLog("File : FiredPressEvent : iTag 1");
      // A selection of -1 (none) becomes the largest uint32_t; the explicit test and both bounds
      // make Edit do nothing then, and also when the selected row has no line in file_lines.
      const uint32_t selected = static_cast<uint32_t>(list->selected);
      // The whole line from the table, NUL bytes and all, so that an edit
      // left unchanged writes the same bytes back; the row shows a prefix.
      if (list->selected != -1 && selected < list->GetItemCount() && selected < file_lines.Size()) {
        line_text.assign(file_lines.Text(selected), file_lines.Length(selected));
        // line_index keeps the signed selection; editline_finished puts line_text back at this
        // index.
        line_index = list->selected;
        status = editline_requested;
      }
      DebugLog("File : fin FiredPressEvent : iTag 1");
      break;
    }
    case kDeleteTag:
      DebugLog("File : FiredPressEvent : iTag 2");
      GetVirtualScreen()->Flush(true);
      DebugLog("File : fin FiredPressEvent : iTag 2");
      break;
    case kSaveTag:
      DebugLog("File : FiredPressEvent : iTag 3");
      GetVirtualScreen()->Flush(true);
      DebugLog("File : fin FiredPressEvent : iTag 3");
      break;
    case kExitTag:
      DebugLog("File : debut FiredPressEvent : iTag 4");
      // On its next idle step the state machine ends this screen and asks for the directory again.
      status = file_closed;
      DebugLog("File : fin FiredPressEvent : iTag 4");
      break;
    default:
      // A touched line: the list has set the selection; show it at once, so
      // that the user sees which line Edit will take.
      if (source == list) list->Draw();
      break;
  }
  DebugLog("File : FiredPressEvent : fin");
}
