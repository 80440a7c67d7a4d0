// One page's connection to the live page-editing server: the document's sync and the presence of
// the people in it, over one websocket, reopened when it drops.
import * as Y from "yjs";
import * as encoding from "lib0/encoding";
import * as decoding from "lib0/decoding";
import * as sync from "y-protocols/sync";
import * as awarenessProtocol from "y-protocols/awareness";

const SYNC = 0;
const AWARENESS = 1;

export class Wire {
  // `address` is the socket's full address; `onStatus(text)` hears "connecting", "synced" and
  // "offline"; `log(text)` takes lines for the app's log (never the address: it holds the token).
  constructor(doc, awareness, address, { onStatus, log }) {
    this.doc = doc;
    this.awareness = awareness;
    this.address = address;
    this.onStatus = onStatus || (() => {});
    this.log = log || (() => {});
    this.socket = null;
    this.synced = false;
    this.stopped = false;
    this.retry = 0;
    // Local edits not yet known to reach the server: made while offline or before the server's
    // copy arrived. Sent merged once it has.
    this.pending = [];

    this.onUpdate = (update, origin) => {
      if (origin === this) return;
      if (this.synced && this.open()) this.send(SYNC, (e) => sync.writeUpdate(e, update));
      else this.pending.push(update);
    };
    this.onAwareness = ({ added, updated, removed }, origin) => {
      if (origin === this) return;
      const changed = added.concat(updated, removed);
      if (this.open()) this.sendAwareness(changed);
    };
    doc.on("update", this.onUpdate);
    awareness.on("update", this.onAwareness);
    this.connect();
  }

  open() {
    return this.socket && this.socket.readyState === WebSocket.OPEN;
  }

  send(type, write) {
    const encoder = encoding.createEncoder();
    encoding.writeVarUint(encoder, type);
    write(encoder);
    this.socket.send(encoding.toUint8Array(encoder));
  }

  sendAwareness(clients) {
    const update = awarenessProtocol.encodeAwarenessUpdate(this.awareness, clients);
    this.send(AWARENESS, (e) => encoding.writeVarUint8Array(e, update));
  }

  connect() {
    if (this.stopped) return;
    this.onStatus("connecting");
    const socket = new WebSocket(this.address);
    socket.binaryType = "arraybuffer";
    this.socket = socket;
    socket.onopen = () => {
      this.retry = 0;
      this.send(SYNC, (e) => sync.writeSyncStep1(e, this.doc));
      if (this.awareness.getLocalState() !== null) this.sendAwareness([this.doc.clientID]);
    };
    socket.onmessage = (event) => {
      try {
        this.receive(new Uint8Array(event.data));
      } catch (e) {
        this.log("editor: a message from the page server could not be read: " + e.message);
      }
    };
    socket.onclose = (event) => {
      if (this.socket !== socket) return;
      this.socket = null;
      this.synced = false;
      const others = Array.from(this.awareness.getStates().keys()).filter((c) => c !== this.doc.clientID);
      awarenessProtocol.removeAwarenessStates(this.awareness, others, this);
      if (this.stopped) return;
      if (event.code !== 1000) this.log("editor: the page server closed the connection (" + event.code + ")");
      this.onStatus("offline");
      const wait = Math.min(10000, 500 * 2 ** this.retry++);
      this.timer = setTimeout(() => this.connect(), wait);
    };
  }

  // A frame may hold several messages: the server's answer to step 1 packs the stored updates
  // together, and they are applied as one.
  receive(bytes) {
    const decoder = decoding.createDecoder(bytes);
    let updates = [];
    const flush = () => {
      if (!updates.length) return;
      applyEach(this.doc, updates, this, this.log);
      updates = [];
    };
    while (decoding.hasContent(decoder)) {
      const type = decoding.readVarUint(decoder);
      if (type === SYNC) {
        const step = decoding.readVarUint(decoder);
        const payload = decoding.readVarUint8Array(decoder);
        if (step === sync.messageYjsUpdate || step === sync.messageYjsSyncStep2) updates.push(payload);
        if (step === sync.messageYjsSyncStep1) {
          // The server sends none; a peer's would be answered with this page's state.
          flush();
          this.send(SYNC, (e) => sync.writeSyncStep2(e, this.doc, payload));
        }
        if (step === sync.messageYjsSyncStep2 && !this.synced) {
          flush();
          this.synced = true;
          if (this.pending.length) {
            const merged = Y.mergeUpdates(this.pending);
            this.pending = [];
            this.send(SYNC, (e) => sync.writeUpdate(e, merged));
          }
          this.onStatus("synced");
        }
      } else if (type === AWARENESS) {
        flush();
        awarenessProtocol.applyAwarenessUpdate(this.awareness, decoding.readVarUint8Array(decoder), this);
      } else {
        break;
      }
    }
    flush();
  }

  stop() {
    this.stopped = true;
    clearTimeout(this.timer);
    this.doc.off("update", this.onUpdate);
    this.awareness.off("update", this.onAwareness);
    if (this.open()) {
      awarenessProtocol.removeAwarenessStates(this.awareness, [this.doc.clientID], "stop");
      this.sendAwareness([this.doc.clientID]);
    }
    if (this.socket) this.socket.close(1000);
    this.socket = null;
  }
}

// A saved version's state: a count, then each update's length and bytes, applied in order.
export function docOfState(bytes) {
  const doc = new Y.Doc();
  const decoder = decoding.createDecoder(bytes);
  const count = decoding.readVarUint(decoder);
  const updates = [];
  for (let i = 0; i < count; ++i) updates.push(decoding.readVarUint8Array(decoder));
  applyEach(doc, updates, null, () => {});
  return doc;
}

// Applies the updates as one; when that fails, one by one, skipping (and logging) those that
// cannot be applied, so that one bad edit does not keep the page from opening.
function applyEach(doc, updates, origin, log) {
  if (!updates.length) return;
  try {
    Y.applyUpdate(doc, updates.length === 1 ? updates[0] : Y.mergeUpdates(updates), origin);
    return;
  } catch (e) {
    if (updates.length === 1) {
      log("editor: skipped an edit that could not be applied: " + e.message);
      return;
    }
  }
  for (const update of updates) {
    try {
      Y.applyUpdate(doc, update, origin);
    } catch (e) {
      log("editor: skipped an edit that could not be applied: " + e.message);
    }
  }
}
