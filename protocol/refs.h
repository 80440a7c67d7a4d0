#pragma once
// The markup of stored rich text: references written as "[label](vusk://kind/id)" or
// "[label](vusk://kind/id?comment=id)", bare "vusk://kind/id" links, and "@name" mentions.
//
// Texts are UTF-16. A character is one extended grapheme cluster: offsets are UTF-16 positions
// that fall on cluster boundaries, a literal matches only where it runs from one boundary to
// another (a "[" followed by a combining mark is no bracket), and lengths count clusters.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vusk::refs {

// The cluster boundaries of one text, worked out once and read by every rule below.
class Clusters {
 public:
  explicit Clusters(std::u16string_view text);

  [[nodiscard]] std::u16string_view text() const { return text_; }
  [[nodiscard]] std::size_t size() const { return text_.size(); }
  [[nodiscard]] bool boundary(std::size_t at) const { return at == text_.size() || flags_[at]; }
  // The boundary behind the character that starts at `at`.
  [[nodiscard]] std::size_t next(std::size_t at) const;
  // The character starting at `at` is exactly `c`.
  [[nodiscard]] bool is(std::size_t at, char16_t c) const {
    return at < text_.size() && text_[at] == c && flags_[at] && boundary(at + 1);
  }
  // The first place at or after `from`, below `limit`, where the literal runs boundary to
  // boundary; npos when there is none.
  [[nodiscard]] std::size_t find(std::u16string_view literal, std::size_t from,
                                 std::size_t limit = std::u16string_view::npos) const;
  // The characters from `from` to `to`, counted up to `cap`.
  [[nodiscard]] std::size_t count(std::size_t from, std::size_t to,
                                  std::size_t cap = std::u16string_view::npos) const;

 private:
  std::u16string_view text_;
  std::vector<std::uint8_t> flags_;  // 1 where a character starts
};

enum class RefKind : std::uint8_t { person, page, task, project, channel };
inline constexpr RefKind kRefKinds[] = {RefKind::person, RefKind::page, RefKind::task,
                                        RefKind::project, RefKind::channel};

[[nodiscard]] std::u16string_view raw(RefKind kind);
// Only the exact raw values name a kind.
[[nodiscard]] std::optional<RefKind> ref_kind(std::u16string_view raw);

struct Ref {
  RefKind kind = RefKind::page;
  std::u16string id;
  std::u16string label;
  std::optional<std::u16string> comment;

  bool operator==(const Ref&) const = default;

  // "vusk://kind/id", then "?comment=id" when it points at a comment; nothing escaped.
  [[nodiscard]] std::u16string link() const;
  // What stands for the reference in the editor's visible text.
  [[nodiscard]] std::u16string token() const;
  // The reference as markup. A label holding "](vusk://" would end early on reading and hand the
  // rest to whatever link it names, so that joint is written with a blank inside it.
  [[nodiscard]] std::u16string markup() const;
};

// A bare link read at a position: `end` is the UTF-16 offset just behind it, `length` its
// characters.
struct BareLink {
  RefKind kind = RefKind::page;
  std::u16string id;
  std::optional<std::u16string> comment;
  std::size_t end = 0;
  std::size_t length = 0;

  bool operator==(const BareLink&) const = default;
};
// Reads "vusk://kind/id" (ids of at least 32 id characters) starting at `at`, not past `limit`.
[[nodiscard]] std::optional<BareLink> bare_link(const Clusters& text, std::size_t at,
                                                std::size_t limit = std::u16string_view::npos);

struct Chip {
  Ref ref;
  std::size_t end = 0;  // just behind the ")"

  bool operator==(const Chip&) const = default;
};
// Reads the bracketed link whose "[" is at `at` (the bracket itself is not looked at).
[[nodiscard]] std::optional<Chip> chip(const Clusters& text, std::size_t at);

struct RichPiece {
  enum class Kind : std::uint8_t { word, person, ref, newline };
  Kind kind = Kind::word;
  std::u16string text;  // the word, or the name as written behind the "@"
  Ref ref;              // for a ref piece

  bool operator==(const RichPiece&) const = default;
};

// The names a mention may match, tried in their order (longest first, as the caller sorts them),
// lowercased once so that cutting many texts with one member list costs no case mapping per name.
class MentionNames {
 public:
  MentionNames() = default;
  explicit MentionNames(const std::vector<std::u16string>& names);

  struct Name {
    std::u16string lower;
    std::size_t length = 0;  // characters of the name as given
  };
  // The names whose lowercase starts with `unit`, in their order.
  [[nodiscard]] const std::vector<std::size_t>* starting(char16_t unit) const;
  [[nodiscard]] const Name& at(std::size_t index) const { return names_[index]; }
  [[nodiscard]] bool empty() const { return names_.empty(); }

 private:
  std::vector<Name> names_;
  std::vector<std::pair<char16_t, std::vector<std::size_t>>> buckets_;  // sorted by unit
};

// The text cut into words, mentions, references and line breaks for rendering.
[[nodiscard]] std::vector<RichPiece> pieces(std::u16string_view text, const MentionNames& names);
[[nodiscard]] std::vector<RichPiece> pieces(std::u16string_view text,
                                            const std::vector<std::u16string>& names);

// The text with every readable bracketed link replaced by its label; mentions and bare links stay.
[[nodiscard]] std::u16string plain(std::u16string_view text);
// The same for UTF-8 text, as the core's previews and notifications read it.
[[nodiscard]] std::string plain_refs(std::string_view text);

// Not empty, and only id characters: hex digits (either case, full-width too) and "-". Neither
// the length nor the place of the hyphens is checked.
[[nodiscard]] bool is_ref_id(std::u16string_view text);
[[nodiscard]] bool is_ref_id(std::string_view text);

// Text helpers of the markup's rules.
// The full Unicode lowercase mapping, locale-independent.
[[nodiscard]] std::u16string lowercased(std::u16string_view text);
// The character at `at` is white space (blank, tab, line breaks, every White_Space character).
[[nodiscard]] bool is_white_space(const Clusters& text, std::size_t at);
// The character at `at` is a letter or a number (general categories L and N).
[[nodiscard]] bool is_letter_or_number(const Clusters& text, std::size_t at);
// The parts between single blanks, empty parts left out, as UTF-16 ranges.
[[nodiscard]] std::vector<std::pair<std::size_t, std::size_t>> blank_words(const Clusters& text);

std::u16string utf16(std::string_view utf8);
std::string utf8(std::u16string_view utf16);

}  // namespace vusk::refs
