// The browser clock's wait (linked into quorvantel.js with --js-library): the program's
// thread is handed back to the browser until performance.now() reads the deadline, and
// taken up again then (Asyncify).
//
// Timers run a little late, never early, but a timer set from within a timer's callback,
// five or more deep, waits at least 4 ms. So each timer is set from a message of the page's
// own, which starts at no depth, and waits for the whole milliseconds that are left; the
// part of a millisecond that remains then passes in messages alone, each a turn of the
// browser's event loop, with input and drawing going on between them. Whatever ends the
// wait, it ends only once the deadline has passed.

mergeInto(LibraryManager.library, {
  // Runs a function in a message of the page's own, as soon as the browser has done what
  // is waiting.
  $BrowserClockYield: null,

  // The page's messages to itself: on a MessageChannel, or to its own window, whichever
  // the page finds the quicker as it runs. WebKit carries a channel's messages through
  // another of its processes, about 0.6 ms each, which put a tick a millisecond late more
  // often than not, while a message to the window stays in the page (0.02 ms). Elsewhere
  // the two are alike, and the channel's kept Chromium's ticks the closer.
  $browserClockMessages: function () {
    const channel = new MessageChannel();
    const token = 'quorvantel-clock';
    let next = null;
    const take = () => {
      const run = next;
      next = null;
      if (run) run();
    };
    channel.port1.onmessage = take;
    window.addEventListener('message', (event) => {
      if (event.source !== window || event.data !== token) return;
      event.stopImmediatePropagation();
      take();
    });
    const ways = [
      { post: () => channel.port2.postMessage(0), count: 0, totalMs: 0 },
      { post: () => window.postMessage(token, '*'), count: 0, totalMs: 0 },
    ];
    // Each way's first messages are timed, the two in turn; the window's is taken only
    // where it is clearly the quicker, as the clock's whole millisecond steps read a
    // message's time as 0 or 1.
    const TimedEach = 32;
    let chosen = null;
    let turn = 0;
    return (run) => {
      if (chosen) {
        next = run;
        chosen.post();
        return;
      }
      const way = ways[turn++ % 2];
      const posted = performance.now();
      next = () => {
        way.totalMs += performance.now() - posted;
        if (++way.count === TimedEach && way === ways[1]) {
          chosen = ways[1].totalMs < ways[0].totalMs / 2 ? ways[1] : ways[0];
          window.quorvantelClockMessages = chosen === ways[1] ? 'window' : 'channel';
        }
        run();
      };
      way.post();
    };
  },

  quorvantel_clock_wait_until__deps: ['$BrowserClockYield', '$browserClockMessages'],
  quorvantel_clock_wait_until: function (deadlineMs) {
    // How late a timer may end a wait rather than have messages wait out a part of a
    // millisecond. The page's clock reads in steps of a tenth of a millisecond or so, and a
    // wait of the idle loop's millisecond often starts a step after its deadline was set; a
    // timer then ends it that little late, instead of messages running the processor for all
    // of it. The wait that ends at a tick's due time is mostly the rest of a millisecond after
    // a timer, which messages pass.
    const TimerSlackMs = 0.2;
    return Asyncify.handleSleep((wakeUp) => {
      if (!BrowserClockYield) BrowserClockYield = browserClockMessages();
      const step = () => {
        const left = deadlineMs - performance.now();
        // Whole milliseconds for a timer, counting a wait that falls short of one by no
        // more than the slack as one.
        const timed = Math.floor(left + TimerSlackMs);
        if (left <= 0) wakeUp();
        else if (timed >= 1) BrowserClockYield(() => setTimeout(step, timed));
        else BrowserClockYield(step);
      };
      step();
    });
  },
});
