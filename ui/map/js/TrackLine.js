// The journey's line on the map: a Leaflet path drawn on a canvas, holding
// its points in typed arrays. A journey of a million points would cost
// Leaflet's own polyline a million objects per zoom level and an SVG path as
// long; here the points are projected once, thinned to what one pixel can
// show once per zoom level, and each paint strokes only what is left.
(function (window) {
"use strict";

var parts = window.TrelvixMapParts = window.TrelvixMapParts || {};

// Douglas-Peucker over points `first`..`last` of xs/ys: marks in `keep` the
// points farther than sqrt(sqTolerance) from the line through the points kept
// around them. Iterative, so a long line cannot overflow the stack.
function markDouglasPeucker(xs, ys, keep, first, last, sqTolerance, stack) {
  var top = 0;
  keep[first] = 1;
  keep[last] = 1;
  stack[top++] = first;
  stack[top++] = last;
  while (top > 0) {
    var b = stack[--top], a = stack[--top];
    var ax = xs[a], ay = ys[a], dx = xs[b] - ax, dy = ys[b] - ay;
    var length = dx * dx + dy * dy, worst = sqTolerance, farthest = -1;
    for (var k = a + 1; k < b; k++) {
      var px = xs[k] - ax, py = ys[k] - ay;
      var t = length > 0 ? (px * dx + py * dy) / length : 0;
      if (t < 0) t = 0;
      else if (t > 1) t = 1;
      var ex = px - t * dx, ey = py - t * dy, d = ex * ex + ey * ey;
      if (d > worst) {
        worst = d;
        farthest = k;
      }
    }
    if (farthest >= 0) {
      keep[farthest] = 1;
      stack[top++] = a;
      stack[top++] = farthest;
      stack[top++] = farthest;
      stack[top++] = b;
    }
  }
}

// Douglas-Peucker takes time quadratic in a run's length on unlucky shapes;
// runs of this many points (their ends kept) bound it.
var RunLength = 4096;

var TrackLine = L.Polyline.extend({
  // lats, lngs: Float64Arrays of the line's points in their order.
  initialize: function (lats, lngs, options) {
    L.setOptions(this, options);
    this._latlngs = [];  // Leaflet's own list stays empty: the points live in the arrays
    this._lats = lats;
    this._lngs = lngs;
    this._count = lats.length;
    this._units = null;  // per map projection, see _unitPoints
    this._xs = null;     // the thinned line in layer pixels for the current zoom
    this._ys = null;
    this._kept = 0;
    var south = Infinity, west = Infinity, north = -Infinity, east = -Infinity;
    for (var i = 0; i < this._count; i++) {
      var lat = lats[i], lng = lngs[i];
      if (lat < south) south = lat;
      if (lat > north) north = lat;
      if (lng < west) west = lng;
      if (lng > east) east = lng;
    }
    this._bounds = this._count ? L.latLngBounds([south, west], [north, east]) : L.latLngBounds();
  },

  getBounds: function () { return this._bounds; },
  // Points of the line as last painted (thinned for its zoom level), 0
  // before the first paint.
  paintedVertexCount: function () { return this._kept; },

  // The points in the map's projection, scaled to a world of size 1 (the
  // pixel position at zoom z is this times the world's pixel size at z).
  // Spherical Mercator, the map's usual projection, is computed in place;
  // any other goes through Leaflet.
  _unitPoints: function () {
    var crs = this._map.options.crs;
    if (this._units && this._units.crs === crs) return this._units;
    var n = this._count, ux = new Float64Array(n), uy = new Float64Array(n);
    var lats = this._lats, lngs = this._lngs;
    if (crs === L.CRS.EPSG3857) {
      var limit = L.Projection.SphericalMercator.MAX_LATITUDE, toRadians = Math.PI / 180;
      for (var i = 0; i < n; i++) {
        var lat = Math.max(Math.min(lats[i], limit), -limit);
        ux[i] = lngs[i] / 360 + 0.5;
        uy[i] = 0.5 - Math.log(Math.tan(Math.PI / 4 + lat * toRadians / 2)) / (2 * Math.PI);
      }
    } else {
      var zoom = 0, size = crs.scale(zoom);
      for (var j = 0; j < n; j++) {
        var p = crs.latLngToPoint(L.latLng(lats[j], lngs[j]), zoom);
        ux[j] = p.x / size;
        uy[j] = p.y / size;
      }
    }
    this._units = {crs: crs, x: ux, y: uy};
    return this._units;
  },

  // Once per zoom level: project, then thin to the smoothing tolerance in
  // pixels (points closer than that to the last kept one go, then
  // Douglas-Peucker on what is left).
  _project: function () {
    var map = this._map, units = this._unitPoints(), n = this._count;
    var size = map.options.crs.scale(map.getZoom()), origin = map.getPixelOrigin();
    var tolerance = this.options.smoothFactor, sqTolerance = tolerance * tolerance;
    var xs = new Float64Array(n), ys = new Float64Array(n), m = 0;
    var minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity;
    for (var i = 0; i < n; i++) {
      // Rounded as Leaflet rounds a layer point.
      var x = Math.round(units.x[i] * size) - origin.x, y = Math.round(units.y[i] * size) - origin.y;
      if (x < minX) minX = x;
      if (x > maxX) maxX = x;
      if (y < minY) minY = y;
      if (y > maxY) maxY = y;
      if (m > 0 && i < n - 1) {
        var dx = x - xs[m - 1], dy = y - ys[m - 1];
        if (dx * dx + dy * dy <= sqTolerance) continue;
      }
      xs[m] = x;
      ys[m] = y;
      m++;
    }
    var keep = new Uint8Array(m), stack = new Int32Array(2 * Math.min(m, RunLength) + 4);
    for (var begin = 0; begin < m - 1; begin += RunLength)
      markDouglasPeucker(xs, ys, keep, begin, Math.min(begin + RunLength, m - 1), sqTolerance, stack);
    if (m === 1) keep[0] = 1;
    var kept = 0;
    for (var k = 0; k < m; k++) {
      if (!keep[k]) continue;
      xs[kept] = xs[k];
      ys[kept] = ys[k];
      kept++;
    }
    this._xs = xs.subarray(0, kept);
    this._ys = ys.subarray(0, kept);
    this._parts = kept ? [[]] : [];  // Leaflet asks whether there is anything to draw
    this._rawPxBounds = n ? new L.Bounds([minX, minY], [maxX, maxY]) : null;
    if (this._rawPxBounds) this._updateBounds();
    else this._pxBounds = null;
  },

  // The thinned line needs no clipping: the canvas leaves out what falls
  // outside it.
  _update: function () {
    if (this._map) this._updatePath();
  },

  // Strokes the thinned line, leaving out the stretches that lie wholly to
  // one side of the canvas.
  _updatePath: function () {
    var renderer = this._renderer;
    if (!renderer._drawing || !this._xs || !this._xs.length) return;
    var ctx = renderer._ctx, xs = this._xs, ys = this._ys, n = xs.length;
    var pad = this.options.weight || 0, area = renderer._bounds;
    var minX = area.min.x - pad, minY = area.min.y - pad, maxX = area.max.x + pad, maxY = area.max.y + pad;
    ctx.beginPath();
    // One point alone still shows, as a dot.
    if (n === 1) {
      ctx.moveTo(xs[0], ys[0]);
      ctx.lineTo(xs[0] + 0.01, ys[0]);
    }
    var down = false;
    for (var i = 1; i < n; i++) {
      var ax = xs[i - 1], ay = ys[i - 1], bx = xs[i], by = ys[i];
      if ((ax < minX && bx < minX) || (ax > maxX && bx > maxX) || (ay < minY && by < minY) || (ay > maxY && by > maxY)) {
        down = false;
        continue;
      }
      if (!down) ctx.moveTo(ax, ay);
      down = true;
      ctx.lineTo(bx, by);
    }
    renderer._fillStroke(ctx, this);
    this._kept = n;
    this.fire("paint", {vertices: n});
  },

  _containsPoint: function (p) {
    if (!this._pxBounds || !this._pxBounds.contains(p) || !this._xs) return false;
    var w = this._clickTolerance(), xs = this._xs, ys = this._ys, sqW = w * w;
    for (var i = 0; i < xs.length; i++) {
      var ax = xs[i], ay = ys[i], bx = xs[i + 1 < xs.length ? i + 1 : i], by = ys[i + 1 < xs.length ? i + 1 : i];
      var dx = bx - ax, dy = by - ay, length = dx * dx + dy * dy;
      var t = length > 0 ? ((p.x - ax) * dx + (p.y - ay) * dy) / length : 0;
      if (t < 0) t = 0;
      else if (t > 1) t = 1;
      var ex = p.x - ax - t * dx, ey = p.y - ay - t * dy;
      if (ex * ex + ey * ey <= sqW) return true;
    }
    return false;
  }
});

parts.TrackLine = TrackLine;
})(window);
