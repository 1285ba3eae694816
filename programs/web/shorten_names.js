// SPDX-License-Identifier: MIT
// Shortens the local names in the page's program's JavaScript, in place:
//   node shorten_names.js orlenvault.js
// Debian's emscripten has no working Closure Compiler, and its own optimiser
// only strips the spaces. Only names inside functions change: the page,
// the browser test and the program find everything else by its own name,
// and no property is touched. Debian's node-terser does it.
'use strict';
const fs = require('fs');
const { minify } = require('terser');

const [file] = process.argv.slice(2);
minify(fs.readFileSync(file, 'utf8'), { compress: false, mangle: { toplevel: false } })
  .then((out) => fs.writeFileSync(file, out.code))
  .catch((e) => {
    console.error(`shorten_names: ${file}: ${e.message}`);
    process.exit(1);
  });
