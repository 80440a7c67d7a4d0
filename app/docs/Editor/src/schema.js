// The page body's shape. Everything that reaches the editor (peers' edits, pastes, saved versions)
// is built from these nodes and marks, and rendered from their attributes only after checking
// them: no markup from outside ever reaches the document as it is.
import { Schema } from "prosemirror-model";

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;
const COLOR = /^#[0-9a-f]{6}$/i;
const REF_KINDS = ["person", "page", "task", "project", "channel"];

export const isId = (v) => typeof v === "string" && UUID.test(v);
export const safeColor = (v, fallback) => (typeof v === "string" && COLOR.test(v) ? v : fallback);

// Links go out only to the web and to mail.
export function safeHref(href) {
  if (typeof href !== "string") return null;
  const text = href.trim();
  try {
    const url = new URL(text);
    return ["http:", "https:", "mailto:"].includes(url.protocol) ? text : null;
  } catch (e) {
    return null;
  }
}

const str = (v) => (typeof v === "string" ? v : "");

export const schema = new Schema({
  nodes: {
    doc: { content: "block+" },
    paragraph: {
      group: "block",
      content: "inline*",
      parseDOM: [{ tag: "p" }],
      toDOM: () => ["p", 0],
    },
    heading: {
      group: "block",
      content: "inline*",
      attrs: { level: { default: 1 } },
      defining: true,
      parseDOM: [1, 2, 3].map((level) => ({ tag: "h" + level, attrs: { level } })),
      toDOM: (node) => ["h" + Math.min(3, Math.max(1, Number(node.attrs.level) || 1)), 0],
    },
    blockquote: {
      group: "block",
      content: "block+",
      defining: true,
      parseDOM: [{ tag: "blockquote" }],
      toDOM: () => ["blockquote", 0],
    },
    code_block: {
      group: "block",
      content: "text*",
      marks: "",
      code: true,
      defining: true,
      parseDOM: [{ tag: "pre", preserveWhitespace: "full" }],
      toDOM: () => ["pre", ["code", 0]],
    },
    horizontal_rule: {
      group: "block",
      parseDOM: [{ tag: "hr" }],
      toDOM: () => ["hr"],
    },
    bullet_list: {
      group: "block",
      content: "list_item+",
      parseDOM: [{ tag: "ul" }],
      toDOM: () => ["ul", 0],
    },
    ordered_list: {
      group: "block",
      content: "list_item+",
      parseDOM: [{ tag: "ol" }],
      toDOM: () => ["ol", 0],
    },
    list_item: {
      content: "paragraph block*",
      defining: true,
      parseDOM: [{ tag: "li" }],
      toDOM: () => ["li", 0],
    },
    // An image is a file id on the workspace server, shown through the host; `upload` marks one
    // still on its way there.
    image: {
      group: "block",
      attrs: { fileId: { default: null }, upload: { default: null }, alt: { default: "" } },
      draggable: true,
      parseDOM: [
        {
          tag: "img[data-file-id]",
          getAttrs: (dom) => {
            const id = dom.getAttribute("data-file-id");
            return isId(id) ? { fileId: id.toLowerCase(), alt: str(dom.getAttribute("alt")) } : false;
          },
        },
      ],
      toDOM: (node) => {
        const id = node.attrs.fileId;
        if (isId(id)) {
          return ["img", { src: "files/" + id.toLowerCase(), "data-file-id": id, alt: str(node.attrs.alt), class: "image" }];
        }
        return ["div", { class: "image pending" }, node.attrs.upload ? "Uploading…" : "Image unavailable"];
      },
    },
    text: { group: "inline" },
    hard_break: {
      inline: true,
      group: "inline",
      selectable: false,
      parseDOM: [{ tag: "br" }],
      toDOM: () => ["br"],
    },
    // A reference to a person, page, task, project or channel; `temp` marks a task still being made.
    ref: {
      inline: true,
      group: "inline",
      atom: true,
      attrs: {
        kind: { default: "page" },
        id: { default: "" },
        label: { default: "" },
        ident: { default: "" },
        color: { default: "" },
        temp: { default: false },
      },
      parseDOM: [
        {
          tag: "span[data-ref-kind]",
          getAttrs: (dom) => {
            const kind = dom.getAttribute("data-ref-kind");
            const id = dom.getAttribute("data-ref-id");
            if (!REF_KINDS.includes(kind) || !isId(id)) return false;
            return { kind, id: id.toLowerCase(), label: dom.textContent.replace(/^@/, "") };
          },
        },
      ],
      toDOM: (node) => {
        const a = node.attrs;
        const kind = REF_KINDS.includes(a.kind) ? a.kind : "page";
        const attrs = { class: "ref ref-" + kind + (a.temp ? " temp" : ""), "data-ref-kind": kind, "data-ref-id": str(a.id) };
        const color = safeColor(a.color, null);
        if (color) attrs.style = "--chip: " + color;
        const shown = (kind === "person" ? "@" : "") + (str(a.ident) ? str(a.ident) + " " : "") + str(a.label);
        return ["span", attrs, shown];
      },
    },
  },
  marks: {
    link: {
      attrs: { href: {} },
      inclusive: false,
      parseDOM: [
        {
          tag: "a[href]",
          getAttrs: (dom) => {
            const href = safeHref(dom.getAttribute("href"));
            return href ? { href } : false;
          },
        },
      ],
      toDOM: (mark) => {
        const href = safeHref(mark.attrs.href);
        return href ? ["a", { href, rel: "noopener" }, 0] : ["span", { class: "bad-link" }, 0];
      },
    },
    strong: {
      parseDOM: [{ tag: "strong" }, { tag: "b" }, { style: "font-weight=bold" }],
      toDOM: () => ["strong", 0],
    },
    em: {
      parseDOM: [{ tag: "em" }, { tag: "i" }, { style: "font-style=italic" }],
      toDOM: () => ["em", 0],
    },
    strike: {
      parseDOM: [{ tag: "s" }, { tag: "del" }],
      toDOM: () => ["s", 0],
    },
    code: {
      parseDOM: [{ tag: "code" }],
      toDOM: () => ["code", 0],
    },
    // A comment thread's passage, by the thread's id; shown or hidden by the threads the app sends.
    // Several threads may cover one passage, so marks of other threads do not replace it.
    comment: {
      attrs: { thread: { default: "" } },
      inclusive: false,
      excludes: "",
      parseDOM: [],
      toDOM: (mark) => ["span", { class: "thread", "data-thread": str(mark.attrs.thread) }, 0],
    },
  },
});
