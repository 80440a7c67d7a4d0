// Which top-level blocks of a saved state were added, removed or changed against an earlier one.
// Blocks are compared whole; a removed block followed by an added one in the same gap counts as
// that block changed.

const keyOf = (node) => JSON.stringify(node.toJSON());

// Longest common run of equal blocks; quadratic, so very long pages fall back to trimming the
// equal ends only.
function pairs(a, b) {
  const n = a.length;
  const m = b.length;
  if (n * m > 4000000) {
    let start = 0;
    while (start < n && start < m && a[start] === b[start]) ++start;
    let end = 0;
    while (end < n - start && end < m - start && a[n - 1 - end] === b[m - 1 - end]) ++end;
    const out = [];
    for (let i = 0; i < start; ++i) out.push([i, i]);
    for (let i = 0; i < end; ++i) out.push([n - end + i, m - end + i]);
    return out;
  }
  const table = Array.from({ length: n + 1 }, () => new Uint32Array(m + 1));
  for (let i = n - 1; i >= 0; --i)
    for (let j = m - 1; j >= 0; --j)
      table[i][j] = a[i] === b[j] ? table[i + 1][j + 1] + 1 : Math.max(table[i + 1][j], table[i][j + 1]);
  const out = [];
  let i = 0;
  let j = 0;
  while (i < n && j < m) {
    if (a[i] === b[j]) out.push([i++, j++]);
    else if (table[i + 1][j] >= table[i][j + 1]) ++i;
    else ++j;
  }
  return out;
}

// For the blocks of `after`: "added", "changed" or null each; and the blocks of `before` that are
// gone, each with the index in `after` it stood before.
export function blockChanges(before, after) {
  const a = [];
  const b = [];
  before.forEach((node) => a.push(keyOf(node)));
  after.forEach((node) => b.push(keyOf(node)));
  const marks = new Array(b.length).fill(null);
  const removed = [];
  const matched = pairs(a, b).concat([[a.length, b.length]]);
  let i = 0;
  let j = 0;
  for (const [mi, mj] of matched) {
    const gone = mi - i;
    const added = mj - j;
    const changed = Math.min(gone, added);
    for (let k = 0; k < added; ++k) marks[j + k] = k < changed ? "changed" : "added";
    for (let k = changed; k < gone; ++k) removed.push({ node: before.child(i + k), at: mj });
    i = mi + 1;
    j = mj + 1;
  }
  return { marks, removed };
}
