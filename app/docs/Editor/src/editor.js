// The doc page editor: the body of one page, edited together with everyone else in it through the
// live page-editing server, and the script face `window.vuskEditor` the app drives it by.
import * as Y from "yjs";
import { Awareness } from "y-protocols/awareness";
import { ySyncPlugin, ySyncPluginKey, yCursorPlugin, yUndoPlugin, undo, redo, yXmlFragmentToProseMirrorRootNode } from "y-prosemirror";
import { EditorState, Plugin, PluginKey, TextSelection } from "prosemirror-state";
import { EditorView, Decoration, DecorationSet } from "prosemirror-view";
import { DOMSerializer } from "prosemirror-model";
import { keymap } from "prosemirror-keymap";
import { baseKeymap, toggleMark, setBlockType, chainCommands, exitCode } from "prosemirror-commands";
import { splitListItem, liftListItem, sinkListItem, wrapInList } from "prosemirror-schema-list";
import { schema, isId, safeHref, safeColor } from "./schema.js";
import { Wire, docOfState } from "./wire.js";
import { blockChanges } from "./changes.js";

const post = (message) => window.vuskPost(message);
const log = (text) => post({ type: "log", text });
const $ = (id) => document.getElementById(id);
const FRAGMENT = "prosemirror";

function bytesOf(base64) {
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return bytes;
}

function nodeOfState(base64) {
  const doc = docOfState(bytesOf(base64));
  const node = yXmlFragmentToProseMirrorRootNode(doc.getXmlFragment(FRAGMENT), schema);
  doc.destroy();
  return node;
}

const el = (tag, className, text) => {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text !== undefined) e.textContent = text;
  return e;
};

// ---- what the app told the page, and what the page made of it
const page = {
  started: false,
  config: null,
  doc: null,
  awareness: null,
  wire: null,
  view: null,
  synced: false,
  threads: new Map(), // id -> {resolved}
  showResolved: false,
  active: null,
  drafts: new Set(),
  catalog: [],
  version: null,
  order: null, // the last "threadOrder" posted, as text
  people: "[]",
  uploads: new Map(), // pickImage request id -> where the image goes
  afterSync: [],
};

// ---- comment highlights: passages of the threads the app lists (resolved ones only when asked),
// and of drafts not yet saved
const threadsKey = new PluginKey("threads");
function shown(id) {
  if (page.drafts.has(id)) return true;
  const t = page.threads.get(id);
  return !!t && (!t.resolved || page.showResolved);
}
function threadDecorations(doc) {
  const out = [];
  doc.descendants((node, pos) => {
    if (!node.isInline) return;
    for (const mark of node.marks) {
      if (mark.type !== schema.marks.comment) continue;
      const id = mark.attrs.thread;
      if (!shown(id)) continue;
      let cls = "hl";
      if (page.drafts.has(id)) cls += " draft";
      if (id === page.active) cls += " active";
      const t = page.threads.get(id);
      if (t && t.resolved) cls += " resolved";
      out.push(Decoration.inline(pos, pos + node.nodeSize, { class: cls, "data-hl": id }));
    }
  });
  return DecorationSet.create(doc, out);
}
const threadsPlugin = new Plugin({
  key: threadsKey,
  state: {
    init: (_, state) => threadDecorations(state.doc),
    apply: (tr, old, _o, state) =>
      tr.docChanged || tr.getMeta(threadsKey) ? threadDecorations(state.doc) : old,
  },
  props: { decorations: (state) => threadsKey.getState(state) },
});
const redrawThreads = () => {
  if (page.view) page.view.dispatch(page.view.state.tr.setMeta(threadsKey, true));
};

function threadOrder(doc) {
  const ids = [];
  const seen = new Set();
  doc.descendants((node) => {
    if (!node.isInline) return;
    for (const mark of node.marks) {
      const id = mark.attrs.thread;
      if (mark.type === schema.marks.comment && id && !seen.has(id)) {
        seen.add(id);
        ids.push(id);
      }
    }
  });
  return ids;
}
function postOrder() {
  if (!page.view) return;
  const ids = threadOrder(page.view.state.doc);
  const text = JSON.stringify(ids);
  if (text === page.order) return;
  page.order = text;
  post({ type: "threadOrder", ids });
}

// Every place a comment mark of `id` covers, removed in one step.
function dropThreadMark(id) {
  const view = page.view;
  if (!view) return;
  const tr = view.state.tr;
  view.state.doc.descendants((node, pos) => {
    if (!node.isInline) return;
    for (const mark of node.marks)
      if (mark.type === schema.marks.comment && mark.attrs.thread === id) tr.removeMark(pos, pos + node.nodeSize, mark);
  });
  if (tr.docChanged) view.dispatch(tr);
}

function passageOf(id) {
  let found = null;
  page.view.state.doc.descendants((node, pos) => {
    if (found !== null || !node.isInline) return found === null;
    if (node.marks.some((m) => m.type === schema.marks.comment && m.attrs.thread === id)) found = pos;
  });
  return found;
}

// ---- mentions: "@" and a few letters offer the catalogue's entries
const mention = { open: false, from: 0, to: 0, items: [], index: 0 };
function mentionQuery(state) {
  const { $from, empty } = state.selection;
  if (!empty || !$from.parent.isTextblock || $from.parent.type.spec.code) return null;
  const before = $from.parent.textBetween(0, $from.parentOffset, null, "\ufffc");
  const m = /(?:^|\s)@([^\s@\ufffc]{0,30})$/.exec(before);
  return m ? { query: m[1].toLowerCase(), from: $from.pos - m[1].length - 1, to: $from.pos } : null;
}
function updateMentions(view) {
  const box = $("mentions");
  const q = page.version ? null : mentionQuery(view.state);
  const items = q
    ? page.catalog
        .filter((e) => (e.label || "").toLowerCase().includes(q.query) || (e.ident || "").toLowerCase().includes(q.query))
        .slice(0, 8)
    : [];
  mention.open = items.length > 0;
  if (!mention.open) {
    box.hidden = true;
    return;
  }
  Object.assign(mention, { from: q.from, to: q.to, items, index: Math.min(mention.index, items.length - 1) });
  box.replaceChildren(
    ...items.map((e, i) => {
      const row = el("div", "mention" + (i === mention.index ? " on" : ""));
      row.append(el("span", "label", (e.ident ? e.ident + " " : "") + (e.label || "")), el("span", "sub", e.sub || ""));
      row.addEventListener("mousedown", (ev) => {
        ev.preventDefault();
        pickMention(i);
      });
      return row;
    })
  );
  const at = view.coordsAtPos(q.from);
  box.style.left = at.left + "px";
  box.style.top = at.bottom + 4 + "px";
  box.hidden = false;
}
function pickMention(i) {
  const e = mention.items[i];
  const view = page.view;
  if (!e || !isId(e.id)) return;
  const node = schema.nodes.ref.create({ kind: e.kind, id: e.id, label: e.label || "", ident: e.ident || "", color: e.color || "" });
  view.dispatch(view.state.tr.replaceWith(mention.from, mention.to, [node, schema.text(" ")]).scrollIntoView());
  mention.open = false;
  $("mentions").hidden = true;
  view.focus();
}
function mentionKeys(view, event) {
  if (!mention.open) return false;
  if (event.key === "ArrowDown" || event.key === "ArrowUp") {
    const n = mention.items.length;
    mention.index = (mention.index + (event.key === "ArrowDown" ? 1 : n - 1)) % n;
    updateMentions(view);
    return true;
  }
  if (event.key === "Enter" || event.key === "Tab") {
    pickMention(mention.index);
    return true;
  }
  if (event.key === "Escape") {
    mention.open = false;
    $("mentions").hidden = true;
    return true;
  }
  return false;
}

// ---- the selection's buttons: comment on a passage, make a task of it
function selectedText(state) {
  const { from, to, empty } = state.selection;
  return empty ? "" : state.doc.textBetween(from, to, " ", " ").trim();
}
function updateBubble(view) {
  const bubble = $("bubble");
  const sel = view.state.selection;
  const live = view.editable && view.hasFocus() && !page.version;
  const text = live && sel instanceof TextSelection ? selectedText(view.state) : "";
  if (!text) {
    bubble.hidden = true;
    return;
  }
  const start = view.coordsAtPos(view.state.selection.from);
  bubble.style.left = start.left + "px";
  bubble.style.top = Math.max(0, start.top - 36) + "px";
  bubble.hidden = false;
}
function commentOnSelection() {
  const view = page.view;
  const quote = selectedText(view.state);
  if (!quote) return;
  const id = crypto.randomUUID();
  const { from, to } = view.state.selection;
  page.drafts.add(id);
  view.dispatch(view.state.tr.addMark(from, to, schema.marks.comment.create({ thread: id })));
  post({ type: "newComment", id, quote });
}
function taskOfSelection() {
  const view = page.view;
  const title = selectedText(view.state);
  if (!title) return;
  const temp = crypto.randomUUID();
  const chip = schema.nodes.ref.create({ kind: "task", id: temp, label: title, temp: true });
  view.dispatch(view.state.tr.replaceSelectionWith(chip, false));
  post({ type: "newTask", title, temp });
}

// ---- images: pasted, dropped or picked; sent to the app, which answers with a file id
function findNode(test) {
  let found = null;
  page.view.state.doc.descendants((node, pos) => {
    if (found) return false;
    if (test(node)) found = { node, pos };
  });
  return found;
}
function insertImageAt(view, id) {
  const $at = view.state.selection.$to;
  const after = $at.depth > 0 ? $at.after(1) : $at.pos;
  view.dispatch(view.state.tr.insert(after, schema.nodes.image.create({ upload: id })));
}
function uploadFiles(view, files) {
  const images = Array.from(files || []).filter((f) => /^image\//.test(f.type));
  for (const file of images) {
    const id = crypto.randomUUID();
    insertImageAt(view, id);
    const reader = new FileReader();
    reader.onload = () => {
      const data = String(reader.result).replace(/^data:[^,]*,/, "");
      post({ type: "upload", id, data, name: file.name || "image", mime: file.type || "image/png" });
    };
    reader.readAsDataURL(file);
  }
  return images.length > 0;
}
function toast(text) {
  const box = $("toast");
  box.textContent = text;
  box.hidden = false;
  clearTimeout(toast.timer);
  toast.timer = setTimeout(() => (box.hidden = true), 4000);
}

// ---- clicks: links and references go to the app, commented passages open their thread
function clicked(view, event) {
  const target = event.target instanceof Element ? event.target : null;
  if (!target) return false;
  const link = target.closest("a[href]");
  if (link) {
    event.preventDefault();
    const href = safeHref(link.getAttribute("href"));
    if (href) post({ type: "open", href });
    return true;
  }
  const ref = target.closest("[data-ref-kind]");
  if (ref && !ref.classList.contains("temp")) {
    const id = ref.getAttribute("data-ref-id");
    if (isId(id)) post({ type: "openRef", kind: ref.getAttribute("data-ref-kind"), id });
    return true;
  }
  const hl = target.closest("[data-hl]");
  if (hl && !page.drafts.has(hl.getAttribute("data-hl"))) {
    post({ type: "openThread", id: hl.getAttribute("data-hl") });
    return false;
  }
  return false;
}

// ---- peers: a cursor with a name; colours only as six-digit hex
const cursorOf = (user) => {
  const cursor = el("span", "peer");
  cursor.style.borderColor = safeColor(user.color, "#5B7FE0");
  const name = el("span", "peer-name", typeof user.name === "string" ? user.name : "");
  name.style.background = safeColor(user.color, "#5B7FE0");
  cursor.append(name);
  return cursor;
};
const selectionOf = (user) => ({ style: "background-color: " + safeColor(user.color, "#5B7FE0") + "33" });

function postPeople() {
  const people = [];
  const seen = new Set();
  page.awareness.getStates().forEach((state, client) => {
    const u = state && state.user;
    if (client === page.doc.clientID || !u || typeof u.id !== "string" || typeof u.name !== "string") return;
    if (seen.has(u.id)) return;
    seen.add(u.id);
    people.push({ id: u.id, name: u.name, color: safeColor(u.color, "#5B7FE0") });
  });
  const text = JSON.stringify(people);
  if (text === page.people) return;
  page.people = text;
  post({ type: "people", people });
}

const keys = {
  "Mod-z": undo,
  "Mod-y": redo,
  "Mod-Shift-z": redo,
  "Mod-b": toggleMark(schema.marks.strong),
  "Mod-i": toggleMark(schema.marks.em),
  "Mod-e": toggleMark(schema.marks.code),
  "Shift-Enter": chainCommands(exitCode, (state, dispatch) => {
    if (dispatch) dispatch(state.tr.replaceSelectionWith(schema.nodes.hard_break.create()).scrollIntoView());
    return true;
  }),
  Enter: splitListItem(schema.nodes.list_item),
  Tab: sinkListItem(schema.nodes.list_item),
  "Shift-Tab": liftListItem(schema.nodes.list_item),
  "Mod-Alt-1": setBlockType(schema.nodes.heading, { level: 1 }),
  "Mod-Alt-2": setBlockType(schema.nodes.heading, { level: 2 }),
  "Mod-Alt-0": setBlockType(schema.nodes.paragraph),
};

function makeView() {
  const fragment = page.doc.getXmlFragment(FRAGMENT);
  const state = EditorState.create({
    schema,
    plugins: [
      ySyncPlugin(fragment),
      yCursorPlugin(page.awareness, { cursorBuilder: cursorOf, selectionBuilder: selectionOf }),
      yUndoPlugin(),
      threadsPlugin,
      keymap(keys),
      keymap(baseKeymap),
    ],
  });
  page.view = new EditorView($("body"), {
    state,
    editable: () => page.synced && !page.stopped,
    attributes: { spellcheck: "true", "aria-label": "Page body" },
    handleKeyDown: mentionKeys,
    handleDOMEvents: { click: clicked },
    handlePaste: (view, event) => uploadFiles(view, event.clipboardData && event.clipboardData.files),
    handleDrop: (view, event) => {
      if (!uploadFiles(view, event.dataTransfer && event.dataTransfer.files)) return false;
      event.preventDefault();
      return true;
    },
    // Called with the view as `this`, also while the view is being made (the sync plugin's first
    // render), before `page.view` is set.
    dispatchTransaction(tr) {
      const view = this;
      view.updateState(view.state.apply(tr));
      if (tr.docChanged && page.view) postOrder();
      // A peer's edit moves this selection but is no reason to offer its buttons.
      const sync = tr.getMeta(ySyncPluginKey);
      if (!(sync && sync.isChangeOrigin)) updateBubble(view);
      updateMentions(view);
    },
  });
  page.view.dom.addEventListener("blur", () => ($("bubble").hidden = true));
}

// ---- the page header: title, facts, chips
function applyTheme(vars) {
  const root = document.documentElement.style;
  const set = (name, value) => (typeof value === "string" && value ? root.setProperty(name, value) : root.removeProperty(name));
  set("--bg", vars.bg);
  set("--text", vars.text);
  set("--muted", vars.muted);
  set("--accent", vars.accent);
  const zoom = Number(vars.zoom);
  document.body.style.zoom = zoom > 0 ? String(zoom) : "1";
}
function setMeta(meta) {
  const row = $("meta");
  const parts = [];
  if (typeof meta.ownerName === "string" && meta.ownerName) {
    const owner = el("span", "owner");
    const dot = el("span", "initial", meta.ownerInitial || "");
    dot.style.background = safeColor(meta.ownerColor, "#8A8F98");
    owner.append(dot, el("span", "", meta.ownerName));
    parts.push(owner);
  }
  const p = meta.project;
  if (p && typeof p === "object" && isId(p.id)) {
    const chip = el("button", "project");
    const dot = el("span", "dot");
    dot.style.background = safeColor(p.color, "#8A8F98");
    chip.append(dot, el("span", "", typeof p.name === "string" ? p.name : ""));
    chip.addEventListener("click", () => post({ type: "openProject", id: p.id }));
    parts.push(chip);
  }
  if (typeof meta.updated === "string" && meta.updated) parts.push(el("span", "updated", meta.updated));
  row.replaceChildren(...parts);
}

// ---- saved versions in place of the live body
function showVersion(payload) {
  hideVersion();
  $("bubble").hidden = true;
  $("mentions").hidden = true;
  if (!payload || typeof payload.state !== "string") return;
  let node;
  let before = null;
  try {
    node = nodeOfState(payload.state);
    if (payload.changes && typeof payload.before === "string") before = nodeOfState(payload.before);
  } catch (e) {
    log("editor: a saved version could not be read: " + e.message);
    return;
  }
  const decorations = [];
  if (before) {
    const { marks, removed } = blockChanges(before, node);
    const starts = [];
    let pos = 0;
    node.forEach((child) => {
      starts.push(pos);
      pos += child.nodeSize;
    });
    starts.push(pos);
    marks.forEach((kind, i) => {
      if (kind) decorations.push(Decoration.node(starts[i], starts[i + 1], { class: "v-" + kind }));
    });
    const serializer = DOMSerializer.fromSchema(schema);
    removed.forEach(({ node: gone, at }, k) =>
      decorations.push(
        Decoration.widget(starts[at], () => {
          const box = el("div", "v-removed");
          box.append(serializer.serializeNode(gone));
          return box;
        }, { side: -1, key: "removed-" + k })
      )
    );
  }
  const state = EditorState.create({ schema, doc: node, plugins: [threadsPlugin] });
  const host = $("version");
  page.version = new EditorView(host, {
    state,
    editable: () => false,
    decorations: () => DecorationSet.create(node, decorations),
    handleDOMEvents: { click: clicked },
  });
  host.hidden = false;
  $("body").hidden = true;
  document.body.classList.add("versioned");
}
function hideVersion() {
  if (page.version) {
    page.version.destroy();
    page.version = null;
  }
  $("version").replaceChildren();
  $("version").hidden = true;
  $("body").hidden = false;
  document.body.classList.remove("versioned");
}
function restoreVersion(state) {
  if (!page.view) return;
  if (!page.synced) {
    // Replacing a body the server has not sent yet would leave its content beside the restored one.
    page.afterSync.push(() => restoreVersion(state));
    return;
  }
  let node;
  try {
    node = nodeOfState(state);
  } catch (e) {
    log("editor: a saved version could not be restored: " + e.message);
    return;
  }
  const view = page.view;
  view.dispatch(view.state.tr.replaceWith(0, view.state.doc.content.size, node.content));
}

function onStatus(status) {
  document.body.dataset.status = status;
  if (status !== "synced") return;
  const first = !page.synced;
  page.synced = true;
  if (page.view) page.view.setProps({});
  if (first) {
    postOrder();
    const later = page.afterSync.splice(0);
    later.forEach((f) => f());
  }
}

function start(config) {
  if (page.started || !config || typeof config !== "object") return;
  page.started = true;
  page.config = config;
  const title = $("title");
  title.value = typeof config.title === "string" ? config.title : "";
  applyTheme(config.theme || {});
  setMeta(config.meta || {});
  page.catalog = Array.isArray(config.catalog) ? config.catalog : [];
  page.doc = new Y.Doc();
  page.awareness = new Awareness(page.doc);
  const user = config.user || {};
  page.awareness.setLocalStateField("user", {
    id: String(user.id || ""),
    name: String(user.name || ""),
    color: safeColor(user.color, "#5B7FE0"),
  });
  page.awareness.on("change", postPeople);
  makeView();
  if (typeof config.serverUrl === "string" && isId(config.pageId)) {
    const address = config.serverUrl + "/" + config.pageId + "?token=" + encodeURIComponent(String(config.token || ""));
    page.wire = new Wire(page.doc, page.awareness, address, { onStatus, log });
  } else {
    log("editor: started without a page to edit");
  }
  post({ type: "ready" });
  if (config.focusTitle === true) title.focus();
}

function stop() {
  page.stopped = true;
  if (page.wire) page.wire.stop();
  page.wire = null;
  if (page.view) page.view.setProps({});
}

const api = {
  start,
  stop,
  applyTheme: (vars) => applyTheme(vars || {}),
  setMeta: (meta) => setMeta(meta || {}),
  setCatalog: (list) => {
    page.catalog = Array.isArray(list) ? list.filter((e) => e && typeof e === "object") : [];
  },
  setComments: (threads, options) => {
    page.threads = new Map();
    for (const t of Array.isArray(threads) ? threads : []) {
      if (t && typeof t.id === "string") {
        page.threads.set(t.id, { resolved: t.resolved === true });
        page.drafts.delete(t.id);
      }
    }
    page.showResolved = !!(options && options.showResolved);
    redrawThreads();
  },
  focusTitle: () => $("title").focus(),
  focusThread: (id) => {
    if (!page.view) return;
    const pos = passageOf(id);
    if (pos === null) return;
    const dom = page.view.domAtPos(pos);
    const node = dom.node.nodeType === 1 ? dom.node : dom.node.parentElement;
    if (node) node.scrollIntoView({ block: "center" });
  },
  setActive: (id, on) => {
    page.active = on === true && typeof id === "string" ? id : null;
    redrawThreads();
  },
  cancelDraft: (id) => {
    if (!page.drafts.delete(id)) return;
    dropThreadMark(id);
    redrawThreads();
  },
  forgetThread: (id) => {
    page.threads.delete(id);
    page.drafts.delete(id);
    if (page.active === id) page.active = null;
    dropThreadMark(id);
    redrawThreads();
  },
  picking: (id, name) => {
    if (!page.view || typeof id !== "string" || page.uploads.has(id)) return;
    page.uploads.set(id, name);
    insertImageAt(page.view, id);
  },
  uploaded: (id, fileId, error) => {
    page.uploads.delete(id);
    if (!page.view) return;
    const found = findNode((n) => n.type === schema.nodes.image && n.attrs.upload === id);
    if (!found) return;
    const tr = page.view.state.tr;
    if (isId(fileId)) tr.setNodeMarkup(found.pos, null, { ...found.node.attrs, fileId: fileId.toLowerCase(), upload: null });
    else tr.delete(found.pos, found.pos + found.node.nodeSize);
    page.view.dispatch(tr);
    if (!isId(fileId)) toast(typeof error === "string" && error ? error : "The image could not be uploaded.");
  },
  taskCreated: (temp, task) => {
    if (!page.view) return;
    const found = findNode((n) => n.type === schema.nodes.ref && n.attrs.temp && n.attrs.id === temp);
    if (!found) return;
    const tr = page.view.state.tr;
    if (task && typeof task === "object" && isId(task.id)) {
      tr.setNodeMarkup(found.pos, null, {
        kind: "task",
        id: task.id,
        label: typeof task.label === "string" ? task.label : found.node.attrs.label,
        ident: typeof task.ident === "string" ? task.ident : "",
        color: safeColor(task.status && task.status.color, ""),
        temp: false,
      });
    } else {
      // No task: the passage goes back to being the words it was.
      const words = found.node.attrs.label;
      tr.replaceWith(found.pos, found.pos + found.node.nodeSize, words ? schema.text(words) : []);
    }
    page.view.dispatch(tr);
  },
  showVersion,
  hideVersion,
  restoreVersion,
};

// Every call the app makes, the latest 200 in order: for the app's tests and the inspector.
const calls = [];
window.vuskCalls = calls;
window.vuskEditor = {};
for (const [name, act] of Object.entries(api)) {
  window.vuskEditor[name] = (...args) => {
    calls.push({ name, args });
    if (calls.length > 200) calls.shift();
    return act(...args);
  };
}

// ---- the page's own controls
document.addEventListener("DOMContentLoaded", wireControls);
if (document.readyState !== "loading") wireControls();
function wireControls() {
  if (wireControls.done) return;
  wireControls.done = true;
  const title = $("title");
  title.addEventListener("input", () => post({ type: "title", text: title.value }));
  title.addEventListener("keydown", (e) => {
    if (e.key === "Enter" && page.view) {
      e.preventDefault();
      page.view.focus();
    }
  });
  const command = (make) => () => {
    if (!page.view || !page.view.editable) return;
    make()(page.view.state, page.view.dispatch, page.view);
    page.view.focus();
  };
  const buttons = {
    "b-bold": command(() => toggleMark(schema.marks.strong)),
    "b-italic": command(() => toggleMark(schema.marks.em)),
    "b-h1": command(() => setBlockType(schema.nodes.heading, { level: 1 })),
    "b-h2": command(() => setBlockType(schema.nodes.heading, { level: 2 })),
    "b-list": command(() => wrapInList(schema.nodes.bullet_list)),
    "b-numbered": command(() => wrapInList(schema.nodes.ordered_list)),
    "b-image": () => {
      if (!page.view || !page.view.editable) return;
      post({ type: "pickImage", id: crypto.randomUUID() });
    },
    "b-comment": commentOnSelection,
    "b-task": taskOfSelection,
  };
  for (const [id, act] of Object.entries(buttons)) {
    const button = $(id);
    button.addEventListener("mousedown", (e) => e.preventDefault());
    button.addEventListener("click", act);
  }
}

// For the app's tests: the page's text and facts as the person sees them.
window.vuskInspect = {
  text: () => (page.view ? page.view.state.doc.textContent : ""),
  versionText: () => (page.version ? page.version.state.doc.textContent : null),
  synced: () => page.synced,
  json: () => (page.view ? page.view.state.doc.toJSON() : null),
  select: (text) => {
    const view = page.view;
    let at = null;
    view.state.doc.descendants((node, pos) => {
      if (at !== null) return false;
      if (node.isText && node.text.includes(text)) at = pos + node.text.indexOf(text);
    });
    if (at === null) return false;
    view.focus();
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, at, at + text.length)));
    return true;
  },
  caretAtEnd: () => {
    const view = page.view;
    view.focus();
    view.dispatch(view.state.tr.setSelection(TextSelection.atEnd(view.state.doc)));
  },
  insertText: (text) => {
    const view = page.view;
    view.dispatch(view.state.tr.insertText(text));
  },
  // Paragraphs of plain text after the body's end, in one step.
  appendParagraphs: (texts) => {
    const view = page.view;
    const blocks = texts.map((t) => schema.nodes.paragraph.create(null, t ? schema.text(t) : null));
    view.dispatch(view.state.tr.insert(view.state.doc.content.size, blocks));
  },
  comment: commentOnSelection,
  task: taskOfSelection,
  highlights: () => Array.from(document.querySelectorAll("#body [data-hl]")).map((e) => e.getAttribute("data-hl")),
  changes: () => Array.from(document.querySelectorAll("#version .v-added, #version .v-changed, #version .v-removed")).map((e) => e.className),
  clickSelector: (selector) => {
    const e = document.querySelector(selector);
    if (!e) return false;
    e.dispatchEvent(new MouseEvent("click", { bubbles: true, cancelable: true }));
    return true;
  },
};
