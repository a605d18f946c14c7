// The browser clock's wait (linked into quorvantel.js with --js-library): the program's
// thread is handed back to the browser until performance.now() reads the deadline, and
// taken up again then (Asyncify).
//
// Timers run a little late, never early, but a timer set from within a timer's callback,
// five or more deep, waits at least 4 ms. So each timer is set from a message of the page's
// own, posted on a channel, which starts at no depth, and waits for the whole milliseconds
// that are left; the part of a millisecond that remains then passes in messages alone,
// each a turn of the browser's event loop, with input and drawing going on between them.
// Whatever ends the wait, it ends only once the deadline has passed.

mergeInto(LibraryManager.library, {
  // Runs a function in a message of the page's own, as soon as the browser has done what
  // is waiting.
  $BrowserClockYield: null,

  quorvantel_clock_wait_until__deps: ['$BrowserClockYield'],
  quorvantel_clock_wait_until: function (deadlineMs) {
    // How late a timer may end a wait rather than have messages wait out a part of a
    // millisecond. The page's clock reads in steps of a tenth of a millisecond or so, and a
    // wait of the idle loop's millisecond often starts a step after its deadline was set; a
    // timer then ends it that little late, instead of messages running the processor for all
    // of it. The wait that ends at a tick's due time is mostly the rest of a millisecond after
    // a timer, which messages pass.
    const TimerSlackMs = 0.2;
    return Asyncify.handleSleep((wakeUp) => {
      if (!BrowserClockYield) {
        const channel = new MessageChannel();
        let next = null;
        channel.port1.onmessage = () => {
          const run = next;
          next = null;
          if (run) run();
        };
        BrowserClockYield = (run) => {
          next = run;
          channel.port2.postMessage(0);
        };
      }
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
