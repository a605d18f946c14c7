// The browser clock's wait (linked into quorvantel.js with --js-library): the program's
// thread is handed back to the browser until performance.now() reads the deadline, and
// taken up again then (Asyncify).
//
// Timers run a little late, never early, but a timer set from within a timer's callback,
// five or more deep, waits at least 4 ms. The clock knows how deep its own timers are, as
// the program's next wait begins within the callback that ended the last: a timer set
// from a callback of its own up to two deep is set at once, and a deeper one, or one set
// from anywhere else, from a message of the page's own, which starts at no depth. Each
// timer waits for the whole milliseconds that are left; the part of a millisecond that
// remains then passes in messages alone, each a turn of the browser's event loop, with
// input and drawing going on between them. Whatever ends the wait, it ends only once the
// deadline has passed.
//
// Where timers end late on average (WebKit's, 0.3 to 0.8 ms past their time), a wait that
// ends as a timer falls due, the tick's, sets a timer only for the whole milliseconds it
// can be expected to end within, and passes the rest in messages: on a clock that steps by
// a whole millisecond, a late timer would otherwise take the tick a step late about as
// often as not. Every other wait, and every wait where timers keep time, costs no more.

mergeInto(LibraryManager.library, {
  // The clock's state: how it posts its messages (null until the first wait), the depth
  // of the clock's timer whose callback is running now (0 while none is), and how late its
  // timers end: the latest timers' lateness, and the mean measured over them last (null
  // until then; browserClockTakeLateness).
  $BrowserClock: { post: null, timerDepth: 0, lateTimes: [], lateness: null },

  // Takes a timer's lateness, past the whole milliseconds it was set for, in ms. Each 256
  // timers, the clock's lateness becomes their mean, less the latest 16 (those held up by
  // the page's loading or by a busy moment), so that it follows the browser as the
  // machine's load comes and goes. Where the clock steps by a whole millisecond, each
  // timer reads 0 or 1 ms late, or more, and their mean tells the time.
  $browserClockTakeLateness__deps: ['$BrowserClock'],
  $browserClockTakeLateness: function (lateMs) {
    const Timed = 256;
    const LeftOut = 16;
    const clock = BrowserClock;
    if (clock.lateTimes.push(lateMs) < Timed) return;
    const kept = clock.lateTimes.sort((a, b) => a - b).slice(0, Timed - LeftOut);
    clock.lateness = kept.reduce((sum, ms) => sum + ms, 0) / kept.length;
    window.quorvantelTimerLateness = clock.lateness;
    clock.lateTimes = [];
  },

  // The page's messages to itself: on a MessageChannel, or to its own window where the
  // page finds that clearly the quicker as it runs. WebKit carries a channel's messages
  // through another of its processes, 0.25 to 0.9 ms each, which put a tick a millisecond
  // late more often than not, while a message to the window stays in the page (0.02 ms).
  // Elsewhere the channel's are a little the quicker (0.02 to 0.04 ms against 0.03 to
  // 0.06), and kept Chromium's ticks the closer. Returns the function that runs a function
  // in such a message, as soon as the browser has done what is waiting.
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
      { post: () => channel.port2.postMessage(0), times: [] },
      { post: () => window.postMessage(token, '*'), times: [] },
    ];
    // Each way's first messages are timed, the two in turn, and the slowest few of each
    // left out: those held up by the page's loading, which may fall on either. The
    // window's way is taken where it is the quicker by more than a fifth of a millisecond:
    // WebKit's channel takes 0.25 to 0.9 ms more, where elsewhere the two are within
    // 0.05 ms of each other. Where the clock steps by a whole millisecond, each time reads
    // 0 or 1, and their mean tells the time. A way is only ever taken once its messages
    // have been seen to arrive.
    const TimedEach = 64;
    const LeftOut = 4;
    const ChannelSlowerMs = 0.2;
    const typical = (times) => {
      const kept = times.sort((a, b) => a - b).slice(0, times.length - LeftOut);
      return kept.reduce((sum, ms) => sum + ms, 0) / kept.length;
    };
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
        way.times.push(performance.now() - posted);
        if (way === ways[1] && way.times.length === TimedEach) {
          const slower = typical(ways[0].times) - typical(ways[1].times);
          chosen = slower > ChannelSlowerMs ? ways[1] : ways[0];
          window.quorvantelClockMessages = chosen === ways[1] ? 'window' : 'channel';
        }
        run();
      };
      way.post();
    };
  },

  quorvantel_clock_wait_until__deps: ['$BrowserClock', '$browserClockMessages',
                                      '$browserClockTakeLateness'],
  quorvantel_clock_wait_until: function (deadlineMs, closely) {
    // How late a timer may end a wait rather than have messages wait out a part of a
    // millisecond. The page's clock reads in steps of a tenth of a millisecond or so, and a
    // wait of the idle loop's millisecond often starts a step after its deadline was set; a
    // timer then ends it that little late, instead of messages running the processor for all
    // of it. The wait that ends at a tick's due time is mostly the rest of a millisecond after
    // a timer, which messages pass.
    const TimerSlackMs = 0.2;
    // The deepest of the clock's own timers from whose callback the next is set at once:
    // that one is then at most three deep, short of the depth at which any engine holds
    // a timer to 4 ms.
    const DeepestDirectTimer = 2;
    // Timers later than this on average end the tick's wait late: WebKit's are 0.3 to
    // 0.8 ms late, Chromium's and Firefox's 0.07 to 0.22 ms.
    const LateTimerMs = 0.25;
    const clock = BrowserClock;
    return Asyncify.handleSleep((wakeUp) => {
      if (!clock.post) clock.post = browserClockMessages();
      const timer = (ms) => {
        const depth = clock.timerDepth + 1;
        const set = performance.now();
        setTimeout(() => {
          browserClockTakeLateness(performance.now() - set - ms);
          clock.timerDepth = depth;
          try {
            step();
          } finally {
            clock.timerDepth = 0;
          }
        }, ms);
      };
      const close = closely && clock.lateness !== null && clock.lateness > LateTimerMs;
      const step = () => {
        const left = deadlineMs - performance.now();
        // Whole milliseconds for a timer, counting a wait that falls short of one by no
        // more than the slack as one; for a close wait, those a timer ends within.
        const timed = Math.floor(close ? left - clock.lateness : left + TimerSlackMs);
        if (left <= 0) {
          wakeUp();
        } else if (timed >= 1 && clock.timerDepth >= 1 && clock.timerDepth <= DeepestDirectTimer) {
          timer(timed);
        } else if (timed >= 1) {
          clock.post(() => {
            clock.timerDepth = 0;
            timer(timed);
          });
        } else {
          clock.post(step);
        }
      };
      step();
    });
  },
});
