'use strict';
/* global pageConsole */
/* exported pageLink */
// The address of a shaft: answers in the address (?odgovori=, a line per
// read, and konec= for the input's end) are given to the program as if
// typed, and once the dialogue is over the address becomes that of this
// shaft, so that it opens on the same console and picture.
var pageLink = (function() {
  var linkProblem = document.getElementById('povezava-napaka');
  var query = new URLSearchParams(location.search);
  var linkLines = query.has('odgovori') ? query.get('odgovori').split('\n') : [];
  var linkEnds = query.has('konec');
  var linkChecked = false;

  // An answer in a link longer than the program reads of an answer cannot be
  // read, and would keep the page busy for minutes before the program said
  // so: such a link is refused before its first line is sent. The program
  // itself says whether its dialogue meets one, reading the link's lines as
  // its input (a line end between two) by its own rules; the length is its
  // own, in the bytes it reads.
  function refuseALongLink() {
    linkChecked = true;
    if (!linkLines.length) return;
    var longest = Module._pageLongestAnswer();
    var text = new TextEncoder().encode(linkLines.join('\n'));
    if (text.length <= longest) return; // no answer in it is longer
    var room = Module._pageLinkText(text.length); // first: the memory may grow for it
    Module.HEAPU8.set(text, room);
    if (!Module._pageLinkAnswerTooLong()) return;
    linkLines = [];
    linkEnds = false;
    linkProblem.textContent = 'Povezava ni uporabljena: odgovor v njej je daljši, kot ga program prebere (' +
      longest + ' bajtov). Odgovore vpišite sami.';
    linkProblem.hidden = false;
  }
  // A read waits: the link's next line goes to it, each to a read of its own
  // so that it stands after its prompt as a typed one does, or its end.
  // False where the link has nothing more, and the user answers.
  function answer() {
    if (!linkChecked) refuseALongLink();
    if (linkLines.length) {
      var line = linkLines.shift();
      Promise.resolve().then(function() { pageConsole.sendLine(line); });
      return true;
    }
    if (linkEnds && pageConsole.isOpen()) {
      Promise.resolve().then(pageConsole.endInput);
      return true;
    }
    return false;
  }

  // The lines as they were sent, one per line of ?odgovori=, and konec when
  // the input was ended.
  function share() {
    var address = new URLSearchParams();
    address.set('odgovori', pageConsole.sentLines().join('\n'));
    if (pageConsole.wasEnded()) address.set('konec', '');
    var href = location.href.replace(/[?#].*$/, '') + '?' + address.toString();
    try {
      history.replaceState(null, '', href);
    } catch (e) {
      // an address the engine will not change (a file, in some): the link still has it
    }
    document.getElementById('povezava').href = href; // its words stay short; the address is the link's
    document.getElementById('deli').hidden = false;
  }

  return { answer: answer, share: share };
})();
