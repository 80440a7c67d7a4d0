/*
 * Offers the task rules to QML as methods that unpack QVariant arguments, call the free function
 * of the same name and turn a struct of sizes into a map. The object adds no state of its own.
 * Calls to the free functions need the tasks:: prefix, because inside the class the method's name
 * hides the function's.
 */
#include "app/tasks/IssueKit.h"

#include "app/kit/TaskMarks.h"
#include "app/tasks/IssueDetailRules.h"
#include "app/tasks/IssueTexts.h"

namespace vusk::tasks {

namespace {

// Fills just the two counters of an otherwise default record, so the texts made from it can rest
// on nothing else. A value that is no number counts as 0.
IssueRecord counts(const QVariant& issue) {
  IssueRecord r;
  r.subIssueCount = kit::fieldOf(issue, "subIssueCount").toUInt();
  r.subIssuesClosed = kit::fieldOf(issue, "subIssuesClosed").toUInt();
  return r;
}

}  // namespace

QString contextId(const QString& projectId, const QString& stateId) {
  return projectId + u'/' + stateId;
}

QString emptyTitle(int filter) {
  switch (filter) {
    case 2:
      return QStringLiteral("Nothing in progress or to do.");
    case 3:
      return QStringLiteral("The backlog is empty.");
    // Filter 1 lands here together with any number that has no case.
    default:
      return QStringLiteral("No tasks yet.");
  }
}

// The task id wins when a drag carries both, and a drop with neither gives an empty list.
QStringList dropItems(const QString& sourceTaskId, const QString& text) {
  if (!sourceTaskId.isEmpty()) return {sourceTaskId};
  if (!text.isEmpty()) return {text};
  return {};
}

QString IssueKit::subIssueText(const QVariant& issue) const {
  return tasks::subIssueText(counts(issue));
}

QString IssueKit::subIssueSpeech(const QVariant& issue) const {
  return tasks::subIssueSpeech(counts(issue));
}

QVariantMap IssueKit::listSizes(double scale) const {
  const auto s = tasks::listSizes(scale);
  // QML reads these keys by name, so renaming one here breaks its readers without a compile error.
  return {{"rowPadding", s.rowPadding},
          {"rowHeight", s.rowHeight},
          {"rowSpacing", s.rowSpacing},
          {"keyWidth", s.keyWidth},
          {"headerPaddingH", s.headerPaddingH},
          {"headerPaddingV", s.headerPaddingV},
          {"bottom", s.bottom}};
}

QVariantMap IssueKit::boardSizes(double scale) const {
  const auto s = tasks::boardSizes(scale);
  return {{"fullWidth", s.fullWidth}, {"foldedWidth", s.foldedWidth}, {"gap", s.gap},
          {"side", s.side},           {"topBottom", s.topBottom},     {"radius", s.radius},
          {"dropLift", s.dropLift},   {"cardPadding", s.cardPadding}, {"footer", s.footer}};
}

QStringList IssueKit::dropItems(const QVariant& source, const QString& text) const {
  // QML's undefined arrives as an invalid variant and its null as a null one; both mean that no
  // task of ours is being dragged.
  const QString id = source.isValid() && !source.isNull() ? source.toString() : QString();
  return tasks::dropItems(id, text);
}

QString IssueKit::contextId(const QString& projectId, const QVariant& stateId) const {
  // A missing status becomes an empty string, so the id ends in the slash.
  const QString s = stateId.isValid() && !stateId.isNull() ? stateId.toString() : QString();
  return tasks::contextId(projectId, s);
}

QVariantMap IssueKit::detailSizes(double scale) const {
  const DetailSizes d = tasks::detailSizes(scale);
  return {{"columnPadH", d.columnPadH},  {"columnPadV", d.columnPadV}, {"columnMax", d.columnMax},
          {"divider", d.divider},        {"panel", d.panel},           {"spacing", d.spacing},
          {"subRowInset", d.subRowInset}};
}

}  // namespace vusk::tasks
