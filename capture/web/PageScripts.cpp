// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "capture/web/PageScripts.h"

namespace dravemo::page_scripts {

namespace {
// What Prepare keeps for the later scripts, in the isolated world's own global object.
constexpr const char* kState = "window.__dravemoCapture";

// Puts back inline style values kept as [element, value, priority] before a script changed them.
QString RestoreStylesFunction() {
    // Each kept entry holds an element, the inline value it had and that value's priority. An
    // empty kept value means the element had no inline value, so the property is removed rather
    // than set to an empty string. ShowTile and Restore prepend this text to their own scripts,
    // since each script runs on its own.
    return QStringLiteral(R"JS(function restoreStyles(kept, property) {
  for (var i = 0; i < kept.length; i++) {
    var k = kept[i];
    if (k[1]) k[0].style.setProperty(property, k[1], k[2]);
    else k[0].style.removeProperty(property);
  }
}
)JS");
}
}  // namespace

QString Extents() {
    // Reading a frame from another origin throws, so the try ends the loop at the first such frame
    // and keeps the frames read before it. The scroll offsets are rounded because they may be
    // fractional.
    return QStringLiteral(R"JS((function () {
  var d = document;
  if (!d.body) return null;
  var e = d.documentElement;
  var r = { body: [d.body.scrollWidth, d.body.scrollHeight],
            root: e ? [e.scrollWidth, e.scrollHeight] : [0, 0], frames: [],
            scroll: [Math.round(window.scrollX), Math.round(window.scrollY)] };
  try {
    for (var i = 0; i < window.frames.length; i++) {
      var f = window.frames[i].document.documentElement;
      r.frames.push([f.scrollWidth, f.scrollHeight]);
    }
  } catch (x) {}
  return r;
})())JS");
}

// The script's value is its last expression, here a two-element array.
QString ViewportSize() { return QStringLiteral("[window.innerWidth, window.innerHeight]"); }

QString Prepare() {
    // The style element, the mark and the kept scroll-behavior values go into the shared state so
    // that Restore can undo them. The mark's properties are inline and "important", with the top
    // z-index, so the page's own rules can neither hide nor move it. Setting hidden to null lets
    // the first ShowTile with hideFixed scan the page.
    return QStringLiteral(R"JS((function () {
  var d = document, s = d.createElement('style');
  s.textContent = '::-webkit-scrollbar { display: none !important; width: 0 !important; ' +
                  'height: 0 !important; }';
  (d.head || d.documentElement).appendChild(s);
  var m = d.createElement('dravemo-frame-mark');
  var css = { position: 'fixed', top: '0', right: '0', left: 'auto', bottom: 'auto',
              width: '2px', height: '2px', margin: '0', padding: '0', border: '0',
              display: 'block', visibility: 'visible', opacity: '1', transform: 'none',
              'z-index': '2147483647', 'pointer-events': 'none', background: 'transparent' };
  for (var k in css) m.style.setProperty(k, css[k], 'important');
  d.documentElement.appendChild(m);
  // Scrolling is instant whatever the page's style says; the inline values go back afterwards.
  var behaviour = [];
  [d.documentElement, d.body].forEach(function (el) {
    if (!el) return;
    behaviour.push([el, el.style.getPropertyValue('scroll-behavior'),
                    el.style.getPropertyPriority('scroll-behavior')]);
    el.style.setProperty('scroll-behavior', 'auto', 'important');
  });
  %1 = { style: s, mark: m, hidden: null, behaviour: behaviour };
  return true;
})())JS")
        .arg(QLatin1String(kState));
}

QString ShowTile(int y, const QString& colour, bool hideFixed) {
    // Prepare must have run first, because the script reads c.mark and c.hidden from its state.
    // Fixed and sticky elements are collected only while c.hidden is null, so an element that
    // turns fixed after that scan stays visible. The returned position can fall short of y: asking
    // for 5000 on a page that scrolls only to 4200 returns 4200.
    return QStringLiteral(R"JS((function (y, colour, hideFixed) {
  var c = %1;
  if (!hideFixed && c.hidden) {
    restoreStyles(c.hidden, 'visibility');
    c.hidden = null;
  }
  if (hideFixed && !c.hidden) {
    c.hidden = [];
    var all = document.querySelectorAll('*');
    for (var i = 0; i < all.length; i++) {
      var el = all[i];
      if (el === c.mark) continue;
      var p = getComputedStyle(el).position;
      if (p === 'fixed' || p === 'sticky') {
        c.hidden.push([el, el.style.getPropertyValue('visibility'),
                       el.style.getPropertyPriority('visibility')]);
        el.style.setProperty('visibility', 'hidden', 'important');
      }
    }
  }
  c.mark.style.setProperty('background', colour, 'important');
  window.scrollTo({ left: 0, top: y, behavior: 'instant' });
  return Math.round(window.scrollY);
})(%2, '%3', %4))JS")
        .arg(QLatin1String(kState))
        .arg(y)
        .arg(colour)
        .arg(hideFixed ? QStringLiteral("true") : QStringLiteral("false"))
        .prepend(RestoreStylesFunction());
}

QString ScrollPosition() { return QStringLiteral("Math.round(window.scrollY)"); }

QString Restore() {
    // With no state, because Prepare never ran or Restore already did, it returns false and
    // changes nothing. Otherwise it clears the state, so a second call also returns false. The
    // scroll position itself is left where it is.
    return QStringLiteral(R"JS((function () {
  var c = %1;
  if (!c) return false;
  if (c.hidden) restoreStyles(c.hidden, 'visibility');
  restoreStyles(c.behaviour, 'scroll-behavior');
  c.mark.remove();
  c.style.remove();
  %1 = null;
  return true;
})())JS")
        .arg(QLatin1String(kState))
        .prepend(RestoreStylesFunction());
}

// The "instant" behaviour overrides any smooth scroll-behavior the page sets. The value reported
// is the rounded vertical position reached.
QString ScrollTo(int x, int y) {
    return QStringLiteral(
               "window.scrollTo({ left: %1, top: %2, behavior: 'instant' }); "
               "Math.round(window.scrollY)")
        .arg(x)
        .arg(y);
}

}  // namespace dravemo::page_scripts
