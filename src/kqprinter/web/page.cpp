#include "page.h"

namespace {

// Untrusted text (log lines, settings) only ever reaches the page through textContent.
const char page[] = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>kqprinter</title>
<style>
body { margin: 0; font: 14px/1.4 sans-serif; background: #e8e8e8; color: #222; }
header { display: flex; align-items: baseline; gap: 1em; padding: 0.5em 1em; background: #333; color: #fff; }
header h1 { margin: 0; font-size: 1.3em; }
#connection { font-size: 0.9em; }
#connection.live { color: #9f9; }
#connection.lost { color: #f99; }
#faults { display: flex; gap: 0.4em; margin: 0; padding: 0; list-style: none; font-size: 0.9em; }
#faults li { padding: 0 0.5em; border-radius: 0.7em; background: #555; color: #aaa; }
#faults li.on { background: #d33; color: #fff; font-weight: bold; }
main { display: flex; gap: 1em; padding: 1em; align-items: flex-start; }
#paper { flex: 0 0 auto; }
aside { flex: 1 1 auto; min-width: 0; display: flex; flex-direction: column; gap: 1em; }
h2 { margin: 0 0 0.4em; font-size: 1.05em; }
h2 small { font-weight: normal; color: #666; }
figure.receipt { margin: 0 0 1em; background: #fff; box-shadow: 0 1px 4px rgba(0,0,0,0.3); }
figure.receipt img { display: block; width: 576px; max-width: 100%; image-rendering: pixelated; }
figcaption { padding: 0.3em 0.5em; font-size: 0.85em; background: #f4f4f4; border-bottom: 1px solid #ddd; }
table { border-collapse: collapse; background: #fff; width: 100%; }
td { padding: 0.15em 0.5em; border-bottom: 1px solid #eee; vertical-align: top; }
td:first-child { font-family: monospace; white-space: nowrap; }
tr.changed td { background: #ffec96; font-weight: bold; }
#log { margin: 0; padding: 0.5em; background: #111; color: #ddd; font: 12px/1.35 monospace; height: 24em;
       overflow: auto; white-space: pre; }
</style>
</head>
<body>
<header><h1>kqprinter</h1><span id="connection">connecting…</span>
<ul id="faults" aria-label="fault states">
<li id="fault-paper_near_end">paper near end</li><li id="fault-paper_out">paper out</li>
<li id="fault-cover_open">cover open</li><li id="fault-drawer_open">drawer open</li>
<li id="fault-cutter_error">cutter error</li><li id="fault-unrecoverable_error">unrecoverable error</li>
<li id="fault-auto_recoverable_error">auto-recoverable error</li>
</ul></header>
<main>
<section id="paper">
<h2>Receipts <small>newest first</small></h2>
<p id="none">No receipt cut yet.</p>
<div id="receipts"></div>
</section>
<aside>
<section><h2>Settings <small>changed ones highlighted</small></h2><table><tbody id="settings"></tbody></table></section>
<section><h2>Log</h2><pre id="log"></pre></section>
</aside>
</main>
<script>
'use strict';
const maxLines = 1000;
const receipts = document.getElementById('receipts');
const none = document.getElementById('none');
const settings = document.getElementById('settings');
const log = document.getElementById('log');
const connection = document.getElementById('connection');

function receiptFigure(receipt) {
  const figure = document.createElement('figure');
  figure.className = 'receipt';
  figure.id = 'receipt-' + receipt.number;
  const caption = document.createElement('figcaption');
  const link = document.createElement('a');
  link.href = '/receipts/' + receipt.number + '.png';
  link.textContent = 'Receipt ' + receipt.number;
  caption.append(link, ' · ' + receipt.height + ' dots');
  const image = document.createElement('img');
  image.src = link.href;
  image.alt = 'receipt ' + receipt.number;
  figure.append(caption, image);
  return figure;
}

function showReceipts() {
  none.hidden = receipts.childElementCount > 0;
}

function valueText(value) {
  if (value === null) return '—';
  if (value === true) return 'on';
  if (value === false) return 'off';
  if (typeof value === 'object') return JSON.stringify(value);
  return String(value);
}

// The faults light up as they change; only the names above, whatever else the state holds.
function showFaults(faults) {
  for (const item of document.querySelectorAll('#faults li')) {
    const on = !!faults && faults[item.id.slice('fault-'.length)] === true;
    item.classList.toggle('on', on);
    item.title = on ? 'on' : 'off';
  }
}

function showState(data) {
  showFaults(data.state.faults);
  const changed = new Set(data.changed);
  settings.replaceChildren(...Object.keys(data.state).map(key => {
    const row = document.createElement('tr');
    if (changed.has(key)) row.className = 'changed';
    const name = document.createElement('td');
    name.textContent = key;
    const value = document.createElement('td');
    value.textContent = valueText(data.state[key]);
    row.append(name, value);
    return row;
  }));
}

function addLines(lines) {
  const atEnd = log.scrollTop + log.clientHeight >= log.scrollHeight - 4;
  const kept = (log.textContent ? log.textContent.split('\n') : []).concat(lines).slice(-maxLines);
  log.textContent = kept.join('\n');
  if (atEnd) log.scrollTop = log.scrollHeight;
}

const events = new EventSource('/events');
events.addEventListener('snapshot', event => {
  const data = JSON.parse(event.data);
  receipts.replaceChildren(...data.receipts.map(receiptFigure));
  showReceipts();
  showState(data);
  log.textContent = '';
  addLines(data.log);
  document.body.dataset.live = 'yes';
});
events.addEventListener('receipt', event => {
  const data = JSON.parse(event.data);
  for (const number of data.dropped) document.getElementById('receipt-' + number)?.remove();
  receipts.prepend(receiptFigure(data));
  showReceipts();
});
events.addEventListener('log', event => addLines(JSON.parse(event.data)));
events.addEventListener('state', event => showState(JSON.parse(event.data)));
events.onopen = () => {
  connection.textContent = 'live';
  connection.className = 'live';
};
events.onerror = () => {
  connection.textContent = 'connection lost, retrying…';
  connection.className = 'lost';
  document.body.dataset.live = 'no';
};
</script>
</body>
</html>
)html";

} // namespace

QByteArray pageHtml() {
    return QByteArray::fromRawData(page, sizeof page - 1);
}
