// The offline basemap: land, lakes, coastlines and country borders of the
// world (Natural Earth 1:50m, public domain), drawn on a canvas of its own
// under the tiles and the track. The map service sends the data as a script
// (basemap.js) that hands it to basemapLoaded; until then, and where it
// cannot be had, the basemap is an empty layer over the water colour.
(function (window) {
"use strict";

var parts = window.TrelvixMapParts = window.TrelvixMapParts || {};

var Water = "#b5d0e0";
var styles = {
  land: {stroke: false, fillColor: "#f3f0e6", fillOpacity: 1},
  lakes: {stroke: false, fillColor: Water, fillOpacity: 1},
  coastlines: {color: "#7c9cb5", weight: 1, opacity: 1, fill: false},
  borders: {color: "#a08caa", weight: 1, opacity: 1, dashArray: "4 3", fill: false}
};

// The arcs of a TopoJSON topology in degrees: each arc's positions are
// quantized and given as steps from the one before.
function decodeArcs(topology) {
  var scale = topology.transform.scale, translate = topology.transform.translate;
  return topology.arcs.map(function (arc) {
    var x = 0, y = 0;
    return arc.map(function (step) {
      x += step[0];
      y += step[1];
      return [y * scale[1] + translate[1], x * scale[0] + translate[0]];  // [lat, lng] for Leaflet
    });
  });
}

// A line along arcs (a negative index ~i is arc i backwards); the arcs meet
// end to start, so each after the first leaves out its first position.
function stitch(arcs, indices) {
  var line = [];
  indices.forEach(function (index, k) {
    var arc = index < 0 ? arcs[~index].slice().reverse() : arcs[index];
    line.push.apply(line, k === 0 ? arc : arc.slice(1));
  });
  return line;
}

// Polygons as Leaflet's multi-polygon list, lines as its multi-line list.
function polygonsOf(object, arcs) {
  var polygons = [];
  object.geometries.forEach(function (g) {
    var list = g.type === "Polygon" ? [g.arcs] : g.type === "MultiPolygon" ? g.arcs : [];
    list.forEach(function (rings) { polygons.push(rings.map(function (ring) { return stitch(arcs, ring); })); });
  });
  return polygons;
}
function linesOf(object, arcs) {
  var lines = [];
  object.geometries.forEach(function (g) {
    if (g.type === "LineString") lines.push(stitch(arcs, g.arcs));
    else if (g.type === "MultiLineString") g.arcs.forEach(function (l) { lines.push(stitch(arcs, l)); });
    else if (g.type === "Polygon" || g.type === "MultiPolygon")
      (g.type === "Polygon" ? [g.arcs] : g.arcs).forEach(function (rings) {
        rings.forEach(function (ring) { lines.push(stitch(arcs, ring)); });
      });
  });
  return lines;
}

// Borders are the arcs two countries share; a country's other arcs are coast.
function bordersOf(countries, arcs) {
  var owners = {};
  countries.geometries.forEach(function (g, n) {
    var list = g.type === "Polygon" ? [g.arcs] : g.type === "MultiPolygon" ? g.arcs : [];
    list.forEach(function (rings) {
      rings.forEach(function (ring) {
        ring.forEach(function (index) {
          var arc = index < 0 ? ~index : index;
          (owners[arc] = owners[arc] || {})[n] = true;
        });
      });
    });
  });
  return Object.keys(owners).filter(function (arc) { return Object.keys(owners[arc]).length > 1; })
                            .map(function (arc) { return arcs[arc]; });
}

var data = null;       // the decoded layers, once loaded
var waiting = [];      // basemaps made before the data came
var requested = false;

function fill(basemap) {
  var renderer = basemap.renderer;
  ["land", "lakes"].forEach(function (name) {
    basemap.counts[name] = data[name].length;
    basemap.group.addLayer(L.polygon(data[name], L.extend({renderer: renderer, interactive: false}, styles[name])));
  });
  ["coastlines", "borders"].forEach(function (name) {
    basemap.counts[name] = data[name].length;
    basemap.group.addLayer(L.polyline(data[name], L.extend({renderer: renderer, interactive: false}, styles[name])));
  });
  basemap.loaded = true;
}

function request(base) {
  if (requested) return;
  requested = true;
  var script = document.createElement("script");
  script.src = base + "/basemap.js";
  script.onerror = function () { waiting.splice(0).forEach(function (b) { b.failed = true; }); };
  (document.head || document.documentElement).appendChild(script);
}

parts.basemapLoaded = function (topology) {
  var arcs = decodeArcs(topology), o = topology.objects;
  data = {
    land: polygonsOf(o.land, arcs),
    lakes: polygonsOf(o.lakes, arcs),
    coastlines: linesOf(o.coastlines, arcs),
    borders: bordersOf(o.countries, arcs)
  };
  waiting.splice(0).forEach(fill);
};

// A basemap layer for one map: its own pane under the tiles, on the water
// colour. `base` is the map service's address.
parts.Basemap = function (map, base) {
  if (!map.getPane("trelvixBasemap")) {
    var pane = map.createPane("trelvixBasemap");
    pane.style.zIndex = 150;  // tiles are at 200, lines and markers above
    pane.style.pointerEvents = "none";
  }
  map.getContainer().style.background = Water;
  if (map.attributionControl) map.attributionControl.addAttribution("Natural Earth");
  var basemap = {
    renderer: L.canvas({pane: "trelvixBasemap", padding: 0.5}),
    group: L.layerGroup(),
    counts: {},
    loaded: false,
    failed: false
  };
  if (data) fill(basemap);
  else {
    waiting.push(basemap);
    request(base);
  }
  return basemap;
};
})(window);
