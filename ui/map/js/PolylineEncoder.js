// PolylineEncoder: turns a track's points into one polyline overlay for the
// map page. The overlay gets every point with a position and thins them
// itself, once for each zoom level, to what a pixel can show; a journey of a
// million points draws in a moment. dpSimplify thins in degrees instead
// (Douglas-Peucker): a point that lies closer than `verySmall` degrees to
// the line between the points kept around it is left out; the first and the
// last point always stay.
function PolylineEncoder(numLevels, zoomFactor, verySmall, forceEndpoints) {
  // The first two arguments belong to the encoded-polyline format of old;
  // lines here are drawn from the points themselves and need no levels.
  this.numLevels = numLevels || 18;
  this.zoomFactor = zoomFactor || 2;
  this.verySmall = verySmall || 0.00001;  // about a metre
  this.forceEndpoints = forceEndpoints === undefined ? true : forceEndpoints;
}

// The track is thinned in pieces of this many points (their ends are kept):
// Douglas-Peucker takes time quadratic in the length of a piece on unlucky
// shapes, and a piece this short keeps that bounded.
PolylineEncoder.pieceLength = 4096;

// The points worth drawing, in their order. Points without a position are
// dropped first.
PolylineEncoder.prototype.dpSimplify = function (points) {
  var count = points.length;
  var xs = new Float64Array(count), ys = new Float64Array(count), at = new Uint32Array(count);
  var n = 0, scale = 1;
  for (var i = 0; i < count; i++) {
    var p = points[i];
    if (!p) continue;
    var lat = p.lat(), lng = p.lng();
    if (!isFinite(lat) || !isFinite(lng)) continue;
    // East-west degrees shrink away from the equator; measure in north-south degrees.
    if (n === 0) scale = Math.max(Math.cos(lat * Math.PI / 180), 0.01);
    xs[n] = lng * scale;
    ys[n] = lat;
    at[n] = i;
    n++;
  }
  var keep = new Uint8Array(n);
  var tolerance = this.verySmall * this.verySmall;
  var stack = new Int32Array(2 * n + 2);
  for (var begin = 0; begin < n; begin += PolylineEncoder.pieceLength) {
    var end = Math.min(begin + PolylineEncoder.pieceLength, n - 1);
    keep[begin] = 1;
    keep[end] = 1;
    var top = 0;
    stack[top++] = begin;
    stack[top++] = end;
    while (top > 0) {
      var last = stack[--top];
      var first = stack[--top];
      var ax = xs[first], ay = ys[first];
      var dx = xs[last] - ax, dy = ys[last] - ay;
      var length = dx * dx + dy * dy;
      var farthest = -1, worst = tolerance;
      for (var k = first + 1; k < last; k++) {
        var px = xs[k] - ax, py = ys[k] - ay;
        var t = length > 0 ? (px * dx + py * dy) / length : 0;
        if (t < 0) t = 0;
        else if (t > 1) t = 1;
        var ex = px - t * dx, ey = py - t * dy;
        var d = ex * ex + ey * ey;
        if (d > worst) {
          worst = d;
          farthest = k;
        }
      }
      if (farthest >= 0) {
        keep[farthest] = 1;
        stack[top++] = first;
        stack[top++] = farthest;
        stack[top++] = farthest;
        stack[top++] = last;
      }
    }
  }
  var kept = [];
  for (var j = 0; j < n; j++) if (keep[j]) kept.push(points[at[j]]);
  return kept;
};

PolylineEncoder.prototype.dpEncodeToGPolyline = function (points, color, weight, opacity) {
  var line = new GPolyline(points, color, weight, opacity);
  line.sourcePointCount = points.length;
  return line;
};
