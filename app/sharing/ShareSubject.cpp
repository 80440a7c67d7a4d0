/*
 * Builds a subject's link from the word for its kind, so a page with id d1 gets a link ending in
 * page/d1.
 */
#include "app/sharing/ShareSubject.h"

namespace vusk::sharing {

std::string_view ShareSubject::word() const {
  switch (kind) {
    case Kind::project:
      return "project";
    case Kind::channel:
      return "channel";
    case Kind::page:
      return "page";
  }
  return "project";
}

std::string ShareSubject::link() const {
  std::string out = "vusk://";
  out += word();
  out += '/';
  out += id;
  return out;
}

}  // namespace vusk::sharing
