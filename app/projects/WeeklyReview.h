#pragma once
// The weekly updates review without its views: the reviewed week's bounds, every started project
// as it stood in that week (the updates it had by the week's end, whether it got one in the week,
// whether this week's is still due), the two sections, the person's due cards and the texts; and
// each card's composer and ask state, kept by project id so that it outlives the card's view.

#include <QtQml/qqmlregistration.h>

#include <QAbstractItemModel>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/projects/ProjectFacts.h"

namespace vusk::app {
class KeyedList;
}

namespace vusk::projects {

class OverviewLogic;

struct WeekBounds {
  QDateTime start, end;  // Monday 00:00 and the Monday after
  QDate lastDay;         // the Sunday
};
// `week` weeks from the current one (0 this week, -1 last week).
[[nodiscard]] WeekBounds weekBounds(const kit::Days& days, int week);

// A started project as of the reviewed week.
struct WeekCard {
  ProjectInfo asOf;     // only the updates made before the week's end; their health
  std::int64_t at = 0;  // the moment its facts are judged at
  bool updatedThisWeek = false;
  bool due = false;  // still owes this week's update (the current week only)
};
[[nodiscard]] std::vector<WeekCard> weekCards(const ProjectRefs& projects, const kit::Days& days,
                                              int week);

struct ReviewSections {
  std::vector<const WeekCard*> attention;  // off track first, then at risk
  std::vector<const WeekCard*> fine;
};
[[nodiscard]] ReviewSections reviewSections(const std::vector<WeekCard>& cards,
                                            const kit::Days& days);
// The due cards of the projects the member leads; none without a member.
[[nodiscard]] std::vector<const WeekCard*> myDueCards(const std::vector<WeekCard>& cards,
                                                      const std::optional<std::string>& meId);

[[nodiscard]] QString weekLabel(int week, const WeekBounds& bounds, const kit::Days& days);
[[nodiscard]] QString weekDates(const WeekBounds& bounds, const kit::Days& days);
[[nodiscard]] QString weekCounts(const std::vector<WeekCard>& cards);
[[nodiscard]] QString quietLine(std::optional<std::int64_t> daysQuiet);
// The text without the White_Space at its ends.
[[nodiscard]] QString trimmedUpdate(const QString& text);

// What a card has typed, chosen and asked, by project id.
struct CardMemory {
  QString text;
  int health = int(HealthRecord::onTrack);
  bool asked = false;
  bool asking = false;
};

// One line of the review's list: a section's heading or a row of up to two cards.
struct ReviewRow {
  QString key;
  bool heading = false;
  bool first = false;  // the section's first row of cards
  QString title, subtitle;
  QVariantHash left, right;  // a card's fields; right is empty for a lone card
  bool operator==(const ReviewRow&) const = default;
};
[[nodiscard]] std::vector<ReviewRow> reviewRows(const ReviewSections& sections,
                                                const std::optional<std::string>& meId,
                                                const kit::Days& days);
[[nodiscard]] QVariantHash cardFields(const WeekCard& card, const std::optional<std::string>& meId,
                                      const kit::Days& days);

class WeeklyReview : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::projects::OverviewLogic* overview READ overview WRITE setOverview NOTIFY
                 overviewChanged)
  Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
  Q_PROPERTY(int week READ week WRITE setWeek NOTIFY changed)
  Q_PROPERTY(QString writing READ writing WRITE setWriting NOTIFY writingChanged)
  Q_PROPERTY(QString weekLabel READ weekLabelText NOTIFY changed)
  Q_PROPERTY(QString weekDates READ weekDatesText NOTIFY changed)
  Q_PROPERTY(QString counts READ countsText NOTIFY changed)
  Q_PROPERTY(bool empty READ empty NOTIFY changed)
  Q_PROPERTY(QVariantList dueCards READ dueCards NOTIFY changed)
  Q_PROPERTY(QString bannerTitle READ bannerTitle NOTIFY changed)
  Q_PROPERTY(QString bannerText READ bannerText CONSTANT)

 public:
  explicit WeeklyReview(QObject* parent = nullptr);
  ~WeeklyReview() override;

  [[nodiscard]] OverviewLogic* overview() const;
  void setOverview(OverviewLogic* overview);
  [[nodiscard]] QAbstractItemModel* rows() const;
  [[nodiscard]] int week() const { return week_; }
  void setWeek(int week);
  [[nodiscard]] QString writing() const { return writing_; }
  // Opening a card's composer presets its health from the project and asks for its focus.
  void setWriting(const QString& id);
  [[nodiscard]] QString weekLabelText() const;
  [[nodiscard]] QString weekDatesText() const;
  [[nodiscard]] QString countsText() const;
  [[nodiscard]] bool empty() const { return cards_.empty(); }
  [[nodiscard]] QVariantList dueCards() const;
  [[nodiscard]] QString bannerTitle() const;
  [[nodiscard]] static QString bannerText();

  [[nodiscard]] const CardMemory& memory(const QString& id) const;
  void setText(const QString& id, const QString& text);
  void setHealth(const QString& id, int health);
  // Trims, clears the text and closes the composer, then posts; nothing for a blank text.
  Q_INVOKABLE void post(const QString& id);
  // Closes the composer; Cancel also clears the text.
  Q_INVOKABLE void cancel(const QString& id);
  Q_INVOKABLE void escape();
  Q_INVOKABLE void ask(const QString& id);
  Q_INVOKABLE void reload();

 Q_SIGNALS:
  void overviewChanged();
  void changed();
  void writingChanged(const QString& old, const QString& now);
  void cardChanged(const QString& id);
  void focusCard(const QString& id);

 private:
  CardMemory& memoryOf(const QString& id);
  [[nodiscard]] const WeekCard* card(const QString& id) const;
  [[nodiscard]] std::optional<std::string> meId() const;

  QPointer<OverviewLogic> overview_;
  std::unique_ptr<app::KeyedList> rows_;
  std::vector<WeekCard> cards_;
  std::vector<const WeekCard*> due_;
  WeekBounds bounds_;
  int week_ = 0;
  QString writing_;
  std::unordered_map<QString, CardMemory> memory_;
  QMetaObject::Connection link_;
};

// One card's view of its memory: follows only its own project's changes, so typing in one card
// redraws no other.
class UpdateCardLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::projects::WeeklyReview* review READ review WRITE setReview NOTIFY reviewChanged)
  Q_PROPERTY(QString projectId READ projectId WRITE setProjectId NOTIFY reviewChanged)
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
  Q_PROPERTY(int health READ health WRITE setHealth NOTIFY changed)
  Q_PROPERTY(bool asked READ asked NOTIFY changed)
  Q_PROPERTY(bool asking READ asking NOTIFY changed)
  Q_PROPERTY(bool canPost READ canPost NOTIFY changed)
  Q_PROPERTY(bool composing READ composing NOTIFY composingChanged)

 public:
  explicit UpdateCardLogic(QObject* parent = nullptr);
  [[nodiscard]] WeeklyReview* review() const { return review_.data(); }
  void setReview(WeeklyReview* review);
  [[nodiscard]] QString projectId() const { return id_; }
  void setProjectId(const QString& id);
  [[nodiscard]] QString text() const;
  void setText(const QString& text);
  [[nodiscard]] int health() const;
  void setHealth(int health);
  [[nodiscard]] bool asked() const;
  [[nodiscard]] bool asking() const;
  [[nodiscard]] bool canPost() const;
  [[nodiscard]] bool composing() const;

 Q_SIGNALS:
  void reviewChanged();
  void changed();
  void composingChanged();
  void focusRequested();

 private:
  void relink();

  QPointer<WeeklyReview> review_;
  QString id_;
  std::vector<QMetaObject::Connection> links_;
};

}  // namespace vusk::projects
