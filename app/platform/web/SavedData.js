// The game's saved data lives in the page's IndexedDB, one record per entry. The game reads
// it synchronously, so the whole store is read before the game starts (a run dependency);
// every change is written at once by IndexedDbMirror.cpp.
Module.railbookSaved = { db: null, entries: new Map(), pending: 0, error: "", lastError: "" };
Module.preRun = [].concat(Module.preRun || [], function () {
  const saved = Module.railbookSaved;
  addRunDependency("railbook-saved");
  const done = (error) => {
    if (error) saved.error = String(error);
    removeRunDependency("railbook-saved");
  };
  if (typeof indexedDB === "undefined") return done("this browser has no IndexedDB");
  let request;
  try {
    request = indexedDB.open("railbook", 1);
  } catch (error) {
    return done(error);
  }
  request.onupgradeneeded = () => request.result.createObjectStore("saved");
  request.onerror = () => done(request.error);
  request.onsuccess = () => {
    const db = request.result;
    let tx;
    try {
      tx = db.transaction("saved", "readonly");
    } catch (error) {
      return done(error);
    }
    const cursor = tx.objectStore("saved").openCursor();
    cursor.onsuccess = () => {
      const at = cursor.result;
      if (!at) return;
      if (typeof at.key === "string" && at.value instanceof Uint8Array) {
        saved.entries.set(at.key, at.value);
      }
      at.continue();
    };
    tx.oncomplete = () => {
      saved.db = db;
      done();
    };
    tx.onabort = () => done(tx.error);
  };
});
