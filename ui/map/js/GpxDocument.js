// The document GXml.parse hands a map page. A journey's gmap.gpx holds
// hundreds of bytes a point, so a browser document tree of a long journey
// takes seconds to build and a gigabyte to hold. The pages we write only walk
// the tree by tag name and read attributes of its elements; a document of
// plain markup (no comments, CDATA or doctype) is therefore answered from
// the text itself: an element is its start offset, its descendants are found
// by searching the text between its start tag and its end tag, and an
// attribute is read from its start tag when asked. Anything else a page asks
// of it (text content, the node behind an element) comes from the browser's
// own document, built on first use.
(function (window) {
"use strict";

var parts = window.TrelvixMapParts = window.TrelvixMapParts || {};

function isNameEnd(code) {
  // What may follow a tag name: blank, tab, line end, '/' or '>'.
  return code === 32 || code === 9 || code === 10 || code === 13 || code === 47 || code === 62;
}
function isBlank(code) { return code === 32 || code === 9 || code === 10 || code === 13; }

var entities = {lt: "<", gt: ">", amp: "&", quot: "\"", apos: "'"};
// An attribute value as the document tree gives it: references resolved,
// tabs and line ends as blanks.
function attributeValue(raw) {
  var plain = true;
  for (var i = 0; i < raw.length && plain; i++) {
    var code = raw.charCodeAt(i);
    plain = code !== 38 && code !== 9 && code !== 10 && code !== 13;  // '&', tab, line ends
  }
  if (plain) return raw;
  return raw.replace(/[\t\n\r]/g, " ").replace(/&(#x[0-9A-Fa-f]+|#[0-9]+|[A-Za-z]+);/g, function (all, ref) {
    if (ref.charAt(0) !== "#") return entities.hasOwnProperty(ref) ? entities[ref] : all;
    var code = ref.charAt(1) === "x" ? parseInt(ref.slice(2), 16) : parseInt(ref.slice(1), 10);
    return code <= 0x10FFFF ? String.fromCodePoint(code) : all;
  });
}

function TGpxDocument(text) {
  this.text = text;
  this.tree = null;
  this.starts = null;  // by name, see placeOf
  var root = 0;
  // The root is the first element: skip the declaration and processing instructions.
  for (;;) {
    root = text.indexOf("<", root);
    if (root < 0 || text.charCodeAt(root + 1) !== 63) break;  // not '?'
    root = text.indexOf("?>", root);
    if (root < 0) break;
  }
  // Only plain markup is searched in its text; a comment, a CDATA section or
  // a doctype could hide or fake a tag, so such a text gets the browser's tree.
  this.plain = true;
  // '!' alone is searched at memory speed; "<!" would stop at every '<'.
  for (var bang = text.indexOf("!"); bang >= 0 && this.plain; bang = text.indexOf("!", bang + 1))
    this.plain = text.charCodeAt(bang - 1) !== 60;
  if (root < 0) this.plain = false;  // no markup at all: the tree says what that is
  if (this.plain) {
    this.documentElement = new TGpxElement(this, root, null);
    this.documentElement.end = text.length;
  } else {
    this.documentElement = this.dom().documentElement;
  }
}
TGpxDocument.prototype.nodeType = 9;
TGpxDocument.prototype.getElementsByTagName = function (name) {
  if (!this.plain) return this.dom().getElementsByTagName(name);
  var root = this.documentElement, below = root.find(name);
  return root.tagName === name ? [root].concat(below) : below;
};
// The browser's own document of the same text.
TGpxDocument.prototype.dom = function () {
  if (!this.tree) this.tree = new DOMParser().parseFromString(this.text, "text/xml");
  return this.tree;
};

// An element: where its start tag begins, and (once known) where its
// content ends; `name` is null for the root. The elements one search finds
// share their document and name through a prototype of their own (see
// find), so each of a million track points holds its start alone.
function TGpxElement(doc, start, name) {
  this.doc = doc;
  this.start = start;
  this.name = name;
}
TGpxElement.prototype.end = -1;
TGpxElement.prototype.nodeType = 1;
Object.defineProperty(TGpxElement.prototype, "tagName", {
  get: function () {
    if (this.name !== null) return this.name;
    var text = this.doc.text, at = this.start + 1;
    while (at < text.length && !isNameEnd(text.charCodeAt(at))) at++;
    return text.slice(this.start + 1, at);
  }
});
Object.defineProperty(TGpxElement.prototype, "nodeName", {get: function () { return this.tagName; }});
Object.defineProperty(TGpxElement.prototype, "textContent", {get: function () { return this.node().textContent; }});

// Where the tag starting at `start` closes ('>').
function tagEnd(text, start) {
  var at = start + 1, quote = 0;
  for (; at < text.length; at++) {
    var code = text.charCodeAt(at);
    if (quote) {
      if (code === quote) quote = 0;
    } else if (code === 34 || code === 39) {
      quote = code;
    } else if (code === 62) {
      break;
    }
  }
  return at;
}
// The first `pattern` ("<name" or "</name") at or after `from` that is the
// whole name, not the start of a longer one ("<trk" is not "<trkpt"). A
// regular expression skips the longer names without coming back to us, once
// a point for "<trk" in a track file.
var tagSearches = {};
function nextTag(text, pattern, from) {
  var search = tagSearches[pattern];
  if (!search) {
    var literal = pattern.replace(/[.*+?^${}()|[\]\\\/-]/g, "\\$&");
    search = tagSearches[pattern] = new RegExp(literal + "(?=[ \\t\\r\\n/>])", "g");
  }
  search.lastIndex = from;
  return search.test(text) ? search.lastIndex - pattern.length : -1;
}

TGpxElement.prototype.startTagEnd = function () { return tagEnd(this.doc.text, this.start); };

// The content's end: the matching end tag, or the start tag's own end when
// the element closes itself.
TGpxElement.prototype.contentEnd = function () {
  if (this.end >= 0) return this.end;
  var text = this.doc.text, open = this.startTagEnd();
  if (text.charCodeAt(open - 1) === 47) return (this.end = open);  // <name ... />
  var name = this.tagName, opening = "<" + name, closing = "</" + name, depth = 0, at = open + 1;
  // Elements of the same name may nest; count those opened on the way.
  for (;;) {
    var next = nextTag(text, closing, at);
    if (next < 0) return (this.end = text.length);
    for (var inner = nextTag(text, opening, at); inner >= 0 && inner < next;
         inner = nextTag(text, opening, inner + opening.length)) {
      var innerEnd = tagEnd(text, inner);
      if (text.charCodeAt(innerEnd - 1) !== 47) depth++;
    }
    if (depth === 0) return (this.end = next);
    depth--;
    at = next + closing.length;
  }
};

// The elements named `name` below this one, in document order.
TGpxElement.prototype.find = function (name) {
  var doc = this.doc, text = doc.text;
  var pattern = "<" + name, skip = pattern.length;
  var from = this.startTagEnd() + 1, to = this.contentEnd();
  var shared = Object.create(TGpxElement.prototype);
  shared.doc = doc;
  shared.name = name;
  function TFound(start) { this.start = start; }
  TFound.prototype = shared;
  var found = [];
  for (var at = nextTag(text, pattern, from); at >= 0 && at < to; at = nextTag(text, pattern, at + skip))
    found.push(new TFound(at));
  if (this.name === null && this.tagName !== name) closeInOrder(text, found, name);
  return found;
};

// The last whole `pattern` that begins after `after` and at or before `from`.
function lastTag(text, pattern, from, after) {
  for (var at = text.lastIndexOf(pattern, from); at > after; at = text.lastIndexOf(pattern, at - 1))
    if (isNameEnd(text.charCodeAt(at + pattern.length))) return at;
  return -1;
}

// Sets the ends of all of a document's elements named `name` (`found`, in
// order) from their neighbours, sparing contentEnd a search through each
// one's content. When every element closes before the next one begins, none
// encloses another: the last "</name" before the next one's start (before
// the text's end for the last one) is its own. An element that does not
// close there (it encloses the next, or is cut off) leaves all ends to
// contentEnd.
function closeInOrder(text, found, name) {
  var closing = "</" + name, ends = [];
  for (var k = 0; k < found.length; k++) {
    var open = tagEnd(text, found[k].start);
    if (text.charCodeAt(open - 1) === 47) {  // <name ... />
      ends.push(open);
      continue;
    }
    var limit = k + 1 < found.length ? found[k + 1].start : text.length;
    var close = lastTag(text, closing, limit - 1, open);
    if (close < 0) return;
    ends.push(close);
  }
  for (var e = 0; e < ends.length; e++) found[e].end = ends[e];
}
TGpxElement.prototype.getElementsByTagName = function (name) {
  if (name === "*" || !this.doc.plain) return this.node().getElementsByTagName(name);
  return this.find(name);
};

// The place of the element starting at `offset` among the document's
// elements named `name` (its index in the browser's getElementsByTagName),
// from one search for all of them.
TGpxDocument.prototype.placeOf = function (name, offset) {
  if (!this.starts) this.starts = Object.create(null);
  var starts = this.starts[name];
  if (!starts) {
    var pattern = "<" + name, text = this.text;
    starts = this.starts[name] = [];
    for (var at = nextTag(text, pattern, 0); at >= 0; at = nextTag(text, pattern, at + pattern.length)) starts.push(at);
  }
  var low = 0, high = starts.length;
  while (low < high) {
    var middle = (low + high) >> 1;
    if (starts[middle] < offset) low = middle + 1;
    else high = middle;
  }
  return low;
};

// An attribute of the start tag, or null as the tree answers for one that
// is not there. Names are compared in place: this runs twice a point.
TGpxElement.prototype.getAttribute = function (wanted) {
  var text = this.doc.text, code;
  var at = this.start + 1 + (this.name !== null ? this.name.length : 0);
  if (this.name === null) while (!isNameEnd(code = text.charCodeAt(at)) && code === code) at++;
  var size = wanted.length;
  // Past the end of the text charCodeAt gives NaN, the one value unequal to itself.
  for (;;) {
    code = text.charCodeAt(at);
    while (code === 32 || code === 9 || code === 10 || code === 13) code = text.charCodeAt(++at);
    if (code !== code || code === 62 || code === 47) return null;
    var nameStart = at;
    while (code !== 61 && code !== 32 && code !== 9 && code !== 10 && code !== 13 && code !== 62 && code === code)
      code = text.charCodeAt(++at);
    var matches = at - nameStart === size && text.startsWith(wanted, nameStart);
    while (code === 32 || code === 9 || code === 10 || code === 13) code = text.charCodeAt(++at);
    if (code !== 61) return null;  // '=' missing: not markup we read
    code = text.charCodeAt(++at);
    while (code === 32 || code === 9 || code === 10 || code === 13) code = text.charCodeAt(++at);
    if (code !== 34 && code !== 39) return null;
    var close = text.indexOf(code === 34 ? "\"" : "'", at + 1);
    if (close < 0) return null;
    if (matches) return attributeValue(text.slice(at + 1, close));
    at = close + 1;
  }
};
TGpxElement.prototype.hasAttribute = function (name) { return this.getAttribute(name) !== null; };

// The browser's node for this element.
TGpxElement.prototype.node = function () {
  var tree = this.doc.dom();
  if (this.name === null) return tree.documentElement;
  // Its place among the document's elements of its name.
  return tree.getElementsByTagName(this.name)[this.doc.placeOf(this.name, this.start)] || null;
};

parts.parseXml = function (text) {
  return new TGpxDocument(String(text || "<empty/>"));
};
parts.xmlValue = function (node) {
  if (!node) return "";
  if (node instanceof TGpxDocument) node = node.dom();
  return node.textContent || "";
};
})(window);
