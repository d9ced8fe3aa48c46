// The page's say over what emscripten's own library would decide (linked with --js-library).
mergeInto(LibraryManager.library, {
  // SDL backs the canvas at this many pixels per CSS pixel. No more than the
  // pictures have: a density-4 phone would otherwise draw 16 pixels where the
  // pictures hold 9 (tools/web/pre.js, hsPixelRatio).
  emscripten_get_device_pixel_ratio: function () {
    return Module['hsPixelRatio'] ? Module['hsPixelRatio']() : (window.devicePixelRatio || 1.0);
  },
});
