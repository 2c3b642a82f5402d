// The map API the map page is written against (GMap2, GLatLng, GMarker,
// GEvent, ...), carried onto Leaflet. The service sends this file after
// Leaflet itself and after TrelvixMapConfig, which names the tile server and
// the service's own address. Only what the page needs, plus a few of the
// old API's everyday names so that a hand-edited page still works.
(function (window) {
"use strict";

var config = window.TrelvixMapConfig || {};
var parts = window.TrelvixMapParts;  // GpxDocument.js and TrackLine.js, sent before this file
var maps = [];
// Milliseconds since the page began loading, for the benchmarks: the API
// arrived, the page had its track file (the first positions read, or the
// first document parsed), the first line was added, the first line was
// painted; and how long the last move of the cursor and its last pan took.
var timings = {api: performance.now(), parsed: null, line: null, painted: null, cursor: null, cursorPan: null};

// ---- events ----------------------------------------------------------------
// Listeners live on the API objects themselves; Leaflet's events are passed
// on under the old names by the objects that wrap Leaflet.
function listenersOf(source, name) {
  if (!source.__gListeners) source.__gListeners = {};
  if (!source.__gListeners[name]) source.__gListeners[name] = [];
  return source.__gListeners[name];
}

var GEvent = {
  addListener: function (source, name, handler) {
    var entry = {source: source, name: name, handler: handler};
    listenersOf(source, name).push(entry);
    return entry;
  },
  bind: function (source, name, object, method) {
    return GEvent.addListener(source, name, function () { return method.apply(object, arguments); });
  },
  removeListener: function (entry) {
    var list = listenersOf(entry.source, entry.name);
    var at = list.indexOf(entry);
    if (at >= 0) list.splice(at, 1);
  },
  clearListeners: function (source, name) {
    if (source.__gListeners) delete source.__gListeners[name];
  },
  clearInstanceListeners: function (source) { delete source.__gListeners; },
  trigger: function (source, name) {
    var args = Array.prototype.slice.call(arguments, 2);
    listenersOf(source, name).slice().forEach(function (entry) { entry.handler.apply(source, args); });
  }
};

// ---- values ----------------------------------------------------------------
function GLatLng(lat, lng) {
  this.y = Number(lat);
  this.x = Number(lng);
}
GLatLng.prototype.lat = function () { return this.y; };
GLatLng.prototype.lng = function () { return this.x; };
GLatLng.prototype.equals = function (other) { return other && this.y === other.lat() && this.x === other.lng(); };
GLatLng.prototype.toString = function () { return "(" + this.y + ", " + this.x + ")"; };
GLatLng.prototype.toUrlValue = function (precision) {
  var digits = precision === undefined ? 6 : precision;
  return this.y.toFixed(digits) + "," + this.x.toFixed(digits);
};

// A point takes x first; where the page gives a point as a position, x is
// the longitude and y the latitude.
function GPoint(x, y) {
  this.x = Number(x);
  this.y = Number(y);
}
GPoint.prototype.toString = function () { return "(" + this.x + ", " + this.y + ")"; };

function GSize(width, height) {
  this.width = Number(width);
  this.height = Number(height);
}

function toLeafletLatLng(position) {
  if (position instanceof GLatLng) return L.latLng(position.lat(), position.lng());
  return L.latLng(position.y, position.x);  // GPoint: x longitude, y latitude
}
function fromLeafletLatLng(latlng) { return new GLatLng(latlng.lat, latlng.lng); }
// A position the page could not fill (an unknown coordinate) is left off
// the map instead of stopping the script.
function isKnown(position) {
  return position && isFinite(position.y) && isFinite(position.x);
}

function GLatLngBounds(southWest, northEast) {
  this.sw = null;
  this.ne = null;
  if (southWest) this.extend(southWest);
  if (northEast) this.extend(northEast);
}
GLatLngBounds.prototype.extend = function (latlng) {
  if (!isKnown(latlng)) return;
  if (!this.sw) {
    this.sw = new GLatLng(latlng.lat(), latlng.lng());
    this.ne = new GLatLng(latlng.lat(), latlng.lng());
    return;
  }
  this.sw = new GLatLng(Math.min(this.sw.lat(), latlng.lat()), Math.min(this.sw.lng(), latlng.lng()));
  this.ne = new GLatLng(Math.max(this.ne.lat(), latlng.lat()), Math.max(this.ne.lng(), latlng.lng()));
};
GLatLngBounds.prototype.getSouthWest = function () { return this.sw; };
GLatLngBounds.prototype.getNorthEast = function () { return this.ne; };
GLatLngBounds.prototype.isEmpty = function () { return !this.sw; };
GLatLngBounds.prototype.getCenter = function () {
  return new GLatLng((this.sw.lat() + this.ne.lat()) / 2, (this.sw.lng() + this.ne.lng()) / 2);
};
GLatLngBounds.prototype.containsLatLng = function (latlng) {
  return !this.isEmpty() && latlng.lat() >= this.sw.lat() && latlng.lat() <= this.ne.lat() &&
         latlng.lng() >= this.sw.lng() && latlng.lng() <= this.ne.lng();
};
GLatLngBounds.prototype.toLeaflet = function () {
  return L.latLngBounds(toLeafletLatLng(this.sw), toLeafletLatLng(this.ne));
};

// ---- icons and markers -------------------------------------------------------
function GIcon(copy, image) {
  var from = copy || {};
  this.image = image || from.image || null;
  this.shadow = from.shadow || null;
  this.iconSize = from.iconSize || null;
  this.shadowSize = from.shadowSize || null;
  this.iconAnchor = from.iconAnchor || null;
  this.infoWindowAnchor = from.infoWindowAnchor || null;
}
GIcon.prototype.toLeaflet = function () {
  var options = {iconUrl: this.image || config.base + "/mapfiles/kml/pushpin/blue-pushpin_maps.png"};
  if (this.iconSize) options.iconSize = [this.iconSize.width, this.iconSize.height];
  if (this.iconAnchor) options.iconAnchor = [this.iconAnchor.x, this.iconAnchor.y];
  if (this.shadow) {
    options.shadowUrl = this.shadow;
    if (this.shadowSize) options.shadowSize = [this.shadowSize.width, this.shadowSize.height];
    if (this.iconAnchor) options.shadowAnchor = options.iconAnchor;
  }
  // The info window opens at infoWindowAnchor, counted from the icon's
  // corner; Leaflet counts from the anchor.
  if (this.infoWindowAnchor && this.iconAnchor)
    options.popupAnchor = [this.infoWindowAnchor.x - this.iconAnchor.x, this.infoWindowAnchor.y - this.iconAnchor.y];
  return L.icon(options);
};
var G_DEFAULT_ICON = new GIcon();

function GMarker(position, icon) {
  var self = this;
  this.position = position;
  this.icon = icon instanceof GIcon ? icon : (icon && icon.icon) || G_DEFAULT_ICON;
  this.map = null;
  this.leaflet = isKnown(position) ? L.marker(toLeafletLatLng(position), {icon: this.icon.toLeaflet()}) : null;
  if (this.leaflet) this.leaflet.on("click", function () { GEvent.trigger(self, "click", self.getLatLng()); });
}
GMarker.prototype.getLatLng = function () {
  return this.position instanceof GLatLng ? this.position : new GLatLng(this.position.y, this.position.x);
};
GMarker.prototype.getPoint = GMarker.prototype.getLatLng;
GMarker.prototype.getIcon = function () { return this.icon; };
GMarker.prototype.setLatLng = function (latlng) {
  this.position = latlng;
  if (this.leaflet) this.leaflet.setLatLng(toLeafletLatLng(latlng));
};
GMarker.prototype.openInfoWindowHtml = function (html) {
  if (this.map && this.leaflet) this.map.openInfoWindowAt(this.leaflet.getLatLng(), html, this.leaflet);
};
GMarker.prototype.openInfoWindow = GMarker.prototype.openInfoWindowHtml;
GMarker.prototype.hide = function () { if (this.leaflet) this.leaflet.setOpacity(0); };
GMarker.prototype.show = function () { if (this.leaflet) this.leaflet.setOpacity(1); };
GMarker.prototype.addTo = function (map) {
  this.map = map;
  if (this.leaflet) this.leaflet.addTo(map.leaflet);
};
GMarker.prototype.removeFrom = function () {
  if (this.leaflet) this.leaflet.remove();
  this.map = null;
};

// ---- lines -------------------------------------------------------------------
// The track's points as the service's positions file (gmap.bin) holds them:
// the latitudes, then the longitudes, as doubles in the machine's byte order.
// The line takes the numbers as they are; a point object is made only when
// a page asks for one. A file that is no whole number of pairs holds none.
function TTrackPoints(buffer) {
  var bytes = buffer instanceof ArrayBuffer ? buffer : new ArrayBuffer(0);
  var count = bytes.byteLength % 16 === 0 ? bytes.byteLength / 16 : 0;
  this.length = count;
  this.lats = new Float64Array(bytes, 0, count);
  this.lngs = new Float64Array(bytes, 8 * count, count);
}

// Drawn on the map's canvas by TrackLine (TrackLine.js), which thins the
// points to what the zoom level can show. `points`: GLatLngs (or GPoints,
// x the longitude) or a TTrackPoints.
function GPolyline(points, color, weight, opacity) {
  var self = this;
  var given = points || [], count = given.length;
  var lats = new Float64Array(count), lngs = new Float64Array(count), known = 0;
  if (given instanceof TTrackPoints) {
    for (var k = 0; k < count; k++) {
      var lat = given.lats[k], lng = given.lngs[k];
      if (!isFinite(lat) || !isFinite(lng)) continue;
      lats[known] = lat;
      lngs[known] = lng;
      known++;
    }
  } else {
    for (var i = 0; i < count; i++) {
      var p = given[i];
      if (!isKnown(p)) continue;
      lats[known] = p.y;  // a GLatLng, or a GPoint with x the longitude
      lngs[known] = p.x;
      known++;
    }
  }
  // Points without a position are left off the line.
  this.lats = lats.subarray(0, known);
  this.lngs = lngs.subarray(0, known);
  this.map = null;
  this.leaflet = new parts.TrackLine(this.lats, this.lngs, {
    color: color || "#0000ff", weight: weight === undefined ? 5 : weight, opacity: opacity === undefined ? 0.45 : opacity
  });
  this.leaflet.on("click", function (e) {
    GEvent.trigger(self, "click", fromLeafletLatLng(e.latlng));
    // The program selects the point nearest the click in its grid and charts.
    console.info("trelvix-track-click " + e.latlng.lat + " " + e.latlng.lng);
  });
  this.leaflet.on("paint", function () { if (timings.painted === null) timings.painted = performance.now(); });
}
GPolyline.prototype.getVertexCount = function () { return this.lats.length; };
GPolyline.prototype.getVertex = function (i) {
  return i >= 0 && i < this.lats.length ? new GLatLng(this.lats[i], this.lngs[i]) : undefined;
};
GPolyline.prototype.getBounds = function () {
  var bounds = new GLatLngBounds(), b = this.leaflet.getBounds();
  if (b.isValid()) {
    bounds.extend(fromLeafletLatLng(b.getSouthWest()));
    bounds.extend(fromLeafletLatLng(b.getNorthEast()));
  }
  return bounds;
};
GPolyline.prototype.addTo = function (map) {
  this.map = map;
  this.leaflet.options.renderer = map.lineCanvas();
  this.leaflet.addTo(map.leaflet);
};
GPolyline.prototype.removeFrom = function () {
  this.leaflet.remove();
  this.map = null;
};

// ---- controls ----------------------------------------------------------------
function GLargeMapControl() {}
GLargeMapControl.prototype.addTo = function (map) { L.control.zoom({position: "topleft"}).addTo(map.leaflet); };
var GSmallMapControl = GLargeMapControl;
var GSmallZoomControl = GLargeMapControl;

// The map types: the tile server's map over the basemap (which shows
// wherever a tile does not load), or the offline basemap alone.
function GMapTypeControl() {}
GMapTypeControl.prototype.addTo = function (map) {
  var types = {};
  types[OnlineMapName] = map.online;
  types[OfflineMapName] = map.offline;
  L.control.layers(types, null, {position: "topright"}).addTo(map.leaflet);
};

function GScaleControl() {}
GScaleControl.prototype.addTo = function (map) { L.control.scale({position: "bottomleft"}).addTo(map.leaflet); };

// A small map in the corner, a few zoom levels further out, with the main
// map's view drawn on it.
function GOverviewMapControl() {}
GOverviewMapControl.prototype.addTo = function (map) {
  var OverviewControl = L.Control.extend({
    onAdd: function () {
      var box = L.DomUtil.create("div", "trelvix-overview");
      box.style.width = "120px";
      box.style.height = "120px";
      box.style.border = "1px solid #888";
      box.style.background = "#eee";
      L.DomEvent.disableClickPropagation(box);
      return box;
    }
  });
  var control = new OverviewControl({position: "bottomright"}).addTo(map.leaflet);
  var overview = L.map(control.getContainer(), {
    zoomControl: false, attributionControl: false, dragging: false, scrollWheelZoom: false,
    doubleClickZoom: false, boxZoom: false, keyboard: false, touchZoom: false
  });
  overview.addLayer(parts.Basemap(overview, config.base).group);
  if (map.leaflet.hasLayer(map.online)) L.tileLayer(config.tiles, {maxZoom: 19}).addTo(overview);
  var frame = null;
  function follow() {
    var view = map.leaflet.getBounds();
    overview.setView(map.leaflet.getCenter(), Math.max(map.leaflet.getZoom() - 5, 0), {animate: false});
    if (frame) frame.setBounds(view);
    else frame = L.rectangle(view, {color: "#0000ff", weight: 1, fillOpacity: 0.1, interactive: false}).addTo(overview);
  }
  map.leaflet.on("moveend", follow);
  if (map.loaded) follow();
  map.overview = overview;
};

// ---- the map -------------------------------------------------------------------
var G_NORMAL_MAP = {getName: function () { return "Map"; }};
var OnlineMapName = "Online map", OfflineMapName = "Offline basemap";

function GMap2(container) {
  var self = this;
  this.container = container;
  this.overlays = [];
  this.loaded = false;
  this.leaflet = L.map(container, {
    zoomControl: false, doubleClickZoom: false, scrollWheelZoom: false, maxZoom: 19
  });
  this.basemap = parts.Basemap(this.leaflet, config.base);
  this.tiles = L.tileLayer(config.tiles, {
    maxZoom: 19,
    attribution: config.attribution
  });
  // A layer can be in both groups: the layer button takes one group off
  // before it puts the other on.
  this.online = L.layerGroup([this.basemap.group, this.tiles]);
  this.offline = L.layerGroup([this.basemap.group]);
  (config.tiles ? this.online : this.offline).addTo(this.leaflet);
  this.leaflet.on("popupclose", function () { GEvent.trigger(self, "infowindowclose"); });
  this.leaflet.on("popupopen", function () { GEvent.trigger(self, "infowindowopen"); });
  this.leaflet.on("click", function (e) { GEvent.trigger(self, "click", null, fromLeafletLatLng(e.latlng)); });
  this.leaflet.on("moveend", function () { GEvent.trigger(self, "moveend"); });
  this.leaflet.on("zoomend", function () { GEvent.trigger(self, "zoomend"); });
  maps.push(this);
}
GMap2.prototype.addControl = function (control) { control.addTo(this); };
// The canvas every line of this map is drawn on.
GMap2.prototype.lineCanvas = function () {
  if (!this.canvas) this.canvas = L.canvas({padding: 0.5});
  return this.canvas;
};
GMap2.prototype.getMapTypes = function () { return [G_NORMAL_MAP]; };
GMap2.prototype.getCurrentMapType = function () { return G_NORMAL_MAP; };
GMap2.prototype.setMapType = function () {};
GMap2.prototype.getBoundsZoomLevel = function (bounds) {
  if (bounds.isEmpty()) return 0;
  return this.leaflet.getBoundsZoom(bounds.toLeaflet());
};
GMap2.prototype.setCenter = function (latlng, zoom) {
  if (!isKnown(latlng)) latlng = new GLatLng(0, 0);
  this.leaflet.setView(toLeafletLatLng(latlng), zoom === undefined ? this.leaflet.getZoom() || 0 : zoom,
                       {animate: false});
  this.loaded = true;
};
GMap2.prototype.isLoaded = function () { return this.loaded; };
GMap2.prototype.getCenter = function () { return fromLeafletLatLng(this.leaflet.getCenter()); };
GMap2.prototype.getZoom = function () { return this.leaflet.getZoom(); };
GMap2.prototype.setZoom = function (zoom) { this.leaflet.setZoom(zoom); };
GMap2.prototype.zoomIn = function () { this.leaflet.zoomIn(); };
GMap2.prototype.zoomOut = function () { this.leaflet.zoomOut(); };
GMap2.prototype.panTo = function (latlng) { this.leaflet.panTo(toLeafletLatLng(latlng)); };
GMap2.prototype.getBounds = function () {
  var b = this.leaflet.getBounds();
  return new GLatLngBounds(fromLeafletLatLng(b.getSouthWest()), fromLeafletLatLng(b.getNorthEast()));
};
GMap2.prototype.checkResize = function () { this.leaflet.invalidateSize(); };
GMap2.prototype.enableDoubleClickZoom = function () { this.leaflet.doubleClickZoom.enable(); };
GMap2.prototype.disableDoubleClickZoom = function () { this.leaflet.doubleClickZoom.disable(); };
GMap2.prototype.enableScrollWheelZoom = function () { this.leaflet.scrollWheelZoom.enable(); };
GMap2.prototype.disableScrollWheelZoom = function () { this.leaflet.scrollWheelZoom.disable(); };
GMap2.prototype.enableDragging = function () { this.leaflet.dragging.enable(); };
GMap2.prototype.disableDragging = function () { this.leaflet.dragging.disable(); };
// Leaflet always zooms smoothly.
GMap2.prototype.enableContinuousZoom = function () {};
GMap2.prototype.disableContinuousZoom = function () {};
GMap2.prototype.addOverlay = function (overlay) {
  overlay.addTo(this);
  this.overlays.push(overlay);
  if (overlay instanceof GPolyline && timings.line === null) timings.line = performance.now();
};
GMap2.prototype.removeOverlay = function (overlay) {
  var at = this.overlays.indexOf(overlay);
  if (at < 0) return;
  this.overlays.splice(at, 1);
  overlay.removeFrom(this);
};
GMap2.prototype.clearOverlays = function () {
  this.overlays.splice(0).forEach(function (overlay) { overlay.removeFrom(); });
};
GMap2.prototype.openInfoWindowAt = function (latlng, html, source) {
  var options = {maxWidth: 360};
  if (source && source.options.icon && source.options.icon.options.popupAnchor) {
    var anchor = source.options.icon.options.popupAnchor;
    options.offset = L.point(anchor[0], anchor[1] + 7);
  }
  L.popup(options).setLatLng(latlng).setContent(html).openOn(this.leaflet);
};
GMap2.prototype.openInfoWindowHtml = function (latlng, html) { this.openInfoWindowAt(toLeafletLatLng(latlng), html); };
GMap2.prototype.closeInfoWindow = function () { this.leaflet.closePopup(); };
GMap2.prototype.remove = function () {
  if (this.overview) this.overview.remove();
  this.leaflet.remove();
};

// ---- requests and documents ----------------------------------------------------
// The page's own requests (its track) come before the basemap, whose layers
// take a while to build: whenPageIdle runs a callback once no request the
// page sent is open and the frame after the last one has been drawn (or a
// moment later, for a page not on the screen, which draws no frames).
var openRequests = 0, idleWaiters = [];
function pageIdle() {
  if (openRequests > 0 || !idleWaiters.length) return;
  var waiters = idleWaiters.splice(0), done = false;
  var run = function () {
    if (done) return;
    done = true;
    waiters.forEach(function (callback) { callback(); });
  };
  requestAnimationFrame(function () { setTimeout(run, 0); });
  setTimeout(run, 500);
}
parts.whenPageIdle = function (callback) {
  idleWaiters.push(callback);
  pageIdle();
};
var GXmlHttp = {
  create: function () {
    var request = new XMLHttpRequest(), send = request.send;
    request.send = function () {
      openRequests++;
      request.addEventListener("loadend", function () {
        openRequests--;
        pageIdle();
      });
      return send.apply(request, arguments);
    };
    return request;
  }
};
// A parsed document is read from its text (GpxDocument.js); an empty text
// gives a document without elements of interest.
var GXml = {
  parse: function (text) {
    if (timings.parsed === null) timings.parsed = performance.now();
    return parts.parseXml(text);
  },
  value: parts.xmlValue
};
function GDownloadUrl(url, onLoad) {
  var request = GXmlHttp.create();
  request.open("GET", url, true);
  request.onreadystatechange = function () {
    if (request.readyState === 4) onLoad(request.responseText, request.status || 200);
  };
  request.send(null);
}

function GBrowserIsCompatible() { return true; }
function GUnload() {
  maps.splice(0).forEach(function (map) { map.remove(); });
}

// The program's cursor: a ring over the track at the point selected in the
// grid or on a chart, above every marker and deaf to the mouse, so that the
// markers under it still open.
var cursorIcon = L.divIcon({
  className: "trelvix-cursor", iconSize: [16, 16], iconAnchor: [8, 8],
  html: "<div style=\"width:16px;height:16px;box-sizing:border-box;border-radius:50%;" +
        "border:4px solid #d00000;background:rgba(255,255,255,0.6)\"></div>"
});
var cursorPlace = null, cursorPans = true;
function showCursorOn(map) {
  if (!cursorPlace) {
    if (map.cursor) map.cursor.remove();
    map.cursor = null;
    return;
  }
  var at = L.latLng(cursorPlace[0], cursorPlace[1]);
  if (map.cursor) map.cursor.setLatLng(at);
  else map.cursor = L.marker(at, {icon: cursorIcon, interactive: false, keyboard: false, zIndexOffset: 10000})
                      .addTo(map.leaflet);
  // A point outside the view is brought into it, once the marker is drawn:
  // a pan repaints the track, which on a long journey takes a while.
  if (cursorPans && map.loaded && !map.leaflet.getBounds().contains(at)) {
    clearTimeout(map.cursorPan);
    map.cursorPan = setTimeout(function () {
      var started = performance.now();
      map.leaflet.panTo(at, {animate: false});
      map.cursorPans = (map.cursorPans || 0) + 1;
      timings.cursorPan = performance.now() - started;
    }, 0);
  }
}

// What the page drew, for the program and its tests to ask; and the page's
// own reader of its track.
var TrelvixMap = {
  maps: maps,
  timings: timings,
  // The points of a positions file the page fetched (an ArrayBuffer), for
  // its line.
  trackPoints: function (buffer) {
    if (timings.parsed === null) timings.parsed = performance.now();
    return new TTrackPoints(buffer);
  },
  // The cursor at a place (signed degrees), or taken off with nulls;
  // pan false keeps the view even when the place is outside it.
  showCursor: function (lat, lng, pan) {
    cursorPlace = lat === null || lng === null || !isFinite(lat) || !isFinite(lng) ? null : [Number(lat), Number(lng)];
    cursorPans = pan !== false;
    var started = performance.now();
    maps.forEach(showCursorOn);
    timings.cursor = performance.now() - started;
    return true;
  },
  // Where the cursor is drawn on the first map, and how often it panned.
  cursor: function () {
    var map = maps[0];
    if (!map || !map.cursor) return null;
    var at = map.cursor.getLatLng(), inView = map.loaded && map.leaflet.getBounds().contains(at);
    return {lat: at.lat, lng: at.lng, inView: inView, pans: map.cursorPans || 0};
  },
  stats: function () {
    var result = {timings: timings, maps: maps.length, markers: 0, polylines: 0, polylinePoints: 0, sourcePoints: 0,
                  markerImages: document.querySelectorAll("img.leaflet-marker-icon").length,
                  linesPainted: 0, paintedPoints: 0, basemap: null};
    if (maps.length) {
      var b = maps[0].basemap;
      result.basemap = {loaded: b.loaded, builtAt: b.builtAt, failed: b.failed, counts: b.counts, shown: maps[0].leaflet.hasLayer(b.group),
                        tiles: maps[0].leaflet.hasLayer(maps[0].tiles)};
    }
    maps.forEach(function (map) {
      map.overlays.forEach(function (overlay) {
        if (overlay instanceof GMarker) result.markers += 1;
        if (overlay instanceof GPolyline) {
          result.polylines += 1;
          result.polylinePoints += overlay.getVertexCount();
          result.sourcePoints += overlay.sourcePointCount === undefined ? overlay.getVertexCount()
                                                                          : overlay.sourcePointCount;
          var painted = overlay.leaflet.paintedVertexCount();
          if (painted > 0) result.linesPainted += 1;
          result.paintedPoints += painted;
        }
      });
    });
    return result;
  }
};

// Leaflet's own style sheet, from the service.
(function addStyleSheet() {
  var link = document.createElement("link");
  link.rel = "stylesheet";
  link.href = config.base + "/leaflet/leaflet.css";
  (document.head || document.getElementsByTagName("head")[0] || document.documentElement).appendChild(link);
})();

var names = {
  GEvent: GEvent, GLatLng: GLatLng, GPoint: GPoint, GSize: GSize, GLatLngBounds: GLatLngBounds, GIcon: GIcon,
  G_DEFAULT_ICON: G_DEFAULT_ICON, GMarker: GMarker, GPolyline: GPolyline, GLargeMapControl: GLargeMapControl,
  GSmallMapControl: GSmallMapControl, GSmallZoomControl: GSmallZoomControl, GMapTypeControl: GMapTypeControl,
  GScaleControl: GScaleControl, GOverviewMapControl: GOverviewMapControl, G_NORMAL_MAP: G_NORMAL_MAP,
  GMap2: GMap2, GMap: GMap2, GXmlHttp: GXmlHttp, GXml: GXml, GDownloadUrl: GDownloadUrl,
  GBrowserIsCompatible: GBrowserIsCompatible, GUnload: GUnload, TrelvixMap: TrelvixMap
};
Object.keys(names).forEach(function (name) { window[name] = names[name]; });
})(window);
