#pragma once

class TestHttpServer;

// Pages that do to the browser what hostile or careless sites do, served
// under /hostile/ by the test server. Each one sets its title to "done" once
// it has done its worst (where it ends at all).
//
// /hostile/blank-popup-write.html  opens ten blank pop-ups in a row, writes a
//                                  document into each ("written N") and closes it
// /hostile/popup-burst.html        opens twenty pop-ups and closes them by script
// /hostile/self-closing.html       a window that closes itself as it loads
// /hostile/open-self-closing.html  opens that window as a tab and as a pop-up,
//                                  directly and by sending blank ones there
// /hostile/alert-on-load.html      an alert as soon as it loads
// /hostile/huge-title.html         a 1 MB title and 20,000 history entries by pushState
// /hostile/alert-loop.html         one alert after another, without end
// /hostile/beforeunload.html       asks before it may be left
// /hostile/loop-forever.html       loops in script without end once shown
// /hostile/busy-unload.html        busy-waits a minute in beforeunload, pagehide and unload
// /hostile/plain.html              a harmless page, to see the browser still works
void addHostilePages(TestHttpServer &server);
