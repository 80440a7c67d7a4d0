#include "app/projects/ProjectRules.h"

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <QDateTime>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "app/kit/Days.h"
#include "app/kit/IcuLocale.h"
#include "app/kit/ProjectMarks.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "protocol/refs.h"

namespace vusk::projects {

namespace {

icu::UnicodeString toIcu(const QString& s) {
  return {reinterpret_cast<const UChar*>(s.utf16()), int32_t(s.size())};
}
QString fromIcu(const icu::UnicodeString& s) {
  return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

// Spaces and tabs only: a line keeps whatever else it holds.
QString trimSpaceTab(const QString& s) {
  qsizetype a = 0;
  qsizetype b = s.size();
  while (a < b && (s[a] == u' ' || s[a] == u'\t')) ++a;
  while (b > a && (s[b - 1] == u' ' || s[b - 1] == u'\t')) --b;
  return s.mid(a, b - a);
}

qsizetype graphemes(QStringView s) {
  QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s.data(), s.size());
  qsizetype n = 0;
  while (f.toNextBoundary() != -1) ++n;
  return n;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

namespace about {

QStringList paragraphs(const QString& text) {
  QStringList out;
  for (const QString& piece : text.split(QStringLiteral("\n\n"))) {
    QString t = piece.trimmed();
    if (!t.isEmpty()) out.push_back(std::move(t));
  }
  return out;
}

std::optional<qsizetype> label(const QString& line) {
  const qsizetype at = line.indexOf(QStringLiteral(": "));
  if (at < 0) return std::nullopt;
  const QStringView before = QStringView(line).left(at);
  if (graphemes(before) > 24) return std::nullopt;
  for (const QChar c : before)
    if (c == u'.' || c == u'!' || c == u'?' || c == u'\n') return std::nullopt;
  return at;
}

std::vector<Paragraph> layout(const QString& text) {
  std::vector<Paragraph> out;
  const QStringList pieces = paragraphs(text);
  for (qsizetype p = 0; p < pieces.size(); ++p) {
    QStringList lines;
    for (const QString& raw : pieces[p].split(u'\n')) {
      QString l = trimSpaceTab(raw);
      if (!l.isEmpty()) lines.push_back(std::move(l));
    }
    bool allLabelled = true;
    for (const QString& l : lines) allLabelled = allLabelled && label(l).has_value();
    const QString joiner = allLabelled ? QStringLiteral(" ") : QStringLiteral("\n");
    Paragraph para;
    para.lead = p == 0 && !label(pieces[p]);
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const QString& l = lines[i];
      QString head = i == 0 ? QString() : joiner;
      if (const auto at = label(l)) {
        if (!head.isEmpty()) para.runs.push_back({head, false});
        para.runs.push_back({l.left(*at + 2), true});
        if (l.size() > *at + 2) para.runs.push_back({l.mid(*at + 2), false});
      } else {
        para.runs.push_back({head + l, false});
      }
    }
    out.push_back(std::move(para));
  }
  return out;
}

QString html(const Paragraph& paragraph, const QString& labelColor) {
  QString out;
  for (const Run& r : paragraph.runs) {
    QString escaped = r.text.toHtmlEscaped();
    escaped.replace(u'\n', QStringLiteral("<br>"));
    // Runs of blanks stay as typed.
    escaped.replace(QStringLiteral("  "), QStringLiteral("&nbsp; "));
    if (r.label)
      out += QStringLiteral("<span style=\"font-weight:600; color:%1\">%2</span>")
                 .arg(labelColor.toHtmlEscaped(), escaped);
    else
      out += escaped;
  }
  return out;
}

}  // namespace about

// ---------------------------------------------------------------------------------------------

namespace activity {

std::vector<Group> rollUp(const std::vector<ActivityRecord>& lines, const kit::Days& days) {
  using Key = std::tuple<qint64, std::string, int, std::string>;
  std::vector<Group> groups;
  std::map<Key, std::size_t> at;
  for (const ActivityRecord& line : lines) {
    const QDate day = days.day(QDateTime::fromSecsSinceEpoch(line.createdAt, QTimeZone::utc()));
    std::string detail;
    if (line.kind == ActivityKindRecord::moved) detail = line.stateId.value_or("");
    if (line.kind == ActivityKindRecord::assigned) detail = line.assigneeName.value_or("");
    Key key{day.toJulianDay(), line.actorName, int(line.kind), std::move(detail)};
    const auto [it, fresh] = at.try_emplace(std::move(key), groups.size());
    if (fresh) groups.emplace_back();
    groups[it->second].lines.push_back(line);
  }
  return groups;
}

QString dayTitle(std::int64_t createdAt, const kit::Days& days) {
  const QDateTime instant = QDateTime::fromSecsSinceEpoch(createdAt, QTimeZone::utc());
  const QDate day = days.day(instant);
  const QDate today = days.today();
  if (day == today) return QStringLiteral("Today");
  if (day == today.addDays(-1)) return QStringLiteral("Yesterday");
  return days.format("EEEEMMMd", instant);
}

std::vector<Day> sections(const std::vector<Group>& groups, const kit::Days& days) {
  std::vector<Day> out;
  const QDate today = days.today();
  for (const Group& g : groups) {
    if (g.lines.empty()) continue;
    const std::int64_t t = g.lines.front().createdAt;
    const QString title = dayTitle(t, days);
    if (out.empty() || out.back().title != title) {
      const QDate day = days.day(QDateTime::fromSecsSinceEpoch(t, QTimeZone::utc()));
      out.push_back({title, day == today, {}});
    }
    out.back().groups.push_back(g);
  }
  return out;
}

}  // namespace activity

// ---------------------------------------------------------------------------------------------

QString percentText(const Progress& p) {
  if (p.total == 0) return QStringLiteral("No tasks");
  return QString::number(std::llround(p.fraction * 100)) + u'%';
}

QString milestoneTip(const Progress& p) {
  if (p.total == 0) return QStringLiteral("No tasks");
  return QStringLiteral("%1 of %2 tasks done").arg(p.completed).arg(p.total);
}

std::vector<Fill> milestoneFills(const std::vector<MilestoneRecord>& milestones) {
  std::vector<Fill> out;
  bool currentTaken = false;
  for (const auto& m : milestones) {
    const bool done = m.progress.total > 0 && m.progress.completed == m.progress.total;
    if (done) {
      out.push_back(Fill::full);
    } else if (!currentTaken) {
      currentTaken = true;
      out.push_back(Fill::half);
    } else {
      out.push_back(Fill::none);
    }
  }
  return out;
}

Fill milestoneIconFill(double fraction) { return Fill(kit::milestoneFill(fraction)); }

// ---------------------------------------------------------------------------------------------

QString statusTitle(ProjectStatusRecord status) {
  switch (status) {
    case ProjectStatusRecord::backlog:
      return QStringLiteral("Backlog");
    case ProjectStatusRecord::planned:
      return QStringLiteral("Planned");
    case ProjectStatusRecord::started:
      return QStringLiteral("In progress");
    case ProjectStatusRecord::paused:
      return QStringLiteral("Paused");
    case ProjectStatusRecord::completed:
      return QStringLiteral("Completed");
    case ProjectStatusRecord::canceled:
      return QStringLiteral("Canceled");
  }
  return {};
}

std::optional<ProjectStatusRecord> statusNamed(const QString& title) {
  for (int s = 1; s <= 6; ++s)
    if (statusTitle(ProjectStatusRecord(s)) == title) return ProjectStatusRecord(s);
  return std::nullopt;
}

QString healthTitle(HealthRecord health) {
  switch (health) {
    case HealthRecord::onTrack:
      return QStringLiteral("On track");
    case HealthRecord::atRisk:
      return QStringLiteral("At risk");
    case HealthRecord::offTrack:
      return QStringLiteral("Off track");
  }
  return {};
}

HealthRecord healthNamed(const QString& title) {
  if (title == QStringLiteral("At risk")) return HealthRecord::atRisk;
  if (title == QStringLiteral("Off track")) return HealthRecord::offTrack;
  return HealthRecord::onTrack;
}

const std::vector<QString> projectPalette{QStringLiteral("#0F766E"), QStringLiteral("#4338CA"),
                                          QStringLiteral("#C2410C"), QStringLiteral("#2563EB"),
                                          QStringLiteral("#7C3AED"), QStringLiteral("#B45309"),
                                          QStringLiteral("#BE185D"), QStringLiteral("#15803D"),
                                          QStringLiteral("#E07B53"), QStringLiteral("#3E63DD")};

QString labelColor(std::size_t labels) { return projectPalette[labels % 8]; }
QString projectColor(std::size_t projects) { return projectPalette[projects % 10]; }

QString datesText(const std::optional<QString>& startShort,
                  const std::optional<QString>& targetShort) {
  if (startShort && targetShort) return *startShort + QStringLiteral(" → ") + *targetShort;
  if (startShort) return *startShort + QStringLiteral(" →");
  if (targetShort) return QStringLiteral("→ ") + *targetShort;
  return {};
}

std::vector<std::string> toggled(std::vector<std::string> ids, const std::string& id) {
  if (const auto it = std::find(ids.begin(), ids.end(), id); it != ids.end())
    ids.erase(it);
  else
    ids.push_back(id);
  return ids;
}

QString firstName(const QString& name) {
  const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
  return words.isEmpty() ? name : words.front();
}

QString membersLabel(std::size_t members) {
  if (members < 2) return QStringLiteral("Members");
  return QString::number(members) + QStringLiteral(" members");
}

QString shownKey(const QString& name, const QString& key) {
  if (!key.isEmpty()) return key;
  const QString cleaned = KeyField::clean(name).left(3);
  return cleaned.isEmpty() ? QStringLiteral("KEY") : cleaned;
}

QString channelDescription(const QString& trimmedAbout) {
  const qsizetype at = trimmedAbout.indexOf(QStringLiteral("\n\n"));
  return at < 0 ? trimmedAbout : trimmedAbout.left(at);
}

QString preview(const std::string& body) {
  QString text = app::qs(refs::plain_refs(body));
  text.replace(u'\n', u' ');
  return text;
}

std::vector<std::string> updatesHolding(const std::vector<ProjectUpdateRecord>& updates,
                                        const std::string& commentId) {
  std::vector<std::string> out;
  for (std::size_t i = 1; i < updates.size(); ++i) {
    bool holds = false;
    for (const auto& t : updates[i].comments) {
      holds = holds || t.comment.id == commentId;
      for (const auto& r : t.replies) holds = holds || r.id == commentId;
    }
    if (holds) out.push_back(updates[i].id);
  }
  return out;
}

QString relativeTime(std::int64_t createdAt, const kit::Days& days) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale = kit::icuLocale(days.locale());
  icu::RelativeDateTimeFormatter format(locale, nullptr, UDAT_STYLE_LONG,
                                        UDISPCTX_CAPITALIZATION_NONE, status);
  if (U_FAILURE(status)) return {};
  const double seconds = double(createdAt) - double(days.now().toSecsSinceEpoch());
  const double size = std::abs(seconds);
  struct Unit {
    double seconds;
    URelativeDateTimeUnit unit;
  };
  static constexpr Unit units[] = {
      {365 * 86400.0, UDAT_REL_UNIT_YEAR}, {30 * 86400.0, UDAT_REL_UNIT_MONTH},
      {7 * 86400.0, UDAT_REL_UNIT_WEEK},   {86400.0, UDAT_REL_UNIT_DAY},
      {3600.0, UDAT_REL_UNIT_HOUR},        {60.0, UDAT_REL_UNIT_MINUTE},
  };
  double value = std::trunc(seconds);
  URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
  for (const Unit& u : units)
    if (size >= u.seconds) {
      value = std::trunc(seconds / u.seconds);
      unit = u.unit;
      break;
    }
  icu::UnicodeString out;
  format.format(value, unit, out, status);
  if (U_FAILURE(status)) return {};
  return fromIcu(out);
}

// ---------------------------------------------------------------------------------------------

QString KeyField::clean(const QString& text) {
  icu::UnicodeString upper = toIcu(text);
  upper.toUpper(icu::Locale::getRoot());
  const QString up = fromIcu(upper);
  QString out;
  QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, up);
  qsizetype from = 0;
  while (out.size() < 7) {
    const qsizetype to = f.toNextBoundary();
    if (to < 0) break;
    if (to - from == 1) {
      const QChar c = up[from];
      if (c.unicode() < 128 &&
          ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
        out += c;
    }
    from = to;
  }
  return out;
}

// ---------------------------------------------------------------------------------------------

std::vector<SetupStep> setupPlan(const SheetValues& v) {
  using K = SetupStep::Kind;
  std::vector<SetupStep> plan;
  const QString about = app::qs(v.about).trimmed();
  if (!about.isEmpty()) plan.push_back({K::about, app::str(about), {}, {}, {}});
  if (v.status != ProjectStatusRecord::backlog) plan.push_back({K::status, {}, v.status, {}, {}});
  if (v.lead != v.me) plan.push_back({K::lead, v.lead, {}, {}, {}});
  const std::vector<std::string> onlyMe =
      v.me ? std::vector<std::string>{*v.me} : std::vector<std::string>{};
  if (v.members != onlyMe) plan.push_back({K::members, {}, {}, v.members, {}});
  if (v.start) plan.push_back({K::start, v.start, {}, {}, {}});
  if (v.target) plan.push_back({K::target, v.target, {}, {}, {}});
  if (!v.labels.empty()) plan.push_back({K::labels, {}, {}, v.labels, {}});
  if (v.makeChannel) {
    const std::string slug = app::SessionCore::slug(v.name);
    if (!slug.empty())
      plan.push_back({K::channel, slug, {}, {}, app::str(channelDescription(about))});
  }
  return plan;
}

}  // namespace vusk::projects
