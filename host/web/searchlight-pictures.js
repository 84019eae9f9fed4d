// searchlight-pictures.js — the pictures of the game's first frame that are smaller as WebP
// (searchlight-pictures.data: the length of its index, its index, the files), fetched with the
// page, decoded by the browser and handed to the game as PNGs stored without compression,
// which it reads at once, before it starts (index.html waits for the promise handed to
// slPicturesCome). The alpha is
// WebP's lossless one, read back from a canvas: exact where a pixel is opaque, within a level
// of the screen where it is faint.
slPicturesCome((function () {
  "use strict";
  // CRC-32 four bytes at a time (a table for each byte's place).
  var tables = [new Int32Array(256), new Int32Array(256), new Int32Array(256), new Int32Array(256)];
  for (var n = 0; n < 256; n++) {
    var c = n;
    for (var k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    tables[0][n] = c;
  }
  for (var p = 1; p < 4; p++)
    for (var m = 0; m < 256; m++) tables[p][m] = (tables[p - 1][m] >>> 8) ^ tables[0][tables[p - 1][m] & 255];
  var T0 = tables[0], T1 = tables[1], T2 = tables[2], T3 = tables[3];
  var crc32 = function (bytes, start, end) {
    var crc = -1, i = start;
    for (; i + 4 <= end; i += 4) {
      crc ^= bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) | (bytes[i + 3] << 24);
      crc = T3[crc & 255] ^ T2[(crc >>> 8) & 255] ^ T1[(crc >>> 16) & 255] ^ T0[crc >>> 24];
    }
    for (; i < end; i++) crc = (crc >>> 8) ^ T0[(crc ^ bytes[i]) & 255];
    return (crc ^ -1) >>> 0;
  };
  var storedPng = function (rgba, width, height) {
    var row = width * 4 + 1, raw = new Uint8Array(row * height);
    for (var y = 0; y < height; y++) raw.set(rgba.subarray(y * width * 4, (y + 1) * width * 4), y * row + 1);
    var blocks = Math.max(1, Math.ceil(raw.length / 65535)), idat = 2 + raw.length + 5 * blocks + 4;
    var png = new Uint8Array(8 + 25 + 12 + idat + 12), view = new DataView(png.buffer), at = 8;
    png.set([137, 80, 78, 71, 13, 10, 26, 10]);
    var chunk = function (type, length, fill) {
      view.setUint32(at, length);
      for (var i = 0; i < 4; i++) png[at + 4 + i] = type.charCodeAt(i);
      fill(at + 8);
      view.setUint32(at + 8 + length, crc32(png, at + 4, at + 8 + length));
      at += 12 + length;
    };
    chunk("IHDR", 13, function (p) {
      view.setUint32(p, width);
      view.setUint32(p + 4, height);
      png[p + 8] = 8;  // bits per channel
      png[p + 9] = 6;  // RGBA
    });
    chunk("IDAT", idat, function (p) {
      png[p++] = 0x78;
      png[p++] = 0x01;
      for (var from = 0; from < raw.length || from === 0;) {
        var n = Math.min(65535, raw.length - from);
        png[p] = from + n === raw.length ? 1 : 0;
        view.setUint16(p + 1, n, true);
        view.setUint16(p + 3, ~n & 0xffff, true);
        png.set(raw.subarray(from, from + n), p + 5);
        p += 5 + n;
        from += n;
        if (n === 0) break;
      }
      var a = 1, b = 0;
      for (var i = 0; i < raw.length;) {
        for (var end = Math.min(i + 5552, raw.length); i < end; i++) b += (a += raw[i]);
        a %= 65521;
        b %= 65521;
      }
      view.setUint32(p, ((b << 16) | a) >>> 0);
    });
    chunk("IEND", 0, function () {});
    return png;
  };
  // The whole file, its progress shown on the loading screen's bar.
  var fetched = function (name, progress) {
    return fetch(name).then(function (r) {
      if (!r.ok) return Promise.reject(r.status);
      var total = Number(r.headers.get("Content-Length")) || 0;
      if (!r.body || !r.body.getReader || !total) return r.arrayBuffer();
      var reader = r.body.getReader(), bytes = new Uint8Array(total), at = 0;
      var next = function () {
        return reader.read().then(function (step) {
          if (step.done) return bytes.buffer.slice(0, at);
          if (at + step.value.length > bytes.length) {  // longer than it said (compressed)
            var more = new Uint8Array(2 * (at + step.value.length));
            more.set(bytes.subarray(0, at));
            bytes = more;
          }
          bytes.set(step.value, at);
          at += step.value.length;
          progress(Math.min(at, total), total);
          return next();
        });
      };
      return next();
    });
  };
  var decodedPictures = function (progress) {
    return fetched("searchlight-pictures.data", progress).then(function (buffer) {
      var length = new DataView(buffer).getUint32(0, true);
      var index = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, length)));
      var base = 4 + length;
      return Promise.all(index.map(function (entry) {
        var blob = new Blob([new Uint8Array(buffer, base + entry.start, entry.length)], { type: "image/webp" });
        return createImageBitmap(blob, { premultiplyAlpha: "none", colorSpaceConversion: "none" }).then(function (bitmap) {
          var canvas = document.createElement("canvas");
          canvas.width = bitmap.width;
          canvas.height = bitmap.height;
          var context = canvas.getContext("2d", { willReadFrequently: true });
          context.drawImage(bitmap, 0, 0);
          var pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
          return { path: entry.path, png: storedPng(new Uint8Array(pixels.buffer), bitmap.width, bitmap.height) };
        });
      }));
    });
  };
  return decodedPictures(function (loaded, total) { showProgress("pictures", loaded, total); });
})());
