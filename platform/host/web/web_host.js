// The browser half of the web host (web_host.cpp): the page's events as the handheld's input, the
// canvas, WebAudio, the browser's locks and storage. The page provides a canvas with the id
// "screen", and may provide buttons with a data-key attribute (a handheld key code) for touch and a
// text field with the id "typing" for a phone's keyboard.
// Every wait of the program sleeps (ASYNCIFY) until one of the page's handlers wakes it: nothing
// polls, so an idle page costs nothing.

mergeInto(LibraryManager.library, {
  $ZandropPage__deps: ['$Asyncify', '$FS', '$PATH'],
  $ZandropPage: {
    // The kinds of web_host.cpp's table.
    kind: {keyDown: 0, keyUp: 1, character: 2, tapDown: 3, tapUp: 4, close: 5, focusLost: 6, focusGained: 7,
           peerRaise: 8},
    width: 176,
    height: 240,
    events: [],
    // The one sleeping wait's wake-up, and whether a sound's wait is it.
    wake: null,
    soundWait: false,
    closed: false,
    canvas: null,
    context: null,
    frame: null,
    audio: null,
    sounds: null,
    muted: false,
    claims: {},
    releaseClaims: [],
    channels: [],
    ended: false,

    // The desktop's key table (README, Controls): a key of the page to a handheld key code, 0 for none.
    handheldKey: function(event) {
      var code = event.code, key = event.key;
      var named = {ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, Enter: 13, NumpadEnter: 13,
                   Space: 134, F1: 112, F2: 113, Escape: 27, Backspace: 8,
                   // The soft keys also where no browser takes the key: the two keys right of P.
                   BracketLeft: 112, BracketRight: 113,
                   F5: 193, F6: 194, F7: 195, F8: 196, F9: 197, F10: 198};
      if (named[code]) return named[code];
      var digit = /^(Digit|Numpad)([0-9])$/.exec(code);
      if (digit) return 48 + Number(digit[2]);
      // Letters by what the layout puts on the key, as the desktop's key codes go.
      if (key && key.length === 1 && /[a-z]/i.test(key)) return key.toUpperCase().charCodeAt(0);
      var letter = /^Key([A-Z])$/.exec(code);
      return letter ? letter[1].charCodeAt(0) : 0;
    },

    push: function(kind, key, repeat, character, x, y) {
      if (ZandropPage.ended) return;
      ZandropPage.events.push([kind, key || 0, repeat ? 1 : 0, character || 0, x || 0, y || 0]);
      if (ZandropPage.wake && (!ZandropPage.soundWait || kind === ZandropPage.kind.close)) ZandropPage.wake();
    },

    take: function(out) {
      var event = ZandropPage.events.shift();
      if (!event) return 0;
      for (var i = 0; i < 6; ++i) HEAP32[(out >> 2) + i] = event[i];
      return 1;
    },

    sleep: function(timeoutMs, isSound, result) {
      return Asyncify.handleSleep(function(wakeUp) {
        var timer = timeoutMs >= 0 ? setTimeout(done, timeoutMs) : 0;
        function done() {
          clearTimeout(timer);
          ZandropPage.wake = null;
          ZandropPage.soundWait = false;
          wakeUp(result());
        }
        ZandropPage.wake = done;
        ZandropPage.soundWait = isSound;
      });
    },

    key: function(event, down) {
      var page = ZandropPage;
      if (down) page.startAudio();
      if (down && !event.repeat && (event.code === 'F11' || (event.altKey && event.key === 'Enter'))) {
        event.preventDefault();
        if (document.fullscreenElement) document.exitFullscreen();
        else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen();
        return;
      }
      if ((event.ctrlKey || event.metaKey) && event.code === 'KeyM') {
        event.preventDefault();
        if (down && !event.repeat) page.setMuted(!page.muted);
        return;
      }
      // The browser's own shortcuts stay the browser's; AltGr types.
      var altGraph = event.getModifierState && event.getModifierState('AltGraph');
      if (!altGraph && (event.ctrlKey || event.metaKey || event.altKey)) return;
      var key = page.handheldKey(event);
      // A key that types one character (named keys have names of several).
      var text = down && event.key && Array.from(event.key).length === 1 ? event.key : '';
      if (!key && !text) return;
      // Kept from the browser: scrolling, help, going back, reloading, and the typing of the name
      // field's stand-in, which would send the text a second time.
      event.preventDefault();
      if (key) {
        page.push(down ? page.kind.keyDown : page.kind.keyUp, key, down && event.repeat);
      }
      page.type(text);
    },

    type: function(text) {
      for (var i = 0; i < text.length; ++i) ZandropPage.push(ZandropPage.kind.character, 0, false, text.charCodeAt(i));
    },

    // A pointer over the canvas: its screen pixel, or null outside the screen.
    screenPixel: function(event) {
      var box = ZandropPage.canvas.getBoundingClientRect();
      var x = Math.floor((event.clientX - box.left) * ZandropPage.width / box.width);
      var y = Math.floor((event.clientY - box.top) * ZandropPage.height / box.height);
      return x >= 0 && x < ZandropPage.width && y >= 0 && y < ZandropPage.height ? [x, y] : null;
    },

    tap: function(event, down) {
      if (event.button !== 0 && event.pointerType === 'mouse') return;
      event.preventDefault();
      if (down) {
        ZandropPage.startAudio();
        ZandropPage.canvas.setPointerCapture(event.pointerId);
      }
      var at = ZandropPage.screenPixel(event);
      if (at) ZandropPage.push(down ? ZandropPage.kind.tapDown : ZandropPage.kind.tapUp, 0, false, 0, at[0], at[1]);
    },

    // A button of the page held down is the key held down; the navigation pad's repeat as a held
    // key's (after half a second, 25 times a second).
    button: function(element) {
      var key = Number(element.dataset.key), repeats = element.dataset.repeat !== undefined;
      var delay = 0, timer = 0, pointer = -1;
      function release() {
        if (pointer < 0) return;
        pointer = -1;
        clearTimeout(delay);
        clearInterval(timer);
        element.classList.remove('held');
        ZandropPage.push(ZandropPage.kind.keyUp, key);
      }
      element.addEventListener('pointerdown', function(event) {
        event.preventDefault();
        if (pointer >= 0) return;
        pointer = event.pointerId;
        element.setPointerCapture(pointer);
        element.classList.add('held');
        ZandropPage.startAudio();
        ZandropPage.push(ZandropPage.kind.keyDown, key);
        if (repeats) delay = setTimeout(function() {
          timer = setInterval(function() { ZandropPage.push(ZandropPage.kind.keyDown, key, true); }, 40);
        }, 500);
      });
      element.addEventListener('pointerup', release);
      element.addEventListener('pointercancel', release);
      element.addEventListener('contextmenu', function(event) { event.preventDefault(); });
    },

    // The phone's keyboard types into a field of the page, whose text goes on to the game.
    typing: null,
    watchTyping: function(field) {
      ZandropPage.typing = field;
      field.addEventListener('beforeinput', function(event) {
        event.preventDefault();
        if (event.inputType === 'deleteContentBackward') {
          ZandropPage.push(ZandropPage.kind.keyDown, 8);
          ZandropPage.push(ZandropPage.kind.keyUp, 8);
        } else if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') {
          ZandropPage.push(ZandropPage.kind.keyDown, 13);
          ZandropPage.push(ZandropPage.kind.keyUp, 13);
        } else if (event.data) {
          ZandropPage.type(event.data);
        }
      });
    },

    // The largest whole multiple of the screen's pixels, in the display's own pixels, that fits the
    // room the page leaves it.
    fit: function() {
      var page = ZandropPage, canvas = page.canvas;
      var room = canvas.parentElement.getBoundingClientRect();
      var ratio = window.devicePixelRatio || 1;
      var scale = Math.max(1, Math.floor(Math.min(room.width * ratio / page.width, room.height * ratio / page.height)));
      canvas.style.width = scale * page.width / ratio + 'px';
      canvas.style.height = scale * page.height / ratio + 'px';
    },

    // The audio context is made at the first key press or tap, as browsers require. A running one
    // renders silence without end, so it runs only while sounds play: it is let go of at once when
    // the program waits with nothing to do, after two quiet seconds while a game ticks.
    quietTimer: 0,
    startAudio: function() {
      var page = ZandropPage;
      if (page.audio || !(window.AudioContext || window.webkitAudioContext)) return;
      try {
        page.audio = new (window.AudioContext || window.webkitAudioContext)();
      } catch (error) {
        page.audio = null;
        return;
      }
      page.quiet(true);
    },
    wakeAudio: function() {
      clearTimeout(ZandropPage.quietTimer);
      if (ZandropPage.audio.state === 'suspended') ZandropPage.audio.resume();
    },
    quiet: function(later) {
      var page = ZandropPage;
      clearTimeout(page.quietTimer);
      if (!page.audio || page.playing.size) return;
      if (later) page.quietTimer = setTimeout(function() { page.quiet(false); }, 2000);
      else if (page.audio.state === 'running') page.audio.suspend();
    },

    setMuted: function(muted) {
      ZandropPage.muted = muted;
      ZandropPage.playing.forEach(function(source) { source.stop(); });
    },
    playing: null,

    // The program has ended: the page says so and gives up its name.
    finish: function() {
      var page = ZandropPage;
      if (page.ended) return;
      page.ended = true;
      page.releaseClaims.forEach(function(release) { release(); });
      page.channels.forEach(function(channel) { channel.close(); });
      var elsewhere = Object.keys(page.claims).some(function(name) { return page.claims[name] === 0; });
      if (!page.closed) document.body.classList.add(elsewhere ? 'elsewhere' : 'ended');
    },

    start: function() {
      var page = ZandropPage;
      // Made here: the library's own fields are written into the program's script as text.
      page.sounds = new Map();
      page.playing = new Set();
      page.canvas = document.getElementById('screen');
      page.context = page.canvas.getContext('2d', {alpha: false});
      page.frame = page.context.createImageData(page.width, page.height);
      page.fit();
      window.addEventListener('resize', page.fit);
      if (window.ResizeObserver) new ResizeObserver(page.fit).observe(page.canvas.parentElement);
      window.addEventListener('keydown', function(event) { page.key(event, true); });
      window.addEventListener('keyup', function(event) { page.key(event, false); });
      page.canvas.addEventListener('pointerdown', function(event) { page.tap(event, true); });
      page.canvas.addEventListener('pointerup', function(event) { page.tap(event, false); });
      page.canvas.addEventListener('contextmenu', function(event) { event.preventDefault(); });
      document.querySelectorAll('[data-key]').forEach(page.button);
      var field = document.getElementById('typing');
      if (field) page.watchTyping(field);
      window.addEventListener('blur', function() { page.push(page.kind.focusLost); });
      window.addEventListener('focus', function() { page.push(page.kind.focusGained); });
      // Leaving the page ends the run as closing the window does, at once: the wait is woken in
      // this handler, and the program stores its settings and ends before the page goes.
      window.addEventListener('pagehide', function() {
        page.closed = true;
        page.push(page.kind.close);
      });
      // A page brought back from the browser's cache of left pages has ended its run: start afresh.
      window.addEventListener('pageshow', function(event) {
        if (event.persisted) location.reload();
      });
    },
  },
  $ZandropPage__postset: 'if (typeof document != "undefined") ZandropPage.start();',

  zandropNextEvent__deps: ['$ZandropPage'],
  zandropNextEvent: function(timeoutMs, out) {
    var page = ZandropPage;
    if (Asyncify.state === Asyncify.State.Normal && (page.events.length || timeoutMs === 0)) return page.take(out);
    if (Asyncify.state === Asyncify.State.Normal && timeoutMs < 0) page.quiet(false);
    return page.sleep(timeoutMs, false, function() { return page.take(out); });
  },

  zandropShow__deps: ['$ZandropPage'],
  zandropShow: function(canvas, left, top, right, bottom) {
    var page = ZandropPage, row = page.width * 4;
    page.frame.data.set(HEAPU8.subarray(canvas + top * row, canvas + bottom * row), top * row);
    page.context.putImageData(page.frame, 0, 0, left, top, right - left, bottom - top);
    if (!page.shown) {
      page.shown = true;
      document.body.classList.add('running');
      if (performance.mark) performance.mark('zandrop-first-frame');
    }
  },

  zandropRaise: function() {
    window.focus();
  },

  zandropPlaySound__deps: ['$ZandropPage'],
  zandropPlaySound: function(samples, bytes, channels, rate, bits, wait) {
    var page = ZandropPage;
    if (Asyncify.state !== Asyncify.State.Normal) return page.sleep(0, true, function() { return 0; });
    var audio = page.audio;
    if (!audio || audio.state === 'closed' || page.muted || page.closed) return;
    page.wakeAudio();
    var buffer = page.sounds.get(samples);
    if (!buffer) {
      var frameBytes = channels * bits / 8, frames = Math.floor(bytes / frameBytes);
      if (!frames) return;
      buffer = audio.createBuffer(channels, frames, rate);
      for (var channel = 0; channel < channels; ++channel) {
        var out = buffer.getChannelData(channel);
        for (var i = 0; i < frames; ++i) {
          var at = samples + i * frameBytes + channel * bits / 8;
          out[i] = bits === 8 ? (HEAPU8[at] - 128) / 128 : (HEAPU8[at] | HEAP8[at + 1] << 8) / 32768;
        }
      }
      page.sounds.set(samples, buffer);
    }
    var source = audio.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.destination);
    page.playing.add(source);
    source.onended = function() {
      page.playing.delete(source);
      page.quiet(true);
      if (wait && page.soundWait && page.wake) page.wake();
    };
    source.start();
    if (!wait) return;
    // A waiting play goes on when the sound has been heard, or a second after it should have been.
    return page.sleep(buffer.duration * 1000 + 1000, true, function() { return 0; });
  },

  zandropOpen: function(target) {
    target = UTF8ToString(target);
    if (/^mailto:/i.test(target)) window.location.href = target;
    else window.open(target, '_blank', 'noopener');
  },

  zandropShowInputPanel__deps: ['$ZandropPage'],
  zandropShowInputPanel: function(shown) {
    var field = ZandropPage.typing;
    if (!field) return;
    if (shown) field.focus({preventScroll: true});
    else field.blur();
  },

  // The first ask of a name asks the browser for its lock, without waiting for another holder.
  zandropClaimName__deps: ['$ZandropPage'],
  zandropClaimName: function(namePointer) {
    var page = ZandropPage, name = UTF8ToString(namePointer);
    if (Asyncify.state === Asyncify.State.Normal) {
      if (name in page.claims) return page.claims[name];
      if (!navigator.locks || !navigator.locks.request) return page.claims[name] = -1;
    }
    return Asyncify.handleSleep(function(wakeUp) {
      var answered = false;
      function answer(value) {
        if (answered) return;
        answered = true;
        page.claims[name] = value;
        wakeUp(value);
      }
      navigator.locks.request('zandrop:' + name, {ifAvailable: true}, function(lock) {
        if (!lock) return answer(0);
        if (window.BroadcastChannel) {
          var channel = new BroadcastChannel('zandrop:' + name);
          channel.onmessage = function(message) {
            if (message.data === 'raise') page.push(page.kind.peerRaise);
          };
          page.channels.push(channel);
        }
        var held = new Promise(function(resolve) { page.releaseClaims.push(resolve); });
        answer(1);
        return held;
      }).catch(function() { answer(-1); });
    });
  },

  zandropRaisePeer: function(name) {
    name = UTF8ToString(name);
    if (!window.BroadcastChannel) return;
    var channel = new BroadcastChannel('zandrop:' + name);
    channel.postMessage('raise');
    channel.close();
  },

  // Files renamed into the folder (the settings store replaces its file that way) are copied to
  // localStorage at once, a byte a character: the browser's file databases write later, and a page
  // that goes away may never get there.
  zandropKeepFolder__deps: ['$ZandropPage'],
  zandropKeepFolder: function(folder) {
    folder = PATH.normalize(UTF8ToString(folder));
    var prefix = 'zandrop:' + folder + '/';
    var storage;
    try {
      storage = window.localStorage;
    } catch (error) {
      return;
    }
    if (!storage) return;
    FS.mkdirTree(folder);
    for (var i = 0; i < storage.length; ++i) {
      var item = storage.key(i);
      if (item.indexOf(prefix) !== 0 || item.length === prefix.length || item.indexOf('/', prefix.length) >= 0) continue;
      var text = storage.getItem(item), bytes = new Uint8Array(text.length);
      for (var j = 0; j < text.length; ++j) bytes[j] = text.charCodeAt(j);
      FS.writeFile(folder + '/' + item.substring(prefix.length), bytes);
    }
    var rename = FS.rename;
    FS.rename = function(from, to) {
      rename(from, to);
      var path = PATH.normalize(to);
      if (PATH.dirname(path) !== folder) return;
      var bytes = FS.readFile(path), text = '';
      for (var at = 0; at < bytes.length; at += 8192)
        text += String.fromCharCode.apply(null, bytes.subarray(at, at + 8192));
      try {
        storage.setItem(prefix + PATH.basename(path), text);
      } catch (error) {
        err('zandrop: the settings could not be kept in the browser: ' + error);
      }
    };
  },

  zandropEnded__deps: ['$ZandropPage'],
  zandropEnded: function() {
    ZandropPage.finish();
  },

  zandropSetMuted__deps: ['$ZandropPage'],
  zandropSetMuted: function(muted) {
    ZandropPage.muted = !!muted;
  },

  zandropMuted__deps: ['$ZandropPage'],
  zandropMuted: function() {
    return ZandropPage.muted ? 1 : 0;
  },
});
