#pragma once
// A small workspace for the rich-text views' tests and the gallery: members (among them Ann and
// Ann Lee, and a guest), and a catalogue with every kind and mark: a page without a title, tasks
// with and without a status, a project without a colour and a private channel.

#include <QString>
#include <optional>
#include <vector>

#include "app/richtext/RefItem.h"
#include "core/chat.h"
#include "core/issues.h"

namespace vusk::sample {

inline const QString kTask = QStringLiteral("0190b8a4-7c2e-7d3a-9f41-2b6c8e5d1a07");
inline const QString kPage = QStringLiteral("0190b8a4-0000-7000-8000-00000000a001");
inline const QString kProject = QStringLiteral("0190b8a4-0000-7000-8000-00000000b001");
inline const QString kChannel = QStringLiteral("0190b8a4-0000-7000-8000-00000000c001");
inline const QString kPrivate = QStringLiteral("0190b8a4-0000-7000-8000-00000000c002");
inline const QString kGone = QStringLiteral("0190b8a4-0000-7000-8000-00000000dead");
inline const QString kComment = QStringLiteral("0190b8a5-0000-7000-8000-00000000000b");

inline MemberRecord member(std::string id, std::string name, bool me = false, bool guest = false) {
  MemberRecord m;
  m.userId = std::move(id);
  m.name = std::move(name);
  m.isMe = me;
  m.isGuest = guest;
  return m;
}

inline std::vector<MemberRecord> members() {
  return {member("u1", "Ada Lovelace", true), member("u2", "Ann Lee"), member("u3", "Ann"),
          member("u4", "Grace Hopper"), member("u5", "Gus Guest", false, true)};
}

inline WorkflowStateRecord state(std::string name, StateKindRecord kind, std::string color,
                                 double progress = 0) {
  WorkflowStateRecord s;
  s.id = name;
  s.name = std::move(name);
  s.kind = kind;
  s.color = std::move(color);
  s.progress = progress;
  return s;
}

inline richtext::RefItem item(refs::RefKind kind, QString id, QString label, QString sub = {}) {
  richtext::RefItem i;
  i.kind = kind;
  i.id = std::move(id);
  i.label = std::move(label);
  i.sub = std::move(sub);
  return i;
}

inline std::vector<richtext::RefItem> catalog() {
  using refs::RefKind;
  std::vector<richtext::RefItem> out;
  auto person = [&](QString id, QString name, QString sub = {}) {
    auto i = item(RefKind::person, std::move(id), std::move(name), std::move(sub));
    i.color = QStringLiteral("#5B7FE0");
    out.push_back(i);
  };
  person("u1", "Ada Lovelace", "You");
  person("u2", "Ann Lee");
  person("u3", "Ann");
  person("u4", "Grace Hopper");
  out.push_back(item(RefKind::page, kPage, "Roadmap", "Planning"));
  out.push_back(item(RefKind::page, "0190b8a4-0000-7000-8000-00000000a002", ""));
  out.push_back(item(RefKind::page, "0190b8a4-0000-7000-8000-00000000a003", "Onboarding"));
  auto task = [&](QString id, QString ident, QString title, std::optional<WorkflowStateRecord> s) {
    auto i = item(RefKind::task, std::move(id), std::move(title), "Web");
    i.ident = std::move(ident);
    i.state = std::move(s);
    out.push_back(i);
  };
  task(kTask, "ABC-12", "Fix the login",
       state("In Progress", StateKindRecord::started, "#F2C94C", 0.5));
  task("0190b8a4-0000-7000-8000-00000000e002", "ABC-13", "Ship the beta", std::nullopt);
  task("0190b8a4-0000-7000-8000-00000000e003", "ABC-14", "Write the guide",
       state("Done", StateKindRecord::completed, "#5E6AD2"));
  task("0190b8a4-0000-7000-8000-00000000e004", "ABC-15", "Plan the launch",
       state("Backlog", StateKindRecord::backlog, "#95A2B3"));
  auto web = item(RefKind::project, kProject, "Web");
  web.color = QStringLiteral("#EB5757");
  out.push_back(web);
  out.push_back(item(RefKind::project, "0190b8a4-0000-7000-8000-00000000b002", "Mobile"));
  out.push_back(item(RefKind::channel, kChannel, "general"));
  auto design = item(RefKind::channel, kPrivate, "design");
  design.isPrivate = true;
  out.push_back(design);
  return out;
}

}  // namespace vusk::sample
