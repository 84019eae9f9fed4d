// node_storage.js — the browser's local storage, as the WebAssembly tests see it under Node:
// a map of strings with the same calls (Node has no storage of its own). Put before the
// program with --pre-js.
if (typeof globalThis.localStorage === "undefined") {
  const items = new Map();
  globalThis.localStorage = {
    getItem: (key) => (items.has(String(key)) ? items.get(String(key)) : null),
    setItem: (key, value) => { items.set(String(key), String(value)); },
    removeItem: (key) => { items.delete(String(key)); },
    clear: () => items.clear(),
    key: (i) => Array.from(items.keys())[i] ?? null,
    get length() { return items.size; },
  };
}
