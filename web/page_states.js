'use strict';
// The page's states, in its body's data-stanje, for the page itself, its tests
// and bench/web: one spelling of each. The page gets this file inlined before
// its own script (scripts/build-web.sh); Node requires it.
var pageStates = Object.freeze({
  loading: 'nalaganje', // the program is not running yet
  waiting: 'caka', // a read waits for a line of the console
  running: 'tece', // a line was sent; the program reads and writes
  window: 'okno', // the dialogue is over, the window shown with its first picture and its controls
  noWindow: 'brez-okna', // the dialogue is over, and without WebGL there is no window
  failed: 'napaka', // the program could not start, or it stopped
});
if (typeof module === 'object') module.exports = pageStates;
