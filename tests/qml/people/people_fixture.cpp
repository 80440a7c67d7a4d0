// The Qt Quick Test fixture of the people views: the shared live fixture, and a driver that finds
// members by name and opens the people space as the sidebar would.
#include <QPainter>

#include "app/people/PeopleState.h"
#include "core/chat.h"
#include "core/sidebar.h"
#include "tests/qml/live_quick_setup.h"
#include "tests/qml/settled.h"

class PeopleDriver : public vusk::test::LiveDriver {
  Q_OBJECT

 public:
  using LiveDriver::LiveDriver;

  // The id of the member whose name or full name is `name`; empty for none.
  Q_INVOKABLE QString userId(const QString& name) const {
    for (const auto& m : model_->members())
      if (q(m.name) == name || q(m.fullName) == name) return q(m.userId);
    return {};
  }
  // A member with no name of their own (an address that joined before choosing one); their id.
  Q_INVOKABLE QString addNameless(const QString& email) {
    const auto person = live_->server->add_person(email.toStdString(), "");
    live_->server->add_member(live_->seed.workspace, person, "member");
    return q(person.str());
  }
  Q_INVOKABLE bool hasMember(const QString& id) const {
    return model_->member(id.toStdString()).has_value();
  }
  Q_INVOKABLE void openPeople() { model_->setSelection(vusk::app::Destination::people()); }
  Q_INVOKABLE void openInbox() { model_->setSelection(vusk::app::Destination::inbox()); }
  Q_INVOKABLE bool peopleShown() const {
    return model_->selection() == vusk::app::Destination::people();
  }
  Q_INVOKABLE void closeProfile() { states_->people.setProfileOpen(std::nullopt); }
  Q_INVOKABLE bool settle() const { return vusk::test::settled(*model_); }
  // A landscape photo: left half orange, right half blue, a white stripe down the middle.
  Q_INVOKABLE QImage photo() const {
    QImage image(1200, 800, QImage::Format_RGB32);
    image.fill(QColor("#2F6FDB"));
    QPainter p(&image);
    p.fillRect(0, 0, 600, 800, QColor("#E07B53"));
    p.fillRect(590, 0, 20, 800, Qt::white);
    p.setBrush(QColor("#FFD9B0"));
    p.drawEllipse(QPoint(600, 360), 180, 220);
    return image;
  }
  // Opens the channel titled `title` as the sidebar would; its id, empty for none.
  Q_INVOKABLE QString openChannel(const QString& title) {
    const auto& bar = model_->sidebar();
    if (!bar) return {};
    for (const auto& c : bar->channels)
      if (q(c.title) == title) {
        const std::string id = c.id;  // the selection reloads the sidebar
        model_->setSelection(vusk::app::Destination::channel(id));
        return q(id);
      }
    return {};
  }
  Q_INVOKABLE QString request() const {
    const auto r = model_->request();
    return r ? QString::fromStdString(r->id()) : QString();
  }
};

std::unique_ptr<vusk::test::QuickFixture> vusk::test::makeQuickFixture(QQmlEngine* /*engine*/) {
  return liveFixture<PeopleDriver>("VUSK_PEOPLE_SHOTS");
}

#include "people_fixture.moc"
// The live driver's meta-object compiles here, beside the headers this file has read already,
// rather than once more on their own.
#include "tests/qml/moc_live_quick_setup.cpp"
