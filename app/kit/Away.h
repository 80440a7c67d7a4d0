#pragma once
// The out-of-office look shared by people and chat: the four colours, the end and start day texts
// and the two texts of the notice above a composer. Dates come out in a Days' zone and locale,
// so tests pin both.

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>

#include "app/kit/Days.h"

namespace vusk {
struct OutOfOfficeRecord;
struct MemberRecord;
}  // namespace vusk

namespace vusk::kit {

// A "yyyy-MM-dd" day as "Mar 5", with the year when it is not this year; other text unchanged.
[[nodiscard]] QString dueShort(const Days& days, const QString& text);
// The last day away as "Fri, Mar 7", never with a year; the stored text when it is no day.
[[nodiscard]] QString oooUntil(const Days& days, const OutOfOfficeRecord& ooo);

// The notice's sentence: the member's first name and the period.
[[nodiscard]] QString oooLead(const Days& days, const MemberRecord& member,
                              const OutOfOfficeRecord& ooo);
// The note, then the paused reminder while it applies, joined by one blank.
[[nodiscard]] QString oooNoteText(const OutOfOfficeRecord& ooo);

// The colours and texts for QML, over the shared Days and the system locale.
class Away : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor text READ text CONSTANT)
  Q_PROPERTY(QColor icon READ icon CONSTANT)
  Q_PROPERTY(QColor fill READ fill CONSTANT)
  Q_PROPERTY(QColor title READ title CONSTANT)

 public:
  using QObject::QObject;
  [[nodiscard]] static QColor text() { return QColor(0xC2, 0x41, 0x0C); }
  [[nodiscard]] static QColor icon() { return QColor(0xE2, 0x68, 0x3C); }
  [[nodiscard]] static QColor fill() { return QColor(0xFB, 0xED, 0xE4); }
  [[nodiscard]] static QColor title() { return QColor(0x8A, 0x3A, 0x12); }

  // The records arrive as the app's QML value types.
  Q_INVOKABLE [[nodiscard]] QString until(const QVariant& ooo) const;
  Q_INVOKABLE [[nodiscard]] QString lead(const QVariant& member, const QVariant& ooo) const;
  Q_INVOKABLE [[nodiscard]] QString noteText(const QVariant& ooo) const;
  // The note text with reference links read as their labels, for views that draw no chips.
  Q_INVOKABLE [[nodiscard]] QString notePlain(const QVariant& ooo) const;
  // Text made safe for a styled text, which would read tags and entities.
  Q_INVOKABLE [[nodiscard]] QString escaped(const QString& text) const {
    return text.toHtmlEscaped();
  }
};

}  // namespace vusk::kit
