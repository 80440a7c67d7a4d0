#pragma once
// The doc page screen's small records: a script for the editor page, a comment being drafted,
// a person present in the editor.

#include <string>

namespace vusk::docs {

// One script for the editor page; a fresh id each time, so the same script can go twice.
struct EditorCommand {
  std::string id;
  std::string script;
  bool operator==(const EditorCommand&) const = default;
};

// A new comment being written on a selection: its thread id and the quoted text.
struct DocDraft {
  std::string id;
  std::string quote;
  bool operator==(const DocDraft&) const = default;
};

// A person who has the page open in the live editor; identified by id.
struct EditorPerson {
  std::string id;
  std::string name;
  std::string color;  // a hex colour
  bool operator==(const EditorPerson&) const = default;
};

}  // namespace vusk::docs
