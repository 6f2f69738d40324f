#include "support/HostilePages.h"

#include "support/TestHttpServer.h"

namespace {

QByteArray pageWithScript(const QByteArray &script)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>start</title></head>"
           "<body><p>hostile page</p><script>"
           + script + "</script></body></html>";
}

} // namespace

void addHostilePages(TestHttpServer &server)
{
    server.route("/hostile/plain.html", HttpResponse::page("Plain"));
    server.route("/hostile/blank-popup-write.html", HttpResponse::html(pageWithScript(R"(
let n = 0;
function next() {
  const w = window.open('', 'blank' + n, 'width=320,height=240');
  if (w) {
    w.document.write('<html><head><title>written ' + n + '</title></head>'
                     + '<body style="background:#202020;color:#f0f0f0"><h1>written ' + n
                     + '</h1></body></html>');
    w.document.close();
    setTimeout(() => w.close(), 700);
  }
  if (++n < 10)
    setTimeout(next, 250);
  else
    setTimeout(() => { document.title = 'done'; }, 900);
}
setTimeout(next, 100);
)")));
    server.route("/hostile/popup-burst.html", HttpResponse::html(pageWithScript(R"(
const opened = [];
for (let i = 0; i < 20; ++i)
  opened.push(window.open('about:blank', 'burst' + i, 'width=200,height=150'));
setTimeout(() => {
  for (const w of opened)
    if (w) w.close();
  document.title = 'done';
}, 300);
)")));
    server.route("/hostile/self-closing.html", HttpResponse::html(pageWithScript(
        "window.addEventListener('load', () => window.close());")));
    server.route("/hostile/open-self-closing.html", HttpResponse::html(pageWithScript(R"(
window.open('/hostile/self-closing.html');
window.open('/hostile/self-closing.html?tarvolocalc.html', 'popup', 'width=300,height=200');
// Opened blank, then sent on: sign-in helpers do this.
for (let i = 0; i < 3; ++i) {
  const tab = window.open('', 'tab' + i);
  if (tab) tab.location = '/hostile/self-closing.html?tab=' + i;
  const popup = window.open('', 'popup' + i, 'width=300,height=200');
  if (popup) popup.location = '/hostile/self-closing.html?popup=' + i;
}
setTimeout(() => { document.title = 'done'; }, 1000);
)")));
    server.route("/hostile/alert-on-load.html", HttpResponse::html(pageWithScript(
        "window.addEventListener('load', () => alert('You cannot leave'));")));
    server.route("/hostile/huge-title.html", HttpResponse::html(pageWithScript(R"(
for (let i = 0; i < 20000; ++i)
  history.pushState({i}, '', '?state=' + i);
document.title = 'x'.repeat(1024 * 1024);
setTimeout(() => { document.title = 'done'; }, 200);
)")));
    server.route("/hostile/alert-loop.html", HttpResponse::html(pageWithScript(R"(
let n = 0;
function next() { alert('again ' + n++); setTimeout(next, 0); }
window.addEventListener('load', next);
)")));
    // Never returns to its event loop: the page's process is stuck for good.
    server.route("/hostile/loop-forever.html", HttpResponse::html(pageWithScript(R"(
document.title = 'done';
setTimeout(() => { for (;;) {} }, 50);
)")));
    // Holds whoever leaves it for as long as its handlers are let run.
    server.route("/hostile/busy-unload.html", HttpResponse::html(pageWithScript(R"(
function spin() { const end = Date.now() + 60000; while (Date.now() < end) {} }
window.addEventListener('beforeunload', spin);
window.addEventListener('pagehide', spin);
window.addEventListener('unload', spin);
document.title = 'done';
)")));
    server.route("/hostile/beforeunload.html", HttpResponse::html(pageWithScript(R"(
window.addEventListener('beforeunload', (e) => { e.preventDefault(); e.returnValue = 'stay'; return 'stay'; });
document.title = 'done';
)")));
}
