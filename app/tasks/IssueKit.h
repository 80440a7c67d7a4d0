#pragma once
// What the task views ask of C++ beyond their models: the sub-task texts, the measures at a text
// scale, the items a drop carries, a new task's context id, and the screen's filter words.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace vusk::tasks {

// A new task's place: "p/s", or "p/" without a status.
[[nodiscard]] QString contextId(const QString& projectId, const QString& stateId);
// The empty list's title for a filter (all 1, active 2, backlog 3).
[[nodiscard]] QString emptyTitle(int filter);
// The items of a drop: a drag of ours carries its task id, another program's drop its text.
[[nodiscard]] QStringList dropItems(const QString& sourceTaskId, const QString& text);

class IssueKit : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE [[nodiscard]] QString subIssueText(const QVariant& issue) const;
  Q_INVOKABLE [[nodiscard]] QString subIssueSpeech(const QVariant& issue) const;
  // {rowPadding, rowHeight, rowSpacing, keyWidth, headerPaddingH, headerPaddingV, bottom}
  Q_INVOKABLE [[nodiscard]] QVariantMap listSizes(double scale) const;
  // {fullWidth, foldedWidth, gap, side, topBottom, radius, dropLift, cardPadding, footer}
  Q_INVOKABLE [[nodiscard]] QVariantMap boardSizes(double scale) const;
  // {columnPadH, columnPadV, columnMax, divider, panel, spacing, subRowInset}
  Q_INVOKABLE [[nodiscard]] QVariantMap detailSizes(double scale) const;
  Q_INVOKABLE [[nodiscard]] QStringList dropItems(const QVariant& source,
                                                  const QString& text) const;
  Q_INVOKABLE [[nodiscard]] QString contextId(const QString& projectId,
                                              const QVariant& stateId) const;
  Q_INVOKABLE [[nodiscard]] QString emptyTitle(int filter) const {
    return tasks::emptyTitle(filter);
  }
};

}  // namespace vusk::tasks
