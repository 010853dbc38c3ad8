// The map on the page: the canvas inside its scrolling area, fitted to the
// area unless zoomed. The canvas's backing store is exactly the element's
// size in device pixels and the element sits on whole device pixels, so the
// screen shows the canvas's own pixels at any pixel ratio; the map is drawn
// again whenever the ratio or the element's size changes.
"use strict";

const TorvaneView = (function () {
  const zoomStep = 1.25;
  const minZoom = 0.25;
  const maxZoom = 4;
  // At most this many device pixels a sheet unit (a canvas six times the
  // sheet's size each way): beyond it the zoom stops, whatever the pixel
  // ratio.
  const maxDeviceScale = 6;

  // Whether `device` pixels at ratio `r` are a whole number of CSS pixels.
  function held(device, r) {
    const css = device / r;
    return Math.abs(css - Math.round(css)) < 1e-6 * Math.max(1, css);
  }

  // The CSS position of the first device pixel at or after `css` (in CSS
  // pixels at ratio `r`) that is a whole CSS pixel too.
  function wholeDevicePixel(css, r) {
    const first = Math.round(css * r);
    for (let device = first; device < first + 256; ++device) {
      if (held(device, r)) {
        return Math.round(device / r);
      }
    }
    return first / r;
  }

  // A size of whole device pixels near `device` that is a whole number of
  // CSS pixels too: the nearest, or the largest not above it when `down`.
  function wholeDeviceSize(device, r, down) {
    const first = down ? Math.floor(device) : Math.round(device);
    for (let step = 0; step < 256; ++step) {
      for (const size of down ? [first - step] : [first - step, first + step]) {
        if (size >= 1 && held(size, r)) {
          return size;
        }
      }
    }
    return Math.max(1, first);
  }

  // `area` scrolls, `canvas` is the map inside it, `sheet` the sheet's size
  // in sheet units; `paint(canvas, scale)` draws the map at `scale` device
  // pixels a sheet unit into the canvas; `changed({ zoom, fitted })` hears
  // of every new zoom.
  function create({ area, canvas, sheet, paint, changed }) {
    let chosen = 0; // CSS pixels a sheet unit, or 0 to fit the area
    let zoom = 1; // the zoom in use
    let drawn = ""; // the backing size of the pixels on show
    let pending = 0;

    const ratio = () => window.devicePixelRatio || 1;

    // The most that fits the area's width and, in CSS pixels, its height (or
    // its max-height, when its height follows the map), never above 1.
    function fitting() {
      const style = getComputedStyle(area);
      const padX = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
      const padY = parseFloat(style.paddingTop) + parseFloat(style.paddingBottom);
      const maxHeight = parseFloat(style.maxHeight);
      const height = Number.isFinite(maxHeight) ? maxHeight : area.clientHeight;
      return Math.max(0.05, Math.min(1, (area.clientWidth - padX) / sheet.width, (height - padY) / sheet.height));
    }

    const limit = (z) => Math.min(maxZoom, maxDeviceScale / ratio(), Math.max(minZoom, z));

    // The element's size: whole device pixels that are whole CSS pixels too,
    // rounded down when fitting so that the map never overflows the area it
    // fits. The browser puts a canvas's box on whole CSS pixels when it draws
    // it: a box that is not whole either way is resampled, and blurred.
    function size() {
      const r = ratio();
      zoom = chosen ? limit(chosen) : fitting();
      const scale = zoom * r;
      const width = wholeDeviceSize(sheet.width * scale, r, !chosen);
      const height = wholeDeviceSize(sheet.height * scale, r, !chosen);
      canvas.style.width = width / r + "px";
      canvas.style.height = height / r + "px";
      area.classList.toggle("zoomed", chosen !== 0);
      changed({ zoom, fitted: chosen === 0 });
    }

    // The element's top left on a whole device pixel of the page that is a
    // whole CSS pixel too (every third device pixel at a ratio of 1.5): a
    // small relative shift undoes whatever fraction the layout left.
    function place() {
      const r = ratio();
      // Scrolling, the area is a layer of its own, which must sit on whole
      // device pixels too.
      const zoomed = chosen !== 0;
      const outer = area.getBoundingClientRect();
      const areaLeft = outer.left + window.scrollX - (zoomed ? parseFloat(area.style.left) || 0 : 0);
      const areaTop = outer.top + window.scrollY - (zoomed ? parseFloat(area.style.top) || 0 : 0);
      area.style.left = zoomed ? wholeDevicePixel(areaLeft, r) - areaLeft + "px" : "";
      area.style.top = zoomed ? wholeDevicePixel(areaTop, r) - areaTop + "px" : "";
      const box = canvas.getBoundingClientRect();
      const left = box.left + window.scrollX + area.scrollLeft - (parseFloat(canvas.style.left) || 0);
      const top = box.top + window.scrollY + area.scrollTop - (parseFloat(canvas.style.top) || 0);
      canvas.style.left = wholeDevicePixel(left, r) - left + "px";
      canvas.style.top = wholeDevicePixel(top, r) - top + "px";
    }

    // The backing store at the element's device-pixel size, and the map
    // drawn into it at the scale that fills it.
    const backing = () => [
      Math.round(parseFloat(canvas.style.width) * ratio()),
      Math.round(parseFloat(canvas.style.height) * ratio()),
    ];
    const drawnAtSize = () => drawn === backing().join("x");

    function draw() {
      const [width, height] = backing();
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      drawn = `${width}x${height}`;
      paint(canvas, Math.min(width / sheet.width, height / sheet.height));
    }

    // Sizes and places the canvas for the area as it is and draws it.
    function layout() {
      size();
      place();
      draw();
    }

    // A change of the area or of the pixel ratio is laid out in the next
    // frame, never inside the observer, which must not resize what it saw.
    function later() {
      if (!pending) {
        pending = requestAnimationFrame(() => {
          pending = 0;
          size();
          place();
          if (!drawnAtSize()) {
            draw();
          }
        });
      }
    }

    // The canvas's size is set here in CSS pixels that make whole device
    // pixels, so its backing follows from it; the observer of its device
    // pixels says when the ratio changed under it. (Inside a scrolling area
    // chromium reports the device-pixel box in CSS pixels: it is not read.)
    const observer = new ResizeObserver((entries) => {
      for (const entry of entries) {
        if (entry.target !== canvas) {
          later();
        } else if (!drawnAtSize()) {
          draw();
        }
      }
    });
    try {
      observer.observe(canvas, { box: "device-pixel-content-box" });
    } catch (error) {
      observer.observe(canvas); // a browser without device-pixel boxes
    }
    observer.observe(area);

    // A new pixel ratio (the browser's zoom, another screen) matches a new
    // resolution query.
    function watchRatio() {
      const query = matchMedia(`(resolution: ${ratio()}dppx)`);
      query.addEventListener("change", () => {
        later();
        watchRatio();
      }, { once: true });
    }
    watchRatio();
    // Not every change of the ratio matches the query (an emulated screen):
    // a resize of the window looks again.
    window.addEventListener("resize", later);

    // Scrolled to a fraction of a device pixel, the map would be resampled:
    // a scroll that ends there is taken to the nearest whole one. Scroll
    // offsets are whole CSS pixels, so that is the nearest CSS pixel that is
    // also a whole device pixel (every other one at a ratio of 1.5).
    function whole(css) {
      const r = ratio();
      const first = Math.round(css);
      for (let step = 0; step < 64; ++step) {
        for (const v of [first - step, first + step]) {
          if (v >= 0 && Math.abs(v * r - Math.round(v * r)) < 1e-6) {
            return v;
          }
        }
      }
      return first;
    }
    area.addEventListener("scrollend", () => {
      if (whole(area.scrollLeft) !== area.scrollLeft || whole(area.scrollTop) !== area.scrollTop) {
        area.scrollTo(whole(area.scrollLeft), whole(area.scrollTop));
      }
    });

    // Dragging the map with the mouse scrolls it when it is larger than the
    // area; a finger scrolls it by itself.
    let drag = null;
    area.addEventListener("pointerdown", (event) => {
      if (event.pointerType === "mouse" && event.button === 0 &&
          (area.scrollWidth > area.clientWidth || area.scrollHeight > area.clientHeight)) {
        drag = { x: event.clientX, y: event.clientY, left: area.scrollLeft, top: area.scrollTop };
        area.setPointerCapture(event.pointerId);
        area.classList.add("dragging");
        event.preventDefault();
      }
    });
    area.addEventListener("pointermove", (event) => {
      if (drag) {
        area.scrollLeft = whole(drag.left - (event.clientX - drag.x));
        area.scrollTop = whole(drag.top - (event.clientY - drag.y));
      }
    });
    const stop = () => {
      drag = null;
      area.classList.remove("dragging");
    };
    area.addEventListener("pointerup", stop);
    area.addEventListener("pointercancel", stop);

    // A new zoom keeps the sheet point at the area's centre where it was.
    function zoomTo(next) {
      const centreX = (area.scrollLeft + area.clientWidth / 2) / area.scrollWidth;
      const centreY = (area.scrollTop + area.clientHeight / 2) / area.scrollHeight;
      chosen = next;
      layout();
      area.scrollLeft = whole(centreX * area.scrollWidth - area.clientWidth / 2);
      area.scrollTop = whole(centreY * area.scrollHeight - area.clientHeight / 2);
      place();
    }

    return {
      // Draws the map anew at the size on show (a new map, other options).
      draw: () => draw(),
      // Lays out and draws, for a change of the page around the map.
      layout,
      zoomIn: () => zoomTo(limit(zoom * zoomStep)),
      zoomOut: () => zoomTo(limit(zoom / zoomStep)),
      actualSize: () => zoomTo(limit(1)),
      fit: () => zoomTo(0),
      // The zoom chosen (0: fit), to remember and to start with.
      get chosen() {
        return chosen;
      },
      set chosen(value) {
        chosen = Number.isFinite(value) && value > 0 ? limit(value) : 0;
      },
    };
  }

  return { create };
})();
