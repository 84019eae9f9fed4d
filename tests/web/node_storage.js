// node_storage.js — the browser's local storage, as the WebAssembly tests see it under Node:
// a map of strings with the same calls (Node has no storage of its own). Put before the
// program with --pre-js.
// `quota` (characters of names and values together, as browsers count) makes it refuse a
// write that would not fit, with the browsers' QuotaExceededError.
if (typeof globalThis.localStorage === "undefined") {
  const items = new Map();
  const used = () => Array.from(items).reduce((n, [key, value]) => n + key.length + value.length, 0);
  globalThis.localStorage = {
    quota: Infinity,
    getItem: (key) => (items.has(String(key)) ? items.get(String(key)) : null),
    setItem(key, value) {
      key = String(key);
      value = String(value);
      const old = items.has(key) ? key.length + items.get(key).length : 0;
      if (used() - old + key.length + value.length > this.quota) {
        const error = new Error("the quota has been exceeded");
        error.name = "QuotaExceededError";
        throw error;
      }
      items.set(key, value);
    },
    removeItem: (key) => { items.delete(String(key)); },
    clear: () => items.clear(),
    key: (i) => Array.from(items.keys())[i] ?? null,
    get length() { return items.size; },
  };
}
