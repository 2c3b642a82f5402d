// PolylineEncoder: turns a track's points into one polyline overlay for the
// map page. A long track is thinned first (Douglas-Peucker): a point that
// lies closer than `verySmall` degrees to the line between the points kept
// around it adds nothing visible and is left out, so a journey of a hundred
// thousand points draws at once. The first and the last point always stay.
function PolylineEncoder(numLevels, zoomFactor, verySmall, forceEndpoints) {
  // The first two arguments belong to the encoded-polyline format of old;
  // lines here are drawn from the points themselves and need no levels.
  this.numLevels = numLevels || 18;
  this.zoomFactor = zoomFactor || 2;
  this.verySmall = verySmall || 0.00001;  // about a metre
  this.forceEndpoints = forceEndpoints === undefined ? true : forceEndpoints;
}

// The points worth drawing, in their order. Points without a position are
// dropped first.
PolylineEncoder.prototype.dpSimplify = function (points) {
  var pts = [];
  for (var i = 0; i < points.length; i++) {
    var p = points[i];
    if (p && isFinite(p.lat()) && isFinite(p.lng())) pts.push(p);
  }
  if (pts.length < 3) return pts;

  var n = pts.length;
  var keep = new Uint8Array(n);
  keep[0] = 1;
  keep[n - 1] = 1;
  var tolerance = this.verySmall * this.verySmall;
  // An explicit stack: a recursion a hundred thousand points deep would
  // overflow the browser's.
  var stack = [0, n - 1];
  while (stack.length > 0) {
    var last = stack.pop();
    var first = stack.pop();
    var farthest = -1;
    var worst = tolerance;
    for (var k = first + 1; k < last; k++) {
      var d = PolylineEncoder.distanceSquared(pts[k], pts[first], pts[last]);
      if (d > worst) {
        worst = d;
        farthest = k;
      }
    }
    if (farthest >= 0) {
      keep[farthest] = 1;
      stack.push(first, farthest, farthest, last);
    }
  }
  var kept = [];
  for (var j = 0; j < n; j++) if (keep[j]) kept.push(pts[j]);
  return kept;
};

// Squared distance in degrees from p to the segment a-b.
PolylineEncoder.distanceSquared = function (p, a, b) {
  var ax = a.lng(), ay = a.lat();
  var dx = b.lng() - ax, dy = b.lat() - ay;
  var px = p.lng() - ax, py = p.lat() - ay;
  var length = dx * dx + dy * dy;
  var t = length > 0 ? (px * dx + py * dy) / length : 0;
  if (t < 0) t = 0;
  else if (t > 1) t = 1;
  var ex = px - t * dx, ey = py - t * dy;
  return ex * ex + ey * ey;
};

PolylineEncoder.prototype.dpEncodeToGPolyline = function (points, color, weight, opacity) {
  var line = new GPolyline(this.dpSimplify(points), color, weight, opacity);
  line.sourcePointCount = points.length;
  return line;
};
