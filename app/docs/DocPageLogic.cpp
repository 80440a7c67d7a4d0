/*
 * Holds the state of a document page's screen (comments, draft, history, people present) and turns
 * changes to it into scripts for the editor. A script waits in `command_` under a fresh id: run()
 * adds to a waiting one, replaceCommand() discards it, and clearCommand() removes it once the
 * caller names that same command. An open history is previewed by show(), whose coroutine checks
 * after its wait that nothing it was started for has changed. A thread asked for from elsewhere
 * stays pending in the docs state until its own page is selected. The free functions build the
 * scripts, breadcrumbs and access texts.
 */
#include "app/docs/DocPageLogic.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QUuid>

#include "app/docs/DocsState.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"

namespace vusk::docs {

std::string js(const std::string& text) {
  // QJsonDocument takes an array or object at its top, so the text is wrapped in an array and the
  // two brackets are cut off again. The result is a quoted, escaped literal: a"b gives ["a\"b"]
  // and then "a\"b".
  const QByteArray json = QJsonDocument(QJsonArray{app::qs(text)}).toJson(QJsonDocument::Compact);
  if (json.size() < 2) return "null";
  return json.mid(1, json.size() - 2).toStdString();
}

std::string setActiveScript(const std::string& threadId) {
  return "window.vuskEditor.setActive(" + js(threadId) + ", true)";
}

std::string cancelDraftScript(const std::string& threadId) {
  return "window.vuskEditor.cancelDraft(" + js(threadId) + ")";
}

std::string forgetScript(const std::string& threadId) {
  return "window.vuskEditor.forgetThread(" + js(threadId) + ")";
}

std::vector<PageCrumb> pageCrumbs(const std::optional<DocPage>& open, const std::string& pageId,
                                  bool inProject) {
  std::vector<PageCrumb> out;
  // While the open page is not yet the one asked for, its title and crumbs belong to another page,
  // so at most the root crumb is shown.
  if (!open || open->id != pageId) {
    if (!inProject) out.push_back({std::nullopt, "Docs", std::nullopt});
    return out;
  }
  // Inside a project the first crumb is left out: crumbs A, B and the title T give B, T there, and
  // A, B, T elsewhere.
  for (std::size_t i = inProject ? 1 : 0; i < open->crumbs.size(); ++i) {
    const auto& c = open->crumbs[i];
    out.push_back({c.id, c.title, c.color});
  }
  if (out.empty() && !inProject) out.push_back({std::nullopt, "Docs", std::nullopt});
  out.push_back({std::nullopt, open->title, std::nullopt});
  return out;
}

int openThreadCount(const std::vector<CommentThread>& threads) {
  int open = 0;
  for (const auto& t : threads)
    if (!t.resolved) ++open;
  return open;
}

std::vector<EditorPerson> editorPeople(const QVariant& people) {
  std::vector<EditorPerson> out;
  // The data is loosely typed, so types are tested exactly and nothing is converted: an entry
  // whose id or name is not a string is dropped, while a missing or odd color gets the default.
  if (people.typeId() != QMetaType::QVariantList) return out;
  for (const QVariant& entry : people.toList()) {
    if (entry.typeId() != QMetaType::QVariantMap) continue;
    const QVariantMap map = entry.toMap();
    const QVariant id = map.value("id");
    const QVariant name = map.value("name");
    const QVariant color = map.value("color");
    if (id.typeId() != QMetaType::QString || name.typeId() != QMetaType::QString) continue;
    out.push_back({app::str(id.toString()), app::str(name.toString()),
                   color.typeId() == QMetaType::QString ? app::str(color.toString())
                                                        : std::string("#5B7FE0")});
  }
  return out;
}

QString presenceCount(const std::vector<EditorPerson>& people) {
  return QString::number(people.size()) + QStringLiteral(" editing");
}

QString presenceLabel(const std::vector<EditorPerson>& people) {
  QStringList names;
  for (const auto& p : people) names << app::qs(p.name);
  return names.join(QStringLiteral(", ")) + QStringLiteral(" editing");
}

// The first match wins: a private parent outranks the page's own restriction, which outranks
// project membership. A restricted page shared with 3 ids reads "3 people can see this page"; with
// 0 or 1 it reads as visible to you alone.
QString docAccess(const DocPage& page) {
  if (page.privateParentTitle)
    return QStringLiteral("private, like \u201C") + app::qs(*page.privateParentTitle) +
           QStringLiteral("\u201D");
  if (page.restricted) {
    const auto n = page.sharedWith.size();
    if (n >= 2) return QString::number(n) + QStringLiteral(" people can see this page");
    return QStringLiteral("only you can see this page");
  }
  if (!page.projectMemberIds.empty() && page.projectName)
    return QStringLiteral("the members of ") + app::qs(*page.projectName) +
           QStringLiteral(" can see this page");
  return QStringLiteral("everyone in the workspace can see this page");
}

// The sentence starts in lower case so that it can follow other words; here it stands alone and
// gets a capital.
QString docAccessHelp(const DocPage& page) {
  QString text = docAccess(page);
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

bool shareLocked(const DocPage& page) {
  return page.restricted || page.privateParentId || !page.projectMemberIds.empty();
}

namespace {

// A new id for each command tells apart two commands with the same script.
std::string freshId() { return app::str(QUuid::createUuid().toString(QUuid::WithoutBraces)); }

// The cast is unchecked: it relies on the model keeping a DocsState under the docs key.
DocsState* docsOf(app::SessionCore* m) {
  return m ? static_cast<DocsState*>(m->stateAt(app::StateKey::docs)) : nullptr;
}

}  // namespace

DocPageLogic::DocPageLogic(app::SessionCore& model, std::string pageId, QObject* parent)
    : QObject(parent), model_(&model), pageId_(std::move(pageId)) {
  // A factory and not one source, because the page id can change during this object's life; each
  // history gets a source for the page open at that time.
  sources_ = [m = &model](const std::string& id) { return versionSource(*m, id); };
  // The selection and the pending thread can arrive in either order, so both signals lead to the
  // same check.
  connect(&model, &app::SessionCore::selectionChanged, this, &DocPageLogic::openPendingThread);
  if (auto* d = docsOf(&model))
    connect(d, &DocsState::pendingDocThreadChanged, this, &DocPageLogic::openPendingThread);
}

void DocPageLogic::setShowResolved(bool on) {
  if (showResolved_ == on) return;
  showResolved_ = on;
  emit showResolvedChanged();
}

void DocPageLogic::setPageId(const QString& pageId) {
  const std::string id = app::str(pageId);
  if (id == pageId_) return;
  // The new id is stored and the old page's state cleared before the pending thread is looked up.
  // Done later, the clearing would wipe the thread just opened.
  pageId_ = id;
  setHistory(nullptr);
  setActive(std::nullopt);
  setDraft(std::nullopt);
  openPendingThread();
}

void DocPageLogic::crumbTapped(const QString& id) {
  auto* d = docsOf(model_);
  if (!d) return;
  const std::string target = app::str(id);
  for (const auto& node : d->docNodes()) {
    if (node.id != target) continue;
    if (node.folder) {
      d->revealInTree(target);
      // The set is read after the reveal, so a change that call makes to it is not overwritten by
      // the copy written back.
      auto open = d->openFolders();
      open.insert(target);
      d->setOpenFolders(std::move(open));
      return;
    }
    break;
  }
  // A page, and also an id the tree does not list, is opened as a page.
  model_->setSelection(app::Destination::page(target));
}

// Scripts not yet cleared are kept and run in order: "a" and then "b" becomes "a; b" under a new
// id.
void DocPageLogic::run(const std::string& script) {
  if (!command_) {
    command_ = EditorCommand{freshId(), script};
  } else {
    command_ = EditorCommand{freshId(), command_->script + "; " + script};
  }
  emit commandChanged();
}

void DocPageLogic::replaceCommand(std::string script) {
  command_ = EditorCommand{freshId(), std::move(script)};
  emit commandChanged();
}

void DocPageLogic::clearCommand(const QString& id, const QString& script) {
  // A clear meant for an earlier command no longer matches once another script was added, so the
  // added one is not lost.
  if (!command_ || command_->id != app::str(id) || command_->script != app::str(script)) return;
  command_.reset();
  emit commandChanged();
}

void DocPageLogic::setActive(OptText id) {
  if (active_ == id) return;
  active_ = std::move(id);
  emit activeThreadChanged();
  // Clearing tells the editor here, but setting a thread does not: callers that want the editor to
  // follow run setActiveScript() themselves.
  if (!active_) run(kSetActiveNone);
}

void DocPageLogic::setDraft(std::optional<DocDraft> draft) {
  if (draft_ == draft) return;
  draft_ = std::move(draft);
  emit draftChanged();
}

void DocPageLogic::setCommentsOpen(bool open) {
  if (commentsOpen_ == open) return;
  commentsOpen_ = open;
  emit commentsOpenChanged();
}

void DocPageLogic::threadsOrdered(const QStringList& ids) {
  std::vector<std::string> order;
  order.reserve(std::size_t(ids.size()));
  for (const auto& id : ids) order.push_back(app::str(id));
  if (order == order_) return;
  order_ = std::move(order);
  emit threadOrderChanged();
}

void DocPageLogic::newComment(const QString& threadId, const QString& quote) {
  const std::string id = app::str(threadId);
  // A draft under another id is cancelled in the editor first; the same id again just gets its new
  // quote.
  if (draft_ && draft_->id != id) cancel(app::qs(draft_->id));
  setDraft(DocDraft{id, app::str(quote)});
  setActive(std::nullopt);
  setCommentsOpen(true);
}

void DocPageLogic::openThread(const QString& threadId) {
  setDraft(std::nullopt);
  setActive(app::optStr(threadId));
  setCommentsOpen(true);
}

// The script runs even when the thread is active already, since setActive() does nothing in that
// case.
void DocPageLogic::pick(const QString& threadId) {
  if (draft_) cancel(app::qs(draft_->id));
  setActive(app::optStr(threadId));
  run(setActiveScript(app::str(threadId)));
}

void DocPageLogic::cancel(const QString& threadId) {
  const std::string id = app::str(threadId);
  // The script is sent even if the id is not the current draft's, while the draft held here is
  // dropped on a match alone.
  if (draft_ && draft_->id == id) setDraft(std::nullopt);
  run(cancelDraftScript(id));
}

void DocPageLogic::forget(const QString& threadId) { run(forgetScript(app::str(threadId))); }

void DocPageLogic::close() {
  if (draft_) cancel(app::qs(draft_->id));
  setActive(std::nullopt);
  setCommentsOpen(false);
}

void DocPageLogic::toggleComments() {
  if (commentsOpen_)
    close();
  else
    setCommentsOpen(true);
}

// The draft becomes the active thread under the same id, so no cancel script is sent for it. An
// answer for a draft replaced meanwhile is ignored.
void DocPageLogic::draftSent(const QString& threadId) {
  const std::string id = app::str(threadId);
  if (!draft_ || draft_->id != id) return;
  setDraft(std::nullopt);
  setActive(id);
}

void DocPageLogic::threadDeleted(const QString& threadId) {
  const std::string id = app::str(threadId);
  forget(threadId);
  if (active_ == id) setActive(std::nullopt);
}

// visibleThreads() lists the active thread even when it is resolved, so it has to stop being
// active to leave a list that hides resolved ones.
void DocPageLogic::threadResolved() {
  if (!showResolved_) setActive(std::nullopt);
}

void DocPageLogic::openPendingThread() {
  auto* d = docsOf(model_);
  // Another page's thread waits for that page's screen, even while this page is selected.
  if (!d || !d->pendingDocThread() || d->pendingDocPage() != pageId_) return;
  if (model_->selection() != app::Destination::page(pageId_)) return;
  // Copied before the pending value is cleared, which would empty the source. Clearing it first
  // also means that a signal sent by that change finds nothing left to open.
  const std::string thread = *d->pendingDocThread();
  d->setPendingDocThread(std::nullopt);
  setCommentsOpen(true);
  setActive(thread);
  // The panel opens at once and the editor's script follows 600 ms later. With `this` as context,
  // the timer does not fire after this object is destroyed.
  QTimer::singleShot(600, this, [this, thread] { run(setActiveScript(thread)); });
}

void DocPageLogic::setHistory(DocHistory* history) {
  if (history_ == history) return;
  DocHistory* old = history_;
  history_ = history;
  // The changes switch redraws the preview by itself; a new selection does not, so the code that
  // sets one calls show() afterwards.
  if (history_) connect(history_, &DocHistory::showChangesChanged, this, &DocPageLogic::show);
  emit historyChanged();
  // Listeners hear of the new history before the old one goes, and deletion waits for the event
  // loop, so the old object may still be in the middle of a call.
  if (old) old->deleteLater();
  show();
}

void DocPageLogic::openHistory() {
  auto* h = new DocHistory(pageId_, sources_(pageId_), this);
  // The history is set before its list loads, so the screen can show it loading; without a
  // selection no preview is made yet.
  setHistory(h);
  loadHistory(h);
}

QCoro::Task<> DocPageLogic::loadHistory(QPointer<DocHistory> history) {
  QPointer<DocPageLogic> self(this);
  auto loading = history->load();
  co_await loading;
  // A history closed or replaced during the load must not get a selection or a preview. After a
  // failed first load the list is empty, so the selection is too.
  if (!self || !history || self->history_ != history) co_return;
  history->setSelected(defaultSelection(history->versions()));
  self->show();
}

void DocPageLogic::show() {
  if (!history_) return;
  showFor(history_, history_->selected(), history_->showChanges());
}

// The preview goes only while the history and its selection are the ones it was made for, so a
// late answer of an earlier pick never replaces a later one.
QCoro::Task<> DocPageLogic::showFor(QPointer<DocHistory> history, OptText selected, bool changes) {
  QPointer<DocPageLogic> self(this);
  auto making = history->showScript();
  // The selection and the switch were copied when the call began, so each later change of either
  // makes this answer stale.
  const OptText script = co_await making;
  if (!self || !script || !history || self->history_ != history ||
      history->selected() != selected || history->showChanges() != changes)
    co_return;
  self->replaceCommand(*script);
}

void DocPageLogic::back() {
  // The history is closed first, so a preview still loading fails its check and can't follow the
  // hide script. Replacing the command also drops a preview still waiting.
  setHistory(nullptr);
  replaceCommand(kHideVersion);
}

void DocPageLogic::restore() {
  if (!history_ || !history_->selected()) return;
  restoreFor(history_, *history_->selected());
}

// Restores only the version still selected in the history still open: a page changed, or a
// pick made, while the state loads restores nothing.
QCoro::Task<> DocPageLogic::restoreFor(QPointer<DocHistory> history, std::string selected) {
  QPointer<DocPageLogic> self(this);
  auto reading = history->state(selected);
  const OptText state = co_await reading;
  if (!self || !state || !history || self->history_ != history ||
      history->selected() != OptText(selected))
    co_return;
  // Closing the history stops previews still being made. The state is a local copy, so it stays
  // valid, and the restore script replaces whatever is waiting.
  self->setHistory(nullptr);
  self->replaceCommand(restoreScript(*state));
}

void DocPageLogic::pickVersion(const QString& versionId) {
  if (!history_) return;
  history_->setSelected(app::optStr(versionId));
  show();
}

QString DocPageLogic::activeText() const { return active_ ? app::qs(*active_) : QString(); }
QString DocPageLogic::draftId() const { return draft_ ? app::qs(draft_->id) : QString(); }
QString DocPageLogic::draftQuote() const { return draft_ ? app::qs(draft_->quote) : QString(); }
QStringList DocPageLogic::orderList() const {
  QStringList out;
  for (const auto& id : order_) out << app::qs(id);
  return out;
}
QString DocPageLogic::commandId() const { return command_ ? app::qs(command_->id) : QString(); }
void DocPageLogic::setEditors(std::vector<EditorPerson> people) {
  if (editors_ == people) return;
  editors_ = std::move(people);
  emit editorsChanged();
}

QVariantList DocPageLogic::editorList() const {
  QVariantList out;
  for (const auto& p : editors_)
    out.push_back(
        QVariantMap{{"id", app::qs(p.id)}, {"name", app::qs(p.name)}, {"color", app::qs(p.color)}});
  return out;
}

QVariantList DocPageLogic::presenceAvatars() const {
  QVariantList out;
  for (std::size_t i = 0; i < editors_.size() && i < kPresenceAvatars; ++i) {
    const QString name = app::qs(editors_[i].name);
    // The first character as the person sees it: a whole grapheme, not half a surrogate pair.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    // No boundary is found in an empty name and the result is -1, which becomes a length of 0 and
    // gives an empty initial.
    const qsizetype end = graphemes.toNextBoundary();
    out.push_back(QVariantMap{{"initial", name.left(end > 0 ? end : 0).toUpper()},
                              {"color", app::qs(editors_[i].color)},
                              {"name", name}});
  }
  return out;
}

QString DocPageLogic::commandScript() const {
  return command_ ? app::qs(command_->script) : QString();
}

}  // namespace vusk::docs
