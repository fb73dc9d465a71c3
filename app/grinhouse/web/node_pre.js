// Node 18 and later have fetch, which this emscripten's loader would use to load the .wasm by
// address; under node it reads the file instead when fetch is out of sight.
var fetch = undefined;
