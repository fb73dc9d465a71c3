// Runs inside the game's module before main: the data folder on the browser's persistent
// storage, and the first frame's time for the page's log.

// /data lives in IndexedDB: what an earlier visit saved is loaded before main starts. Under
// node (NODERAWFS) the real file system is used as it is.
if (typeof window !== 'undefined') {
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('grinhouse-data');
    FS.syncfs(true, function (err) {
      if (err) console.error('Saved data could not be read: ' + err);
      removeRunDependency('grinhouse-data');
    });
  });

  // Copies /data out to IndexedDB; the store calls it after each write. A call that comes while
  // a copy runs makes one more copy afterwards, so the last write is always kept.
  Module.ghPersist = (function () {
    var busy = false, again = false;
    function run() {
      busy = true;
      FS.syncfs(false, function (err) {
        if (err) console.error('Saving data failed: ' + err);
        busy = false;
        if (again) {
          again = false;
          run();
        }
      });
    }
    return function () {
      if (busy) again = true;
      else run();
    };
  })();

  // Browsers keep sound off until the player acts on the page. Chrome counts a touch as that
  // only when it ends, which emscripten's own resume (on touchstart) misses: resume on each
  // release or key press (a running context is left alone).
  var resumeAudio = function () {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
      var ctx = AL.contexts[id] && AL.contexts[id].audioCtx;
      if (ctx && ctx.state === 'suspended') ctx.resume();
    }
  };
  ['touchend', 'pointerup', 'mouseup', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeAudio, true);
  });

  Module.postRun = Module.postRun || [];
  Module.postRun.push(function () {
    // The main loop's first frame runs in the next animation frame.
    requestAnimationFrame(function () {
      console.log('First frame at ' + Math.round(performance.now()) + ' ms after the page began loading');
    });
  });
}
