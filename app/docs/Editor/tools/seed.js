// Writes the local server's seeded body of "Release notes" as the editor's own updates, in four
// runs of edits that become the page's four saved versions. Ids of the seed's comment threads and
// people are written as placeholders of the same length, which the server's seed replaces.
import * as Y from "yjs";
import { updateYFragment } from "y-prosemirror";
import { schema } from "../src/schema.js";

const THREAD_TITLE = "00000000-0000-4000-8000-000000000001";
const THREAD_DATE = "00000000-0000-4000-8000-000000000002";
const THREAD_QUOTE = "00000000-0000-4000-8000-000000000003";
const GRACE = "00000000-0000-4000-8000-000000000004";

const t = (text, marks) => ({ type: "text", text, ...(marks ? { marks } : {}) });
const p = (...content) => ({ type: "paragraph", content });
const h = (level, ...content) => ({ type: "heading", attrs: { level }, content });
const li = (...content) => ({ type: "list_item", content: [p(...content)] });
const ul = (...items) => ({ type: "bullet_list", content: items });
const thread = (id) => ({ type: "comment", attrs: { thread: id } });
const strong = { type: "strong" };
const em = { type: "em" };
const link = (href) => ({ type: "link", attrs: { href } });
const grace = { type: "ref", attrs: { kind: "person", id: GRACE, label: "Grace Hopper", ident: "", color: "", temp: false } };

// Each step is one person's edit: the whole body after it.
const imported = [p(t("Release notes for the Analytical Engine, first release."))];
const outline = [
  ...imported,
  h(2, t("What's new")),
  ul(li(t("A store of 1,000 numbers")), li(t("Punched cards for operations and variables"))),
];
const outline2 = [...outline.slice(0, 2), ul(li(t("A store of 1,000 numbers")), li(t("Punched cards for operations and variables")), li(t("A mill that carries tens")))];
const outline3 = [...outline2, h(2, t("Known issues")), p(t("The printer jams on long tables."))];
const draft = [
  ...outline3.slice(0, 1),
  p(t("Released in 1843", [thread(THREAD_DATE)]), t(", with the translation of "), t("Menabrea's sketch", [link("https://en.wikipedia.org/wiki/Luigi_Federico_Menabrea")]), t(".")),
  ...outline3.slice(1),
];
const withTitleThread = (body) => [
  p(t("Release notes", [thread(THREAD_TITLE)]), t(" for the Analytical Engine, first release.")),
  ...body.slice(1),
];
const fixes1 = withTitleThread([
  ...draft,
  p(t("The \"engine\" weaves algebra", [thread(THREAD_QUOTE), em]), t(" as the loom weaves flowers and leaves.")),
]);
const fixes2 = [
  ...fixes1.slice(0, fixes1.length - 2),
  p(t("The printer jams on long tables; "), grace, t(" has a fix "), t("in review", [strong]), t(".")),
  fixes1[fixes1.length - 1],
];

// Authors: 0 Ada, 1 Grace, 2 Alan, 3 and 4 people no longer members. Minutes before the seed's
// "now"; a run's edits lie within a few minutes of each other.
const day = 24 * 60;
const steps = [
  { ago: 400 * day, author: 0, body: imported },
  { ago: 40 * day + 4, author: 0, body: outline },
  { ago: 40 * day + 3, author: 1, body: outline2 },
  { ago: 40 * day + 2, author: 2, body: outline3 },
  { ago: 40 * day + 1, author: 3, body: outline3.concat([p(t("Thanks to everyone who punched cards."))]) },
  { ago: 40 * day, author: 4, body: outline3 },
  { ago: day + 30, author: 1, body: draft },
  { ago: 92, author: 1, body: fixes1 },
  { ago: 90, author: 0, body: fixes2 },
];

const doc = new Y.Doc();
const fragment = doc.getXmlFragment("prosemirror");
const meta = { mapping: new Map(), isOMark: new Map() };
const lines = [];
steps.forEach((step, i) => {
  doc.clientID = 1000 + step.author * 10 + i;
  let update = null;
  const take = (u) => (update = u);
  doc.on("update", take);
  const node = schema.nodeFromJSON({ type: "doc", content: step.body });
  doc.transact(() => updateYFragment(doc, fragment, node, meta));
  doc.off("update", take);
  const bytes = Array.from(update, (b) => "\\x" + b.toString(16).padStart(2, "0")).join("");
  lines.push(`    {${step.ago}, ${step.author}, std::string_view("${bytes}", ${update.length})},`);
});
process.stdout.write(
  "// Written by scripts/editor --seed: the seeded page body's edits (minutes ago, author, bytes).\n" +
    "// clang-format off\n" + lines.join("\n") + "\n// clang-format on\n"
);
