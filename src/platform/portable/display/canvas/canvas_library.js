// The canvas display's side in the page (linked into quorvantel.js with --js-library): it
// finds the canvas the page handed over as Module.canvas, queues its key and focus events
// for the program's next poll, sizes the canvas, waits for the page to change its size or
// ratio while the program rests, and puts the program's pixels on it with putImageData, one
// dirty rectangle at a time.
// canvas_backend.cpp declares these functions and says what each does.

mergeInto(LibraryManager.library, {
  // The page's canvas while the program has a window on it; null before and after.
  $CanvasPage: null,

  quorvantel_canvas_open__deps: ['$CanvasPage'],
  quorvantel_canvas_open: function () {
    const canvas = Module['canvas'];
    const context = canvas && canvas.getContext && canvas.getContext('2d', { alpha: false });
    if (!context) return 0;
    // Three numbers an event: kind (0 key down, 1 key up, 2 focus, 3 blur), key symbol,
    // Alt held.
    const events = [];
    // The key symbols (the values X11 gives them) of the keys the program knows: by the
    // key's code, its place on the keyboard, so that Shift changes no key; where an event
    // names no code, by the key it stands for.
    const named = {
      'Escape': 0xFF1B, 'Enter': 0xFF0D, 'NumpadEnter': 0xFF8D, 'Space': 0x20, ' ': 0x20,
      'ShiftLeft': 0xFFE1, 'ShiftRight': 0xFFE2, 'Shift': 0xFFE1,
      'ControlLeft': 0xFFE3, 'ControlRight': 0xFFE4, 'Control': 0xFFE3,
      'AltLeft': 0xFFE9, 'AltRight': 0xFFEA, 'Alt': 0xFFE9,
    };
    const symbolOf = (event) => {
      const code = event.code || '';
      let match;
      if ((match = /^Key([A-Z])$/.exec(code))) return match[1].toLowerCase().charCodeAt(0);
      if ((match = /^Digit([0-9])$/.exec(code))) return match[1].charCodeAt(0);
      const name = code || event.key || '';
      if ((match = /^F([1-9]|1[0-2])$/.exec(name))) return 0xFFBD + Number(match[1]);
      if (named[name]) return named[name];
      const key = event.key || '';
      if (/^[a-zA-Z0-9]$/.test(key)) return key.toLowerCase().charCodeAt(0);
      return 0;
    };
    const onKey = (kind) => (event) => {
      const symbol = symbolOf(event);
      if (symbol) events.push(kind, symbol, event.altKey ? 1 : 0);
    };
    const listeners = [
      ['keydown', onKey(0)],
      ['keyup', onKey(1)],
      ['focus', () => events.push(2, 0, 0)],
      ['blur', () => events.push(3, 0, 0)],
    ];
    listeners.forEach((pair) => canvas.addEventListener(pair[0], pair[1]));
    CanvasPage = {
      canvas: canvas,
      context: context,
      events: events,
      close: () => listeners.forEach((pair) => canvas.removeEventListener(pair[0], pair[1])),
    };
    return 1;
  },

  quorvantel_canvas_device_pixel_ratio: function () {
    return window.devicePixelRatio || 1;
  },

  quorvantel_canvas_viewport_width: function () {
    return document.documentElement.clientWidth | 0;
  },

  quorvantel_canvas_viewport_height: function () {
    return document.documentElement.clientHeight | 0;
  },

  quorvantel_canvas_take_event__deps: ['$CanvasPage'],
  quorvantel_canvas_take_event: function () {
    if (!CanvasPage || CanvasPage.events.length === 0) return -1;
    const events = CanvasPage.events;
    const taken = events.splice(0, 3);
    return taken[0] | (taken[2] << 4) | (taken[1] << 8);
  },

  quorvantel_canvas_size__deps: ['$CanvasPage'],
  quorvantel_canvas_size: function (cssWidth, cssHeight, deviceWidth, deviceHeight) {
    const canvas = CanvasPage.canvas;
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = cssHeight + 'px';
    if (canvas.width !== deviceWidth) canvas.width = deviceWidth;
    if (canvas.height !== deviceHeight) canvas.height = deviceHeight;
  },

  // Ends on the first of: the moment, a resize of the viewport, and a change of the device
  // pixel ratio (which a resize does not always come with: a zoom, another monitor). Not
  // every change of the ratio fires the media query's event (a ratio set from the browser's
  // developer tools does not), so the ratio is also looked at every few milliseconds.
  quorvantel_canvas_wait_for_change: function (untilMs) {
    return Asyncify.handleSleep((wakeUp) => {
      const startRatio = window.devicePixelRatio || 1;
      const ratio = matchMedia('(resolution: ' + startRatio + 'dppx)');
      let timer = null;
      let look = null;
      const end = () => {
        clearTimeout(timer);
        clearInterval(look);
        window.removeEventListener('resize', end);
        ratio.removeEventListener('change', end);
        wakeUp();
      };
      timer = setTimeout(end, Math.max(0, untilMs - performance.now()));
      look = setInterval(() => {
        if ((window.devicePixelRatio || 1) !== startRatio) end();
      }, 5);
      window.addEventListener('resize', end);
      ratio.addEventListener('change', end);
    });
  },

  quorvantel_canvas_show__deps: ['$CanvasPage'],
  quorvantel_canvas_show: function (caption) {
    document.title = UTF8ToString(caption);
    CanvasPage.canvas.style.visibility = 'visible';
    CanvasPage.canvas.focus();
  },

  quorvantel_canvas_put__deps: ['$CanvasPage'],
  quorvantel_canvas_put: function (pixels, width, height, x, y, device, logical, count, beganMs) {
    // A view of the module's memory, made afresh each time: the memory may have grown.
    const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4),
                                width, height);
    const rects = [];
    for (let i = 0; i < count; ++i) {
      const at = (device >> 2) + 4 * i;
      const left = HEAP32[at];
      const top = HEAP32[at + 1];
      CanvasPage.context.putImageData(image, x, y, left, top, HEAP32[at + 2] - left,
                                      HEAP32[at + 3] - top);
      const from = (logical >> 2) + 4 * i;
      rects.push([HEAP32[from], HEAP32[from + 1], HEAP32[from + 2], HEAP32[from + 3]]);
    }
    // The moment the work began, to a 1024th of a millisecond: such values are exact in
    // binary, so that the difference of two is exact too, and two ticks taken 20 ms apart
    // on the clock are 20 ms apart here, not a hair less.
    const began = Math.round(beganMs * 1024) / 1024;
    const hook = Module['onCanvasPresent'];
    if (hook) hook(performance.now(), began, rects);
  },

  quorvantel_canvas_close__deps: ['$CanvasPage'],
  quorvantel_canvas_close: function () {
    if (!CanvasPage) return;
    CanvasPage.close();
    CanvasPage.canvas.style.visibility = 'hidden';
    CanvasPage = null;
    const hook = Module['onCanvasClosed'];
    if (hook) hook();
  },
});
