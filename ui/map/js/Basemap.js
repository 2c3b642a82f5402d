// The offline basemap: land, lakes, coastlines and country borders of the
// world (Natural Earth 1:50m, public domain), drawn on a canvas of its own
// under the tiles and the track. The map service sends the data as a script
// (basemap.js) that hands it to basemapLoaded; until then, and where it
// cannot be had, the basemap is an empty layer over the water colour.
// Building its layers takes a few hundred milliseconds, so it waits for the
// page's own requests (its track) and their paint (parts.whenPageIdle,
// GMapApi.js), and builds one layer a task, so that a click or a call of the
// program gets in between.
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

var data = null;       // the decoded layers, once built
var topology = null;   // the data as it came, until the page is idle
var waiting = [];      // basemaps made before the data was decoded
var requested = false;

// The steps that fill a basemap, one layer each; the last marks it loaded.
function fillSteps(basemap) {
  var options = function (name) { return L.extend({renderer: basemap.renderer, interactive: false}, styles[name]); };
  return ["land", "lakes", "coastlines", "borders"].map(function (name) {
    return function () {
      basemap.counts[name] = data[name].length;
      var areas = name === "land" || name === "lakes";
      basemap.group.addLayer(areas ? L.polygon(data[name], options(name)) : L.polyline(data[name], options(name)));
      if (name === "borders") {
        basemap.loaded = true;
        basemap.builtAt = performance.now();  // for the tests: after the page's track
      }
    };
  });
}
function runInTasks(steps) {
  if (!steps.length) return;
  steps.shift()();
  setTimeout(function () { runInTasks(steps); }, 0);
}

function decode() {
  var arcs = decodeArcs(topology), o = topology.objects;
  data = {
    land: polygonsOf(o.land, arcs),
    lakes: polygonsOf(o.lakes, arcs),
    coastlines: linesOf(o.coastlines, arcs),
    borders: bordersOf(o.countries, arcs)
  };
  topology = null;
}

function request(base) {
  if (requested) return;
  requested = true;
  var script = document.createElement("script");
  script.src = base + "/basemap.js";
  script.onerror = function () { waiting.splice(0).forEach(function (b) { b.failed = true; }); };
  (document.head || document.documentElement).appendChild(script);
}

parts.basemapLoaded = function (world) {
  topology = world;
  var build = function () {
    decode();
    runInTasks([].concat.apply([], waiting.splice(0).map(fillSteps)));
  };
  if (parts.whenPageIdle) parts.whenPageIdle(function () { setTimeout(build, 0); });
  else build();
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
    builtAt: null,
    failed: false
  };
  if (data) fillSteps(basemap).forEach(function (step) { step(); });
  else {
    waiting.push(basemap);
    request(base);
  }
  return basemap;
};
})(window);
